// What every transfer of the game's HTTP client shares: curl's one-time global set-up and the
// rule that only http and https are spoken.
#pragma once

#include <curl/curl.h>

namespace eng {

/// curl's global set-up, done once; call it on the main thread before any worker thread uses
/// the client (curl_global_init is not thread-safe).
void httpGlobalInit();
/// Limits the handle to http and https, for the request and for any redirect it follows.
void limitToWebProtocols(CURL* curl);

}  // namespace eng
