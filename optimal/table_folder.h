// SPDX-License-Identifier: MIT
// The folder that holds the tables: made for the user alone, refused when other
// users could have written it, cleared of the temporary files of writers that are
// gone, and locked while its tables are prepared, so that of several first runs
// one builds and the others then read what it wrote.
#pragma once

#include <cstdint>
#include <string>

// Creates folder and its missing parents, each for the user alone (mode 0700),
// and checks that folder is a folder the user may trust with tables (Distrust).
// Its parents are not checked: a packaged or shared path may lead to it, and
// the folder itself decides who can put a table there. False with error set.
bool MakeTableFolder(const std::string& folder, std::string& error);

// Seconds after which a temporary table file counts as left behind, whoever
// wrote it: far longer than a build takes on one core.
inline constexpr long StaleTemporarySeconds = 24 * 60 * 60;

// Removes the temporary table files in folder whose writer is gone, or that are
// older than StaleTemporarySeconds.
void RemoveStaleTemporaries(const std::string& folder);

// The lock of a folder's tables, the file .lock in it: shared while they are
// read, exclusive while one is built; held from Lock or a successful TryLock until
// destruction. In a folder where the user may create no file nothing can be
// built, and the lock counts as held.
class TableFolderLock {
public:
    explicit TableFolderLock(const std::string& folder);
    TableFolderLock(const TableFolderLock&) = delete;
    TableFolderLock& operator=(const TableFolderLock&) = delete;
    ~TableFolderLock();

    // Takes the lock, or turns it from shared to exclusive (letting it go
    // meanwhile); false when another process holds it in a way that excludes this.
    bool TryLock(bool exclusive);
    // The same, waiting until the lock may be had.
    void Lock(bool exclusive);

private:
    int Fd;
};

// The bytes that an unprivileged writer may still add in the folder's file
// system, or UINT64_MAX when that is not known. Tests put a fake in its place.
extern uint64_t (*FreeBytesIn)(const std::string& folder);
