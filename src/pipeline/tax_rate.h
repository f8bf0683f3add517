#pragma once

#include <algorithm>
#include <array>

namespace velmo {

/// Whether a goods line may have this rate. A rate is compared as the double that the list gave.
inline bool is_legal_rate(double rate)
{
    constexpr std::array rates{0.0, 0.01, 0.02, 0.03, 0.05, 0.06, 0.09, 0.1, 0.13, 0.16};
    return std::ranges::find(rates, rate) != rates.end();
}

} // namespace velmo
