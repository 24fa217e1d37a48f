#include "replay_upload.h"

#include "submission.h"

namespace scores {

namespace {

constexpr char kMagic[] = "NVREPLAY";

Reply refused(int status, const std::string& why) {
    Reply r;
    r.status = status;
    r.body = "ERROR|" + why + "|";
    r.refusal = why;
    return r;
}

// The one value of a key that appears exactly once, or nothing.
const std::string* single(const std::vector<QueryParam>& params, const char* key) {
    const std::string* found = nullptr;
    for (const QueryParam& p : params) {
        if (p.key != key) continue;
        if (found) return nullptr;
        found = &p.value;
    }
    return found;
}

bool isToken(const std::string& t) {
    if (t.size() != 32) return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace

std::string TargetPath(const std::string& target) {
    return target.substr(0, target.find('?'));
}

Reply ReplayDesk::Upload(const std::string& query, const std::string& address, const std::string& body,
                         int64_t nowMs) {
    const std::vector<QueryParam> params = ParseQuery(query);
    const std::string* prg = single(params, "prg");
    if (!prg || *prg != "NovaVanguard") return refused(404, "unknown program");
    const std::string* token = single(params, "p");
    if (!token || !isToken(*token)) return refused(400, "no single token p");
    if (body.size() > kMaxReplayBody) return refused(413, "replay too large");
    if (body.compare(0, sizeof kMagic - 1, kMagic) != 0) return refused(400, "not a replay");
    if (!limit_.Allow(address, nowMs)) return refused(429, "too many replays");
    try {
        switch (store_.StoreReplay(*token, body, address, nowMs)) {
        case UploadVerdict::NoResult:
            return refused(404, "no result stored with this token");
        case UploadVerdict::AlreadySent:
            return refused(409, "replay already sent");
        case UploadVerdict::Queued:
            break;
        }
    } catch (const std::exception& e) {
        Reply r = refused(503, "storage unavailable");
        r.refusal += std::string(": ") + e.what();
        return r;
    }
    if (queued_) queued_();
    Reply r;
    r.body = "OK|queued|";
    return r;
}

Reply ReplayDesk::Download(const std::string& query) {
    const std::vector<QueryParam> params = ParseQuery(query);
    const std::string* prg = single(params, "prg");
    if (!prg || *prg != "NovaVanguard") return refused(404, "unknown program");
    const std::string* id = single(params, "id");
    if (!id || id->empty() || id->size() > 18 || id->find_first_not_of("0123456789") != std::string::npos)
        return refused(400, "no single id");
    try {
        std::optional<std::string> replay = store_.VerifiedReplay(std::stoll(*id));
        if (!replay) return refused(404, "no verified replay");
        Reply r;
        r.contentType = "application/x-novavanguard-replay";
        r.disposition = "attachment; filename=\"nova-vanguard-" + *id + ".nvr\"";
        r.body = std::move(*replay);
        return r;
    } catch (const std::exception& e) {
        Reply r = refused(503, "storage unavailable");
        r.refusal += std::string(": ") + e.what();
        return r;
    }
}

} // namespace scores
