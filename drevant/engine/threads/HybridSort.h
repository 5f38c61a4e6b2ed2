// The sort the engine uses to put call requests (and queued items) highest
// key first: a quicksort with the median of three as pivot that leaves
// ranges of ten or fewer entries alone, then one straight insertion pass
// over the whole range, which finishes those short ranges cheaply. Equal
// keys keep no particular order.
//
// `higher(a, b)` says whether a belongs before b; it must be a strict weak
// order (never true for equal keys).
#pragma once

#include <cstddef>
#include <utility>

namespace drevant {

constexpr std::ptrdiff_t kInsertionSortCutoff = 10;

namespace detail {

// Hoare partitioning around the median of the first, middle and last
// entries; ranges are index pairs [lo, hi], both inclusive.
template <class It, class Higher>
void QuickSortLongRanges(It a, std::ptrdiff_t lo, std::ptrdiff_t hi, Higher& higher)
{
    while (hi - lo + 1 > kInsertionSortCutoff) {
        const std::ptrdiff_t mid = lo + (hi - lo) / 2;
        if (higher(a[mid], a[lo])) std::swap(a[mid], a[lo]);
        if (higher(a[hi], a[lo])) std::swap(a[hi], a[lo]);
        if (higher(a[hi], a[mid])) std::swap(a[hi], a[mid]);
        const auto pivot = a[mid];
        std::ptrdiff_t i = lo - 1;
        std::ptrdiff_t j = hi + 1;
        for (;;) {
            do ++i; while (higher(a[i], pivot));
            do --j; while (higher(pivot, a[j]));
            if (i >= j) break;
            std::swap(a[i], a[j]);
        }
        // [lo, j] and [j + 1, hi] are both shorter than [lo, hi]. Recurse
        // into the shorter, loop over the longer.
        if (j - lo < hi - j) {
            QuickSortLongRanges(a, lo, j, higher);
            lo = j + 1;
        } else {
            QuickSortLongRanges(a, j + 1, hi, higher);
            hi = j;
        }
    }
}

}  // namespace detail

template <class It, class Higher>
void InsertionSortHighestFirst(It first, It last, Higher higher)
{
    if (first == last) return;
    for (It i = first + 1; i != last; ++i) {
        auto moving = std::move(*i);
        It j = i;
        while (j != first && higher(moving, *(j - 1))) {
            *j = std::move(*(j - 1));
            --j;
        }
        *j = std::move(moving);
    }
}

template <class It, class Higher>
void SortHighestFirst(It first, It last, Higher higher)
{
    if (last - first > 1)
        detail::QuickSortLongRanges(first, 0, (last - first) - 1, higher);
    InsertionSortHighestFirst(first, last, higher);
}

}  // namespace drevant
