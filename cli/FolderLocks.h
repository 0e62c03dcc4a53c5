#pragma once

#include <string>
#include <vector>

namespace zr7 {

// Advisory locks (flock) on folders, held until the object goes: a shared
// one on a folder a command only reads, an exclusive one on a folder it
// writes. Runs of the tool that write a folder thus follow each other, and
// one that reads a folder never sees another's set half written. Locks are
// taken in one order (by device and inode), so that two runs never wait for
// each other crosswise. A folder that cannot be opened or locked (a file
// system without locks) is worked in without a lock.
class FolderLocks {
public:
    FolderLocks() = default;
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    // A folder to lock; an exclusive wish for a folder wins over a shared one.
    void Add(const std::string& folder, bool exclusive);
    // Waits for every lock.
    void Acquire();

private:
    struct Wish {
        std::string Folder;
        bool Exclusive;
    };
    std::vector<Wish> wishes_;
    std::vector<int> held_;
};

}  // namespace zr7
