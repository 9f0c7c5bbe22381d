/*
 * Changes its own copy of the text, leaving the caller's string alone.
 */
#include "kit/upper_case.h"

namespace kit {

std::string upper_case(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace kit
