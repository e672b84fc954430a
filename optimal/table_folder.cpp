// SPDX-License-Identifier: MIT
#include "optimal/table_folder.h"

#include "core/escape.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// f_bavail is counted in units of f_frsize, so 1000 free blocks of 4096 bytes give 4096000. The
// cast comes before the multiplication so that the product is worked out in 64 bits.
uint64_t FileSystemFreeBytes(int folderFd) {
    struct statvfs info {};
    if (::fstatvfs(folderFd, &info) != 0) return UINT64_MAX;
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

// Signal 0 delivers nothing and only tests whether the process exists. Any error but ESRCH counts
// as alive: EPERM, for one, means a process of another user. Without pid > 0, kill would address
// process groups, so a temporary whose name carries no process id (0) is never judged gone here.
bool WriterGone(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Symbolic links followed on one walk at most, as the system allows.
constexpr int MaxLinks = 40;

constexpr const char* KeepElsewhere =
    "; keep the tables in a folder whose path only you and root may change";

bool TrustedOwner(uid_t owner) {
    return owner == ::geteuid() || owner == 0;
}

// Why other users could swap what lies below a folder on the way to the tables, or
// empty when they cannot: the sticky bit lets only an entry's owner move it.
std::string SwapRisk(const struct stat& info) {
    // The owner must be trusted as well, since a folder's owner may move entries in it despite the
    // sticky bit. A folder of root with mode 1777 passes; with mode 0777 it does not.
    if (TrustedOwner(info.st_uid) && (info.st_mode & S_ISVTX)) return "";
    const std::string distrust = Distrust(info);
    // The sticky bit is mentioned only where setting it would help: a complaint about the owner is
    // passed on unchanged.
    return distrust.empty() || !TrustedOwner(info.st_uid) ? distrust
                                                          : distrust + " without the sticky bit";
}

// The components of path in reverse, so that the next is at the back.
void PushComponents(const std::string& path, std::vector<std::string>& rest) {
    // Empty components are dropped: "/a//b/" gives a and b, appended to rest as b, a. What is
    // pushed onto a rest that is not empty is walked before what was there, which is how Open
    // splices in the working folder and the targets of links.
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        if (end > at) parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    rest.insert(rest.end(), parts.rbegin(), parts.rend());
}

// A walk down a path, holding the folder reached and its path as walked.
struct Walk {
    int Fd = -1;
    struct stat Info {};
    std::string Walked; // "" for the root

    ~Walk() {
        if (Fd >= 0) ::close(Fd);
    }
    std::string Shown() const { return Walked.empty() ? "/" : Escaped(Walked); }
    std::string ShownChild(const std::string& name) const { return Escaped(Walked + "/" + name); }

    // Also called in the middle of a walk, for a link with an absolute target, hence the close of
    // the folder held so far.
    bool Root(std::string& error) {
        if (Fd >= 0) ::close(Fd);
        Walked.clear();
        Fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd < 0 || ::fstat(Fd, &Info) != 0) {
            error = std::string("cannot open the root folder: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    // Moves into the folder open as next, named name in the current one.
    bool Enter(int next, const std::string& name, std::string& error) {
        ::close(Fd);
        // From here the walk owns next, so the destructor closes it even when fstat fails below.
        Fd = next;
        // Walked holds no links, as their targets are walked in their place, so ".." can simply
        // drop the last name: "/a/b" becomes "/a", and "/a" becomes "". At the root ".." stays at
        // the root, and the test for empty keeps erase from getting npos, which would throw.
        if (name == "..")
            Walked.erase(Walked.empty() ? 0 : Walked.rfind('/'));
        else
            Walked += "/" + name;
        if (::fstat(Fd, &Info) != 0) {
            error = "cannot use the folder " + Shown() + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
};

// Reads the link name in the folder open as fd.
bool ReadLink(int fd, const std::string& name, std::string& target) {
    // readlinkat cuts a long target without saying so. A result that fills the buffer may
    // therefore be incomplete and is read again with four times the room: a target of exactly 256
    // bytes takes a second read.
    for (std::size_t size = 256; size <= 65536; size *= 4) {
        target.resize(size);
        const ssize_t length = ::readlinkat(fd, name.c_str(), target.data(), size);
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) < size) {
            target.resize(static_cast<std::size_t>(length));
            return true;
        }
    }
    errno = ENAMETOOLONG;
    return false;
}

} // namespace

uint64_t (*FreeBytesIn)(int folderFd) = FileSystemFreeBytes;

TableFolder::~TableFolder() {
    if (Fd_ >= 0) ::close(Fd_);
}

std::string TableFolder::Shown() const {
    return Escaped(Path);
}

std::string TableFolder::Shown(const std::string& name) const {
    return Escaped(Path + "/" + name);
}

bool TableFolder::Open(const std::string& path, std::string& error) {
    if (Fd_ >= 0) ::close(Fd_);
    Fd_ = -1;
    // Set before anything can fail, because the messages below show it.
    Path = path;
    std::vector<std::string> rest;
    PushComponents(path, rest);
    Walk walk;
    if (!walk.Root(error)) return false;
    // The working folder goes on top of path's own components and so is walked first: "tables"
    // from /home/u leaves tables, u, home in rest. An empty path means the working folder itself.
    if (path.empty() || path[0] != '/') {
        char* working = ::getcwd(nullptr, 0);
        if (!working) {
            error = "cannot find the working folder for " + Shown() + ": " + std::strerror(errno);
            return false;
        }
        PushComponents(working, rest);
        std::free(working);
    }
    // The loop checks only folders it enters, so the root needs its own check.
    if (const std::string risk = SwapRisk(walk.Info); !risk.empty()) {
        error = "the root folder " + risk + KeepElsewhere;
        return false;
    }
    int links = 0;
    while (!rest.empty()) {
        const std::string name = rest.back();
        rest.pop_back();
        if (name == ".") continue;
        constexpr int Flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(walk.Fd, name.c_str(), Flags);
        if (next < 0 && errno == ENOENT) {
            // EEXIST is no failure: another process may have made the folder since the first
            // openat. Whoever made it, it goes through the same checks below.
            if (::mkdirat(walk.Fd, name.c_str(), 0700) != 0 && errno != EEXIST) {
                error = "cannot create the folder " + walk.ShownChild(name) + ": " +
                        std::strerror(errno);
                return false;
            }
            next = ::openat(walk.Fd, name.c_str(), Flags);
        }
        if (next < 0) {
            // Kept because fstatat may overwrite errno. The entry's type, not the error, then
            // tells a link from a folder that cannot be opened or something else.
            const int openError = errno;
            struct stat entry {};
            if (::fstatat(walk.Fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
                error = "cannot use the folder " + walk.ShownChild(name) + ": " +
                        std::strerror(openError);
                return false;
            }
            if (S_ISDIR(entry.st_mode)) {
                error = "cannot use the folder " + walk.ShownChild(name) + ": " +
                        std::strerror(openError);
                return false;
            }
            if (!S_ISLNK(entry.st_mode)) {
                error = rest.empty() ? Shown() + " is not a folder"
                                     : "cannot use the folder " + Shown() + ": " +
                                           walk.ShownChild(name) + " is not a folder";
                return false;
            }
            // A link in a folder others may write could have been put there by them.
            if ((walk.Info.st_mode & (S_IWGRP | S_IWOTH)) && !TrustedOwner(entry.st_uid)) {
                error = "the symbolic link " + walk.ShownChild(name) +
                        " is in a folder others may write and belongs to user " +
                        std::to_string(entry.st_uid) + ", neither you nor root" + KeepElsewhere;
                return false;
            }
            std::string target;
            // The count covers the whole walk, so links that point at each other end with ELOOP at
            // the 41st.
            if (++links > MaxLinks || !ReadLink(walk.Fd, name, target)) {
                error = "cannot follow the symbolic link " + walk.ShownChild(name) + ": " +
                        std::strerror(links > MaxLinks ? ELOOP : errno);
                return false;
            }
            // The target takes the link's place ahead of what is left: in /a, a link to ../c with
            // d still to come continues with .., c, d. An absolute target starts again at the root
            // with the same rest.
            PushComponents(target, rest);
            if (target[0] == '/' && !walk.Root(error)) return false;
            continue;
        }
        if (!walk.Enter(next, name, error)) return false;
        // The last folder skips SwapRisk, which would let a sticky one pass; the stricter Distrust
        // after the loop judges it.
        if (rest.empty()) break;
        if (const std::string risk = SwapRisk(walk.Info); !risk.empty()) {
            error = "the folder " + walk.Shown() + " " + risk +
                    ", so another user could swap the folders below it" + KeepElsewhere;
            return false;
        }
    }
    if (const std::string distrust = Distrust(walk.Info); !distrust.empty()) {
        error = "the folder " + Shown() + " " + distrust +
                ", so its tables cannot be trusted; keep them in a folder of your own that only"
                " you may write (chmod go-w)";
        return false;
    }
    // Leaves -1 in the walk, so that its destructor does not close the descriptor handed over.
    Fd_ = std::exchange(walk.Fd, -1);
    return true;
}

void RemoveStaleTemporaries(const TableFolder& folder) {
    // A fresh open of "." rather than a duplicate, which would share its read position with the
    // folder's descriptor. closedir closes this one and leaves the folder's open.
    const int fd = ::openat(folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!entries) {
        if (fd >= 0) ::close(fd);
        return;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(entries)) {
        const long writer = TemporaryTableWriter(entry->d_name);
        struct stat info {};
        if (writer < 0 || ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        // The age limit covers names without a process id, and ids since taken by an unrelated
        // process, which WriterGone sees as alive.
        if (WriterGone(writer) || now - info.st_mtime > StaleTemporarySeconds)
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(entries);
}

TableFolderLock::~TableFolderLock() {
    // Closing releases the lock. The file itself stays: were it removed, one process could hold
    // the old file's lock while another locks a new one.
    if (Fd >= 0) ::close(Fd);
}

bool TableFolderLock::Lock(const TableFolder& folder, const std::function<void()>& waiting,
                           const std::atomic<bool>* stop, std::string& error) {
    const std::string shown = folder.Shown(".lock");
    // A descriptor left by an earlier call that was stopped is used again.
    if (Fd < 0)
        Fd = ::openat(folder.Fd(), ".lock", O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                      0600);
    struct stat info {};
    if (Fd < 0) {
        const int openError = errno;
        const bool tooMany = openError == EMFILE || openError == ENFILE;
        // Having run out of descriptors says nothing about the name, so its type is looked at only
        // for other errors.
        if (!tooMany && ::fstatat(folder.Fd(), ".lock", &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(info.st_mode)) {
            error = shown + " is " +
                    (S_ISLNK(info.st_mode) ? "a symbolic link" : KindOfFile(info.st_mode)) +
                    ", not a lock file; remove it, and the tables can be built";
        } else {
            error = "cannot open the lock file " + shown + ": " + std::strerror(openError) +
                    (tooMany ? "; close files or raise the limit (ulimit -n), and try again"
                             : "; no table can be built without it");
        }
        return false;
    }
    // O_NOFOLLOW and O_RDWR turn away links and folders, but a pipe or a device may open, so the
    // type is checked on the descriptor itself.
    if (::fstat(Fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = shown + " is " + KindOfFile(info.st_mode) +
                ", not a lock file; remove it, and the tables can be built";
        return false;
    }
    // Tries and sleeps instead of blocking in flock, so that stop is seen within about 50 ms. The
    // lock is tried before stop is looked at, so a free lock is taken even when stop is already
    // set.
    for (bool told = false;; told = true) {
        if (::flock(Fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = "cannot lock " + shown + ": " + std::strerror(errno);
            return false;
        }
        if (stop && *stop) {
            error = PreparationStopped;
            return false;
        }
        if (!told && waiting) waiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string Distrust(const struct stat& info) {
    const uid_t user = ::geteuid();
    if (info.st_uid != user && info.st_uid != 0)
        return "belongs to user " + std::to_string(info.st_uid) + ", neither you nor root";
    // The sticky bit does not count here. Mode 0775 is reported as its group's, 1777 as other
    // users'.
    if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return std::string("may be written by ") +
               (info.st_mode & S_IWOTH ? "other users" : "its group") + " (mode " + mode + ")";
    }
    return "";
}

// For "x.table.tmp-1234-AbCdEf" rest is "1234-AbCdEf" and dash is 4; the size 11 equals 4 + 7, so
// the answer is 1234.
long TemporaryTableWriter(const std::string& name) {
    const std::string mark = ".table.tmp-";
    const std::size_t at = name.find(mark);
    if (at == std::string::npos || at == 0) return -1;
    const std::string rest = name.substr(at + mark.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos) return rest.size() == 6 ? 0 : -1;
    long pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        // The bound is tested before a digit is added, so pid stays at or below 999999999 and fits
        // a 32-bit long; a tenth digit is refused.
        if (rest[i] < '0' || rest[i] > '9' || pid > 99999999) return -1;
        pid = pid * 10 + (rest[i] - '0');
    }
    return dash > 0 && rest.size() == dash + 7 ? pid : -1;
}

// A regular file would get the last answer too, so S_ISREG has to be asked first.
const char* KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}
