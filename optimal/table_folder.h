// SPDX-License-Identifier: MIT
// The folder that holds the tables: reached along a path that no other user can
// redirect, made for the user alone, refused when other users could have written
// it, opened once and then used through its descriptor only, cleared of the
// temporary files of writers that are gone, and locked while a table is built, so
// that of several first runs one builds and the others then read what it wrote.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>

// Why a file or folder of this owner and mode cannot be trusted with tables, to
// follow its name ("may be written by ..."), or empty when it can: it belongs to
// the user or to root, and neither its group nor others may write it. A table
// planted by another user could make the search's answers longer than the
// shortest, or the search endless.
std::string Distrust(const struct stat& info);

// The writer's process id in the name of a temporary table file
// (NAME.table.tmp-PID-XXXXXX); 0 for one without a process id, as older versions
// wrote (NAME.table.tmp-XXXXXX); -1 when name is no temporary table file.
long TemporaryTableWriter(const std::string& name);

// What stands at a name when it is not a regular file: "a folder", "a socket"...
const char* KindOfFile(mode_t mode);

// The table folder, open. Open walks the path a component at a time from the root
// (a relative path from the working folder), creating what is missing for the user
// alone (mode 0700) and following symbolic links, and refuses:
// - a folder on the way that neither the user nor root owns, or that its group or
//   others may write without the sticky bit (they could swap what lies below it);
// - a symbolic link in a folder its group or others may write (sticky, then),
//   unless the link belongs to the user or root;
// - a table folder that Distrust refuses: its group and others may not write it at
//   all, sticky bit or not, as they could plant a table.
// Every later use goes through the descriptor, so a folder swapped meanwhile is
// not followed.
class TableFolder {
public:
    TableFolder() = default;
    TableFolder(const TableFolder&) = delete;
    TableFolder& operator=(const TableFolder&) = delete;
    ~TableFolder();

    // False with error set (why, and what to do) when the folder cannot be used.
    bool Open(const std::string& path, std::string& error);
    // The folder's descriptor, -1 until Open succeeds.
    int Fd() const { return Fd_; }
    // The path as given, and a name in the folder, escaped for messages.
    std::string Shown() const;
    std::string Shown(const std::string& name) const;

private:
    int Fd_ = -1;
    std::string Path;
};

// Seconds after which a temporary table file counts as left behind, whoever
// wrote it: far longer than a build takes on one core.
inline constexpr long StaleTemporarySeconds = 24 * 60 * 60;

// Removes the temporary table files in folder whose writer is gone, or that are
// older than StaleTemporarySeconds.
void RemoveStaleTemporaries(const TableFolder& folder);

// The lock of a folder's tables, the file .lock in it, held exclusively while a
// table is built, from a successful Lock until destruction. Reading a table needs
// no lock: the files are only ever replaced whole, by a rename.
class TableFolderLock {
public:
    TableFolderLock() = default;
    TableFolderLock(const TableFolderLock&) = delete;
    TableFolderLock& operator=(const TableFolderLock&) = delete;
    ~TableFolderLock();

    // Opens the lock file, creating it, and takes the lock. When another process
    // holds it, calls waiting once and waits, looking at stop (when given) every few
    // hundredths of a second. False with error set when the lock file cannot be
    // opened (too many open files, a folder or a link at its name, a read-only
    // folder: then nothing may be built there), when the lock cannot be taken, and
    // when stop became true.
    bool Lock(const TableFolder& folder, const std::function<void()>& waiting,
              const std::atomic<bool>* stop, std::string& error);

private:
    int Fd = -1;
};

// What a stopped preparation says.
inline constexpr const char* PreparationStopped = "the preparation of the tables was stopped";

// The bytes that an unprivileged writer may still add in the file system of the
// folder open as folderFd, or UINT64_MAX when that is not known. Tests put a fake
// in its place.
extern uint64_t (*FreeBytesIn)(int folderFd);
