#pragma once

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/FilesTestSupport.h"

extern char** environ;

namespace zr7::testing {

struct ProcessResult {
    int ExitCode = -1;  // -1: ended by a signal
    std::string Out;
    std::string Err;
};

// The test's environment with settings of the form NAME=VALUE added, each
// replacing one of the same name.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& setting : settings)
            replaced = replaced || text.substr(0, text.find('=') + 1) == setting.substr(0, setting.find('=') + 1);
        if (!replaced)
            environment.push_back(text);
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
}

// The texts as the null-ended pointer array that execve takes.
inline std::vector<char*> TextPointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs a program with arguments, its standard output and error caught in
// files, and waits for it. Settings of the form NAME=VALUE are added to the
// environment, replacing one of the same name; a working directory given
// replaces the test's own.
inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                                const std::vector<std::string>& settings = {}, const std::string& workingDir = "")
{
    TempFolder caught;
    const std::string outName = caught / "out";
    const std::string errName = caught / "err";

    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = EnvironmentWith(settings);
    std::vector<char*> argv = TextPointers(argumentTexts);
    std::vector<char*> envp = TextPointers(environment);

    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        const int out = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int none = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || none < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(none, 0) < 0)
            ::_exit(127);
        if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0)
            ::_exit(127);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ProcessResult result;
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = ReadBytes(outName);
    result.Err = ReadBytes(errName);
    return result;
}

// A program of the system's PATH; empty when there is none.
inline std::string SystemProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

#ifdef ZR7_TAPER_PATH
// Runs zr7-taper, by default in the C locale, whose decimal separator is ".".
inline ProcessResult RunTaper(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& settings = {"LC_ALL=C"},
                              const std::string& workingDir = "")
{
    return RunProcess(ZR7_TAPER_PATH, arguments, settings, workingDir);
}

// Runs a shell script as a build's Makefile would, with the tool's path in
// $TAPER, by default in the C locale; output and errors caught as above.
inline ProcessResult RunTaperScript(const std::string& script, std::vector<std::string> settings = {"LC_ALL=C"},
                                    const std::string& workingDir = "")
{
    settings.push_back(std::string("TAPER=") + ZR7_TAPER_PATH);
    return RunProcess("/bin/sh", {"-c", script}, settings, workingDir);
}
#endif

}  // namespace zr7::testing
