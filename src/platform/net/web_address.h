// A web address taken apart, to decide where data may be sent and to name the place in a log
// without what the address may carry in the clear (a user name and password, or a key in its
// query).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct WebAddress {
    std::string scheme;  ///< "http" or "https", lower case
    std::string host;    ///< as written, without brackets for IPv6
    std::string port;    ///< empty when the scheme's default
    std::string path;
    bool credentials = false;  ///< a user name or password is part of the address
    /// scheme://host[:port]/path: the address without credentials, query or fragment.
    std::string shown() const;
    /// The host is this machine: 127.0.0.0/8, ::1 or "localhost".
    bool loopback() const;
};

/// An http or https address with a host; nullopt for anything else.
std::optional<WebAddress> parseWebAddress(const std::string& url);

}  // namespace eng
