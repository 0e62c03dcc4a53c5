#pragma once

#include <string>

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

}  // namespace zr7
