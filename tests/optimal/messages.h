// SPDX-License-Identifier: MIT
// A temporary file standing in for standard error, and what was written to it.
#pragma once

#include <cstdio>
#include <string>

struct Messages {
    std::FILE* File = std::tmpfile();
    Messages() = default;
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;
    ~Messages() { std::fclose(File); }

    std::string Text() const {
        std::fflush(File);
        std::string text(static_cast<std::size_t>(std::ftell(File)), '\0');
        std::rewind(File);
        text.resize(std::fread(text.data(), 1, text.size(), File));
        std::fseek(File, 0, SEEK_END);
        return text;
    }
};
