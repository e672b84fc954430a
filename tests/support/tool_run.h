// SPDX-License-Identifier: MIT
// Runs a built program as its user does, from a shell in a folder, and collects what
// it wrote and how it ended.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

// How one run of a program ended: its exit status (-1 when a signal ended it) and
// what it wrote to standard output and standard error.
struct ToolRun {
    int Status;
    std::string Out;
    std::string Err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the program at path in folder dir with args (shell words) and input on standard
// input, standard output sent where output (shell text) says. Leaves stdin.txt,
// stderr.txt and what output names in dir.
inline ToolRun RunToolIn(const std::string& path, const std::filesystem::path& dir,
                         const std::string& args, const std::string& input,
                         const std::string& output = "> stdout.txt") {
    WriteFile(dir / "stdin.txt", input);
    const std::string command = "cd '" + dir.string() + "' && '" + path + "' " + args +
                                " < stdin.txt 2> stderr.txt " + output;
    const int raw = std::system(command.c_str());
    return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "stdout.txt"),
                   ReadFile(dir / "stderr.txt")};
}
