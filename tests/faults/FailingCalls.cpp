// Preloaded into a program under test (LD_PRELOAD) to make one system call
// fail: ZR7_FAIL_CALL=<name>:<error number>, for instance "fchmod:1" makes
// every fchmod fail with EPERM. Without the setting every call goes through.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fails(const char* name)
{
    const char* setting = std::getenv("ZR7_FAIL_CALL");
    const size_t length = std::strlen(name);
    if (setting == nullptr || std::strncmp(setting, name, length) != 0 || setting[length] != ':')
        return false;
    errno = std::atoi(setting + length + 1);
    return true;
}

template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fchmod(int fd, mode_t mode)
{
    static const auto real = Real<int (*)(int, mode_t)>("fchmod");
    return Fails("fchmod") ? -1 : real(fd, mode);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group)
{
    static const auto real = Real<int (*)(int, uid_t, gid_t)>("fchown");
    return Fails("fchown") ? -1 : real(fd, owner, group);
}
