// SPDX-License-Identifier: MIT
// A progress bar on a terminal: one line drawn over itself with carriage returns.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class ProgressLine {
public:
    explicit ProgressLine(std::FILE* terminal) : Terminal(terminal) {}

    // Draws text over what was shown, with spaces over the rest of a longer one.
    void Show(const std::string& text);
    // Clears the line, before other text goes to the terminal.
    void Wipe();
    // Ends the line, leaving the last text shown.
    void Keep();

private:
    std::FILE* Terminal;
    std::size_t Shown = 0;
};

// A bar of width characters, filled in proportion to done of total.
std::string BarCells(uint64_t done, uint64_t total, int width, char filled, char empty);
