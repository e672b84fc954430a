// SPDX-License-Identifier: MIT
// The clipboard's text as a paste reads it: no more of it kept, nor converted, than a position
// can take, however long the text on the clipboard is.
#pragma once

#include <cstddef>
#include <string>

struct ClipboardText {
    // The text's first bytes, limit + 1 of them at most: a longer text shows by that byte.
    std::string Bytes;
    // Why no text could be read; empty when it was (an empty clipboard gives no bytes).
    std::string Error;
};

// Reads the text on the clipboard, keeping at most limit + 1 bytes of it. The X clipboard of
// another program is read through a connection of its own, in the owner's chunks, each
// dropped past the limit; any other through Qt, which fetches the whole text first.
ClipboardText ReadClipboardText(std::size_t limit);
