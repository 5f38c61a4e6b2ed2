#include "drevant/engine/threads/HybridSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace drevant {
namespace {

// The quicksort-and-insertion path (more than ten entries) and the insertion
// pass alone give the same order as a reference sort, equal keys included.
TEST(HybridSort, HighestFirstForEverySizeAndSpread)
{
    std::mt19937 random(11);
    const auto higher = [](int a, int b) { return a > b; };
    for (int size : {0, 1, 2, 10, 11, 12, 57, 300}) {
        for (int spread : {1, 3, 1000}) {
            std::vector<int> values(size);
            for (int& v : values)
                v = static_cast<int>(random() % spread);
            std::vector<int> expected = values;
            std::sort(expected.begin(), expected.end(), std::greater<>());

            std::vector<int> hybrid = values;
            SortHighestFirst(hybrid.begin(), hybrid.end(), higher);
            EXPECT_EQ(hybrid, expected) << "size " << size << " spread " << spread;

            std::vector<int> insertion = values;
            InsertionSortHighestFirst(insertion.begin(), insertion.end(), higher);
            EXPECT_EQ(insertion, expected) << "size " << size << " spread " << spread;
        }
    }
}

}  // namespace
}  // namespace drevant
