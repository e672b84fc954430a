// SPDX-License-Identifier: MIT
#include "tools/progress.h"

void ProgressLine::Show(const std::string& text) {
    const std::size_t cover = Shown > text.size() ? Shown - text.size() : 0;
    std::fprintf(Terminal, "\r%s%*s", text.c_str(), static_cast<int>(cover), "");
    std::fflush(Terminal);
    // The padding counts too, so Shown holds the longest length since the last Wipe or Keep: after
    // 10 characters, a text of 7 gets 3 spaces and Shown stays 10.
    Shown = text.size() + cover;
}

void ProgressLine::Wipe() {
    if (Shown == 0) return;
    std::fprintf(Terminal, "\r%*s\r", static_cast<int>(Shown), "");
    Shown = 0;
}

void ProgressLine::Keep() {
    if (Shown == 0) return;
    std::fputc('\n', Terminal);
    Shown = 0;
}

std::string BarCells(uint64_t done, uint64_t total, int width, char filled, char empty) {
    // A total of 0 gives a full bar; otherwise division rounds down: 1 of 3 at width 10 fills 3.
    const uint64_t full = total > 0 ? width * done / total : static_cast<uint64_t>(width);
    std::string cells(static_cast<std::size_t>(width), empty);
    for (uint64_t i = 0; i < full && i < cells.size(); ++i) cells[i] = filled;
    return cells;
}
