// The program's own files, written whole and atomically and read only from regular files with a bound.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "storage/storage.h"

namespace storage {
namespace fs = std::filesystem;

fs::path TemporaryOf(const fs::path& path) {
    fs::path tmp = path;
    tmp += ".tmp";
    return tmp;
}

bool WriteAtomically(const fs::path& path, std::span<const uint8_t> bytes) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = TemporaryOf(path);
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (ok) ok = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    if (f && std::fclose(f) != 0) ok = false;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int why = errno;
        std::remove(tmp.c_str());
        errno = why;
    }
    return ok;
}

FileRead ReadRegularFile(const fs::path& path, size_t limit, Longer longer) {
    FileRead result;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        return result;
    }
    // Only a regular file is opened at all; it is asked again once open, as it may have changed.
    result.status = ReadStatus::NotRegular;
    if (!S_ISREG(st.st_mode)) return result;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.status = ReadStatus::Unreadable;
        return result;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return result;
    }
    if (static_cast<uint64_t>(st.st_size) > limit && longer == Longer::Refuse) {
        close(fd);
        result.status = ReadStatus::TooLong; // refused on its size, before a byte is read
        return result;
    }
    // One byte past the limit tells a longer file (or one that grew since) from one of exactly the limit.
    std::vector<uint8_t>& bytes = result.bytes;
    bytes.resize(static_cast<size_t>(st.st_size) < limit ? static_cast<size_t>(st.st_size) + 1 : limit + 1);
    size_t got = 0;
    bool failed = false;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (failed) {
        bytes.clear();
        result.status = ReadStatus::Unreadable;
        return result;
    }
    result.status = got > limit ? ReadStatus::TooLong : ReadStatus::Ok;
    bytes.resize(got > limit && longer == Longer::ReadItsStart ? limit : got > limit ? 0 : got);
    return result;
}

} // namespace storage
