// ShareSheet: "share this game" on the desktop. Phones hand the text to the system's share
// sheet; a desktop has none, so the subject and text go to the clipboard, ready to paste into
// a message, and the caller shows a short notice saying so.
#pragma once

#include <string>
#include <string_view>

namespace eng {

class ShareSheet {
public:
    /// Copies "subject\ntext" to the clipboard; false (logged) when there is no clipboard
    /// (headless). The text is kept either way, for the console and tests.
    static bool share(std::string_view subject, std::string_view text);
    /// What the last share() offered, or empty.
    static const std::string& lastShared();
    static void reset();
};

}  // namespace eng
