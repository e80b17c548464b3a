// Heap sort with companions (sift-down heap sort, build phase then selection phase).
#include "ringfocus/numeric/sort.hpp"

#include <cstddef>

namespace ringfocus {

namespace {

// One key with its two companions; the record being sifted travels as a whole.
struct Record {
    float key;
    float b;
    float c;
};

} // namespace

// SORT3
void sort_with_companions(std::span<float> ra, std::span<float> rb, std::span<float> rc) {
    const std::size_t n = ra.size();
    if (n < 2 || rb.size() < n || rc.size() < n) return;

    // The heap uses 1-based positions, so that the children of position i are 2i and 2i + 1;
    // position p lives at array index p - 1.
    const auto load = [&](std::size_t p) { return Record{ra[p - 1], rb[p - 1], rc[p - 1]}; };
    const auto store = [&](std::size_t p, const Record &r) {
        ra[p - 1] = r.key;
        rb[p - 1] = r.b;
        rc[p - 1] = r.c;
    };

    std::size_t l = n / 2 + 1;
    std::size_t ir = n;
    for (;;) {
        Record t{};
        if (l > 1) {
            // Heap building: sift down the records l-1, l-2, ..., 1.
            --l;
            t = load(l);
        } else {
            // Selection: the largest key (position 1) goes to the end of the heap, and the
            // record it displaces is sifted down from the top.
            t = load(ir);
            store(ir, load(1));
            --ir;
            if (ir == 1) {
                store(1, t);
                return;
            }
        }

        // Sift t down from position l. Both comparisons are strict: of two equal children
        // the left one is taken, and a child equal to t is not moved up.
        std::size_t i = l;
        std::size_t j = 2 * l;
        while (j <= ir) {
            if (j < ir && ra[j - 1] < ra[j]) ++j;
            if (t.key < ra[j - 1]) {
                store(i, load(j));
                i = j;
                j = 2 * j;
            } else {
                j = ir + 1;
            }
        }
        store(i, t);
    }
}

} // namespace ringfocus
