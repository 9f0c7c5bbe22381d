// Upper case for CP437 text: the ASCII letters only, every other byte as it is.
#pragma once

#include <string>

namespace kit {

std::string upper_case(std::string text);

}  // namespace kit
