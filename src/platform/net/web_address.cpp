/*
 * Splits an http or https address into its parts with libcurl's URL parser, and rebuilds a
 * printable form from them. Parsing gives nullopt for a failed parse, another scheme or an empty
 * host.
 */
#include "platform/net/web_address.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>

namespace eng {

namespace {

std::optional<std::string> part(CURLU* u, CURLUPart what) {
    char* text = nullptr;
    if (curl_url_get(u, what, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    // The string belongs to libcurl, so it is copied before curl_free releases it.
    std::string out = text;
    curl_free(text);
    return out;
}

}  // namespace

std::string WebAddress::shown() const {
    const bool v6 = host.find(':') != std::string::npos;
    return scheme + "://" + (v6 ? "[" + host + "]" : host) + (port.empty() ? "" : ":" + port) + path;
}

bool WebAddress::loopback() const {
    if (host == "localhost" || host == "::1") return true;
    in_addr a{};
    return ::inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

std::optional<WebAddress> parseWebAddress(const std::string& url) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    WebAddress a;
    a.scheme = part(u.get(), CURLUPART_SCHEME).value_or("");
    if (a.scheme != "http" && a.scheme != "https") return std::nullopt;
    a.host = part(u.get(), CURLUPART_HOST).value_or("");
    // "[::1]" is stored as "::1", the form loopback() compares; shown() puts the brackets back.
    if (a.host.size() > 2 && a.host.front() == '[' && a.host.back() == ']')
        a.host = a.host.substr(1, a.host.size() - 2);
    if (a.host.empty()) return std::nullopt;
    a.port = part(u.get(), CURLUPART_PORT).value_or("");
    a.path = part(u.get(), CURLUPART_PATH).value_or("/");
    a.credentials = part(u.get(), CURLUPART_USER).has_value() || part(u.get(), CURLUPART_PASSWORD).has_value();
    return a;
}

}  // namespace eng
