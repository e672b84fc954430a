// SPDX-License-Identifier: MIT
#include "core/escape.h"

std::string Escaped(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        // Where char is signed, byte 0xe9 would be negative and index before Hex; as unsigned it
        // gives e, then 9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\'' && byte != '\\') {
            shown += c;
        } else {
            shown += "\\x";
            shown += Hex[byte >> 4];
            shown += Hex[byte & 15];
        }
    }
    return shown;
}
