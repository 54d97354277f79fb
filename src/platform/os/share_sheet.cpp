/*
 * Puts the shared subject and text on the SDL clipboard and keeps the latest text in one
 * function-local string that share(), lastShared() and reset() all use.
 */
#include "platform/os/share_sheet.h"

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {

namespace {
std::string& last() {
    static std::string s;
    return s;
}
}  // namespace

bool ShareSheet::share(std::string_view subject, std::string_view text) {
    // Stored before either early return, so lastShared() has the text even when share() returns
    // false.
    last() = std::string(subject) + "\n" + std::string(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        logInfo("Share: no clipboard in this run; the text was: " + last());
        return false;
    }
    if (SDL_SetClipboardText(last().c_str()) != 0) {
        logWarning(std::string("Share: could not copy to the clipboard: ") + SDL_GetError());
        return false;
    }
    logInfo("Share: subject and text copied to the clipboard");
    return true;
}

const std::string& ShareSheet::lastShared() { return last(); }

void ShareSheet::reset() { last().clear(); }
TRACTOR_STATIC_RESET(ShareSheet, &ShareSheet::reset);

}  // namespace eng
