/*
 * Finds the neighbouring step by binary search over the sorted steps; beyond either end, the level
 * or the limit, whichever lies further out, is returned.
 */
#include "statistics/ZoomSteps.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array steps{25, 33, 50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400};

} // namespace

int ZoomSteps::larger(int percent)
{
    // upper_bound skips an equal step: larger(100) gives 110, larger(95) gives 100.
    const auto next = std::upper_bound(steps.begin(), steps.end(), percent);
    return next == steps.end() ? std::max(percent, largest) : *next;
}

int ZoomSteps::smaller(int percent)
{
    const auto next = std::lower_bound(steps.begin(), steps.end(), percent);
    return next == steps.begin() ? std::min(percent, smallest) : *(next - 1);
}
