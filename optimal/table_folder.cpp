// SPDX-License-Identifier: MIT
#include "optimal/table_folder.h"

#include "core/escape.h"
#include "optimal/table_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

uint64_t FileSystemFreeBytes(const std::string& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return UINT64_MAX;
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

// Signal 0 only asks whether the process exists. A refusal for lack of permission means that it
// does, so ESRCH alone counts as gone. A pid of 0 stands for an unknown writer and would make kill
// address the caller's own process group.
bool WriterGone(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

uint64_t (*FreeBytesIn)(const std::string& folder) = FileSystemFreeBytes;

bool MakeTableFolder(const std::string& folder, std::string& error) {
    // Makes one folder per round: "/a/b" gives "/a", then "/a/b". The search starts at 1 to pass
    // over a leading slash.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create the folder " + Escaped(part) + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        error = "cannot use the folder " + Escaped(folder) + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = Escaped(folder) + " is not a folder";
        return false;
    }
    if (const std::string distrust = Distrust(info); !distrust.empty()) {
        error = "the folder " + Escaped(folder) + " " + distrust +
                ", so its tables cannot be trusted; keep them in a folder of your own that only"
                " you may write (chmod go-w)";
        return false;
    }
    return true;
}

void RemoveStaleTemporaries(const std::string& folder) {
    DIR* entries = ::opendir(folder.c_str());
    if (!entries) return;
    const int fd = ::dirfd(entries);
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(entries)) {
        const long writer = TemporaryTableWriter(entry->d_name);
        struct stat info {};
        if (writer < 0 || ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        // The age test catches what the process test cannot: names without a process id, and ids
        // that now belong to another process.
        if (WriterGone(writer) || now - info.st_mtime > StaleTemporarySeconds)
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(entries);
}

TableFolderLock::TableFolderLock(const std::string& folder)
    : Fd(::open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                0600)) {}

// Closing the descriptor gives up the lock. The .lock file itself stays for the next user.
TableFolderLock::~TableFolderLock() {
    if (Fd >= 0) ::close(Fd);
}

// Only EWOULDBLOCK means that someone else holds the lock. Any other failure, such as a file
// system without locks, counts as held, as a failed open does.
bool TableFolderLock::TryLock(bool exclusive) {
    return Fd < 0 || ::flock(Fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 ||
           errno != EWOULDBLOCK;
}

// Only a wait broken off by a signal is repeated; any other error ends the loop, and the lock
// counts as held.
void TableFolderLock::Lock(bool exclusive) {
    while (Fd >= 0 && ::flock(Fd, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
    }
}
