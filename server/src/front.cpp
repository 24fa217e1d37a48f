#include "front.h"

#include "log.h"

namespace scores {

namespace {

// A non-empty `refusal` is what makes Serve count and log the reply as refused.
Reply refusal(int status, const std::string& why) {
    Reply r;
    r.status = status;
    r.body = "ERROR|" + why + "|";
    r.refusal = why;
    return r;
}

Reply health(Health* record, ScoreStore& store) {
    if (record) {
        const Health::Verdict v = record->Judge();
        Reply r;
        r.body = v.text;
        if (!v.ok) {
            r.status = 503;
            r.refusal = "storage failing";
        }
        return r;
    }
    try {
        store.Ping();
    } catch (const std::exception& e) {
        Reply r = refusal(503, "storage unavailable");
        r.refusal += std::string(": ") + e.what();
        return r;
    }
    Reply r;
    r.body = "OK\n";
    return r;
}

Reply route(const std::string& method, const std::string& target, const std::string& address, bool withBody,
            ScoreService& service, ScoreStore& store, Metrics& metrics, Health* record, ReplayDesk* replays,
            const std::function<std::string()>& moreMetrics) {
    const bool head = method == "HEAD";
    if (replays && TargetPath(target) == kReplayPath && target.size() <= kMaxTarget) {
        const size_t q = target.find('?');
        const std::string query = q == std::string::npos ? std::string() : target.substr(q + 1);
        if (method == "POST") return refusal(400, "no replay in the body");
        if (method != "GET" && !head) {
            Reply r = refusal(405, "method not allowed");
            r.allow = "GET, HEAD, POST";
            return r;
        }
        if (withBody) return refusal(400, "request body not allowed");
        return replays->Download(query);
    }
    if (method != "GET" && !head) {
        Reply r = refusal(405, "method not allowed");
        r.allow = "GET, HEAD";
        return r;
    }
    if (withBody) return refusal(400, "request body not allowed");
    if (target.size() > kMaxTarget) return refusal(414, "request too long");
    const size_t q = target.find('?');
    const std::string path = target.substr(0, q);
    const std::string query = q == std::string::npos ? std::string() : target.substr(q + 1);
    if (path == "/cgi/version.pl") {
        Reply r = service.Handle(query, address, !head);
        if (r.status == 405) r.allow = "GET";
        return r;
    }
    if (path == "/healthz") return health(record, store);
    if (path == "/metrics") {
        Reply r;
        r.contentType = "text/plain; version=0.0.4; charset=utf-8";
        r.body = metrics.Render();
        if (moreMetrics) r.body += moreMetrics();
        return r;
    }
    return refusal(404, "not found");
}

} // namespace

Reply Front::Serve(const std::string& method, const std::string& target, const std::string& address,
                   bool withBody) {
    return finish(
        route(method, target, address, withBody, service_, store_, metrics_, health, replays, moreMetrics),
        method, target, address);
}

bool Front::TakesBody(const std::string& method, const std::string& target) const {
    return replays && method == "POST" && target.size() <= kMaxTarget && TargetPath(target) == kReplayPath;
}

Reply Front::Upload(const std::string& target, const std::string& address, const std::string& body) {
    const size_t q = target.find('?');
    const std::string query = q == std::string::npos ? std::string() : target.substr(q + 1);
    Reply r;
    if (!TakesBody("POST", target))
        r = refusal(404, "not found");
    else
        r = replays->Upload(query, address, body, service_.now());
    return finish(std::move(r), "POST", target, address);
}

Reply Front::RefuseUpload(const std::string& target, const std::string& address, int status,
                          const std::string& why) {
    return finish(refusal(status, why), "POST", target, address);
}

Reply Front::finish(Reply r, const std::string& method, const std::string& target,
                    const std::string& address) {
    metrics_.CountRequest(r.status);
    if (!r.refusal.empty()) {
        const std::string reason = r.refusal.substr(0, r.refusal.find(':'));
        metrics_.CountRefusal(reason);
        LogRepeated(address + " " + reason, reason,
                    "refused " + address + " " + Loggable(method + " " + target) + ": " + r.refusal);
    }
    return r;
}

Reply Front::Refuse(int status, const std::string& why, const std::string& address,
                    const std::string& request) {
    Reply r = refusal(status, why);
    metrics_.CountRequest(r.status);
    metrics_.CountRefusal(why);
    LogRepeated(address + " " + why, why, "refused " + address + " " + Loggable(request) + ": " + why);
    return r;
}

bool Front::MayWaitForStorage(const std::string& target) {
    const std::string path = target.substr(0, target.find('?'));
    return path == "/cgi/version.pl" || path == kReplayPath;
}

void Front::Dropped(const std::string& address, const std::string& target, const std::string& why) {
    metrics_.CountDropped(why);
    LogRepeated(address + " " + why, why, "dropped " + address + " " + Loggable(target) + ": " + why);
}

} // namespace scores
