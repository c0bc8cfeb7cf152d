// Stepping a TV setting through its values with the left and right keys.
#pragma once

#include <algorithm>
#include <vector>

namespace kx {

// The value `step` places after `current` in `values`, wrapping around at both ends; a
// value not in the list counts as the first. `values` must not be empty.
template <typename T>
T tvCycle(const std::vector<T>& values, const T& current, int step) {
    const auto found = std::find(values.begin(), values.end(), current);
    const long long count = static_cast<long long>(values.size());
    const long long position = found == values.end() ? 0 : found - values.begin();
    const long long index = ((position + step) % count + count) % count;
    return values[static_cast<size_t>(index)];
}

}  // namespace kx
