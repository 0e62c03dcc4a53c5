/*
 * Gathers wishes for folder locks, then takes the locks together. Acquire opens each folder, folds
 * names for the same folder into one entry, sorts the entries and waits for them in turn; the
 * destructor closes the descriptors. Call Acquire once, after the last Add: a second call would
 * open the folders anew and could wait for a lock this object holds itself.
 */
#include "cli/FolderLocks.h"

#include <algorithm>
#include <cerrno>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr7 {

FolderLocks::~FolderLocks()
{
    // Closing a descriptor lets its lock go.
    for (const int fd : held_)
        ::close(fd);
}

void FolderLocks::Add(const std::string& folder, bool exclusive)
{
    if (!folder.empty())
        wishes_.push_back({folder, exclusive});
}

void FolderLocks::Acquire()
{
    struct Lock {
        dev_t Device;
        ino_t Inode;
        int Fd;
        bool Exclusive;
    };
    std::vector<Lock> locks;
    for (const Wish& wish : wishes_) {
        const int fd = ::open(wish.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0)
            continue;
        if (::fstat(fd, &info) != 0) {
            ::close(fd);
            continue;
        }
        // The same folder under two names is locked once.
        const auto same = std::find_if(locks.begin(), locks.end(), [&](const Lock& lock) {
            return lock.Device == info.st_dev && lock.Inode == info.st_ino;
        });
        if (same != locks.end()) {
            // Settled before any lock is taken, so a shared lock never has to be turned into an
            // exclusive one.
            same->Exclusive = same->Exclusive || wish.Exclusive;
            ::close(fd);
            continue;
        }
        locks.push_back({info.st_dev, info.st_ino, fd, wish.Exclusive});
    }
    std::sort(locks.begin(), locks.end(), [](const Lock& a, const Lock& b) {
        return std::tie(a.Device, a.Inode) < std::tie(b.Device, b.Inode);
    });
    for (const Lock& lock : locks) {
        held_.push_back(lock.Fd);
        // A signal can end the wait with EINTR, so it starts again. Any other failure leaves the
        // loop, and the folder goes without a lock.
        while (::flock(lock.Fd, lock.Exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
        }
    }
}

}  // namespace zr7
