// Heap sort of a key array carrying two companion arrays along.
#pragma once

#include <span>

namespace ringfocus {

// Sorts ra into ascending order in place and applies the same moves to rb and rc, so that
// every rb[k] and rc[k] stays beside the key it had on entry. Not stable: equal keys may come
// out with their companions in another order. The companions are moved, never compared.
//
// n is ra.size(); rb and rc must be at least that long. For n < 2, or shorter companions,
// the routine returns at once and moves nothing.
void sort_with_companions(std::span<float> ra, std::span<float> rb, std::span<float> rc);

} // namespace ringfocus
