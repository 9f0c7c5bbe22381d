// The yardstick of the presenter's benchmarks: the least a change of the screen can cost in
// bytes. Each changed cell, a cursor move before each run of changed cells that does not
// follow on from the one before, the smallest colour changes between them, and the final
// cursor placement. The presenter can come in below it where rewriting a short gap of
// unchanged cells is cheaper than a move.
#pragma once

#include <cstddef>

#include "kit/charset.h"
#include "kit/present.h"

namespace testutil {

std::size_t least_cost(const kit::Shown& shown, const kit::Screen& model, kit::Charset charset);

}  // namespace testutil
