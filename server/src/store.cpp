#include <stdexcept>

#include "store.h"

namespace scores {

const char* VerdictText(StoreVerdict v) {
    switch (v) {
    case StoreVerdict::Stored:
        return "stored";
    case StoreVerdict::TokenUnknown:
        return "token not issued";
    case StoreVerdict::TokenUsed:
        return "token already used";
    case StoreVerdict::TokenExpired:
        return "token expired";
    }
    return "?";
}

std::unique_ptr<ScoreStore> OpenStore(const std::string& description, const StoreLimits& limits) {
    if (description.rfind("sqlite:", 0) == 0) return OpenSqliteStore(description.substr(7), limits);
    if (description.rfind("postgresql://", 0) == 0 || description.rfind("postgres://", 0) == 0)
        return OpenPostgresStore(description, limits);
    throw std::runtime_error("database must be sqlite:PATH or postgresql://...");
}

} // namespace scores
