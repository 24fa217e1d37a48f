// One HTTP GET for the score exchange: the body of a 200 answer as text, or nothing on any failure (no
// connection, any other status, redirects included, a timeout, an over-long answer, a cancel).
#pragma once

#include <atomic>
#include <optional>
#include <string>

struct HttpLimits {
    long connectSeconds = 5; // "Please wait..." never hangs on an unreachable server
    long totalSeconds = 15;  // per request, connection included
    size_t maxBody = 64 * 1024;
};

// Call once on the main thread before any worker runs.
void HttpInitOnce();
// Blocks the calling thread; `cancel` set from another thread ends the request within a fraction of a
// second. Only http and https are spoken, and redirects are not followed.
std::optional<std::string> HttpGet(const std::string& url, const std::atomic<bool>& cancel,
                                   const HttpLimits& limits = {});
// The same for a POST with `body` as the request's body, byte for byte.
std::optional<std::string> HttpPost(const std::string& url, const std::string& body,
                                    const std::atomic<bool>& cancel, const HttpLimits& limits = {});
