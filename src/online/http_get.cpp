#include "online/http_get.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace {

// The transfer library is loaded when the game first goes online rather than at start: with the TLS,
// Kerberos and LDAP libraries it brings along it costs about 5 MB of resident memory in every run, and
// most runs never send a score.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    bool loaded() const { return globalInit && init && cleanup && setopt && perform && getinfo; }
};
Curl g_curl; // filled once by HttpInitOnce on the main thread, before any worker reads it

Curl loadCurl() {
    Curl c;
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) return c;
    c.globalInit = reinterpret_cast<decltype(c.globalInit)>(dlsym(library, "curl_global_init"));
    c.init = reinterpret_cast<decltype(c.init)>(dlsym(library, "curl_easy_init"));
    c.cleanup = reinterpret_cast<decltype(c.cleanup)>(dlsym(library, "curl_easy_cleanup"));
    c.setopt = reinterpret_cast<decltype(c.setopt)>(dlsym(library, "curl_easy_setopt"));
    c.perform = reinterpret_cast<decltype(c.perform)>(dlsym(library, "curl_easy_perform"));
    c.getinfo = reinterpret_cast<decltype(c.getinfo)>(dlsym(library, "curl_easy_getinfo"));
    return c.loaded() ? c : Curl{}; // the library stays loaded for the rest of the run
}

struct Transfer {
    std::string body;
    size_t maxBody = 0;
    const std::atomic<bool>* cancel = nullptr;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->maxBody) return 0; // curl fails the transfer with a write error
    t->body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0; // non-zero aborts
}

} // namespace

void HttpInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_curl = loadCurl();
        if (g_curl.loaded()) g_curl.globalInit(CURL_GLOBAL_DEFAULT);
    });
}

namespace {

std::optional<std::string> transfer(const std::string& url, const std::string* post,
                                    const std::atomic<bool>& cancel, const HttpLimits& limits) {
    if (!g_curl.loaded()) return std::nullopt; // no transfer library: no connection
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(g_curl.init(), g_curl.cleanup);
    if (!curl) return std::nullopt;
    Transfer t;
    t.maxBody = limits.maxBody;
    t.cancel = &cancel;
    CURL* c = curl.get();
    g_curl.setopt(c, CURLOPT_URL, url.c_str());
    g_curl.setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    g_curl.setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    g_curl.setopt(c, CURLOPT_NOSIGNAL, 1L); // a worker thread: no SIGALRM for name lookups
    g_curl.setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    g_curl.setopt(c, CURLOPT_TIMEOUT, limits.totalSeconds);
    g_curl.setopt(c, CURLOPT_FAILONERROR, 1L); // an error status is a failure
    g_curl.setopt(c, CURLOPT_WRITEFUNCTION, onData);
    g_curl.setopt(c, CURLOPT_WRITEDATA, &t);
    g_curl.setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    g_curl.setopt(c, CURLOPT_XFERINFODATA, &t);
    g_curl.setopt(c, CURLOPT_NOPROGRESS, 0L);
    if (post) {
        g_curl.setopt(c, CURLOPT_POST, 1L);
        g_curl.setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post->size()));
        g_curl.setopt(c, CURLOPT_POSTFIELDS, post->data());
    }
    if (g_curl.perform(c) != CURLE_OK) return std::nullopt;
    // Only a 200 carries the answer: a redirect (not followed) or any other status is a failure, whatever
    // its body says.
    long status = 0;
    if (g_curl.getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) return std::nullopt;
    return std::move(t.body);
}

} // namespace

std::optional<std::string> HttpGet(const std::string& url, const std::atomic<bool>& cancel,
                                   const HttpLimits& limits) {
    return transfer(url, nullptr, cancel, limits);
}

std::optional<std::string> HttpPost(const std::string& url, const std::string& body,
                                    const std::atomic<bool>& cancel, const HttpLimits& limits) {
    return transfer(url, &body, cancel, limits);
}
