/*
 * Loads a library at construction, then looks up its functions, keeping the first failure as text.
 */
#include "core/SharedLibrary.h"

#include <dlfcn.h>

namespace zr7 {

SharedLibrary::SharedLibrary(const char* name) : name_(name)
{
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = ::dlerror();
        problem_ = reason != nullptr ? reason : name_ + " cannot be loaded";
    }
}

void* SharedLibrary::Find(const char* symbol)
{
    void* found = handle_ != nullptr ? ::dlsym(handle_, symbol) : nullptr;
    if (found == nullptr && problem_.empty())
        problem_ = name_ + " has no " + symbol;
    return found;
}

}  // namespace zr7
