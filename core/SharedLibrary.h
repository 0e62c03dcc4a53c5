#pragma once

#include <string>

#include "core/DesignerError.h"

namespace zr7 {

// A shared library loaded by a program where it first needs it, instead of
// with the program: by its name as the dynamic loader knows it
// ("libsndfile.so.1"), for the rest of the process (it is never unloaded).
// The functions are resolved by name; Problem says why the library or a
// function could not be had, empty when all could.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* name);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Sets `function` to the library's function of that name, null when it
    // has none (and Problem then names it).
    template <typename Function>
    void Resolve(const char* symbol, Function& function)
    {
        function = reinterpret_cast<Function>(Find(symbol));
    }

    const std::string& Problem() const { return problem_; }

private:
    void* Find(const char* symbol);

    std::string name_;
    void* handle_ = nullptr;
    std::string problem_;
};

// The functions of a library that a program loads where it first needs
// them: a table of Calls that `resolve` fills from the library, loaded and
// filled once for the rest of the process. Raises DesignerError ("<what>
// cannot be loaded: <reason>") when the library or one of its functions
// cannot be had.
template <typename Calls>
const Calls& LoadedCalls(const char* name, const char* what, void (*resolve)(SharedLibrary& library, Calls& calls))
{
    struct Loaded {
        Loaded(const char* library, void (*fill)(SharedLibrary&, Calls&)) : Library(library) { fill(Library, Table); }
        SharedLibrary Library;
        Calls Table;
    };
    static Loaded loaded(name, resolve);
    if (!loaded.Library.Problem().empty())
        throw DesignerError(std::string(what) + " cannot be loaded: " + loaded.Library.Problem());
    return loaded.Table;
}

}  // namespace zr7
