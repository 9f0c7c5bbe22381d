// Checks what a program sent to the terminal for control bytes that did not come from the
// presenter's own sequences (ESC [ parameters and a final letter): a stray ESC, a C0 byte or
// DEL, and in UTF-8 output a C1 control (U+0080 to U+009F) or a malformed sequence.
#pragma once

#include <string>
#include <string_view>

namespace testutil {

// A description of the first stray control byte and where it is, or "" when there is none.
std::string first_stray_control(std::string_view output, bool utf8);

}  // namespace testutil
