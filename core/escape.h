// SPDX-License-Identifier: MIT
// Text from outside (input lines, file and folder names) made safe to print.
#pragma once

#include <string>
#include <string_view>

// text with every byte outside printable ASCII, and the backslash and apostrophe,
// written as \xNN, so that any input or file name can be shown safely.
std::string Escaped(std::string_view text);
