/*
 * Checks lazy loading of a shared library against the real maths library and against names that do
 * not exist. The tests cover a function table that is filled once although it is loaded twice, the
 * error text of a failed open or lookup, and several threads loading through one object at the
 * same time.
 */
#include "platform/loader/LazyLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::CLazyFunctions;
using platform::CLazyLibrary;

// The C library's maths, present on every machine: cos and hypot.
#define MATHS_FUNCTIONS(X) X(cos) X(hypot)
struct MathsFunctions {
    MATHS_FUNCTIONS(KOVRA_LAZY_FUNCTION)
};

int g_fills = 0;

bool Fill(CLazyLibrary& library, MathsFunctions& table, std::string& error)
{
    ++g_fills;
    // The closing true completes the expression that the expanded resolve steps leave open.
    return MATHS_FUNCTIONS(KOVRA_LAZY_RESOLVE) true;
}

TEST(LazyLibraryTest, ATableIsFilledOnceWithTheLibrarysOwnFunctions)
{
    g_fills = 0;
    CLazyFunctions<MathsFunctions> maths("libm.so.6", &Fill);
    std::string error;
    ASSERT_TRUE(maths.Load(error)) << error;
    ASSERT_TRUE(maths.Load(error)) << error;
    EXPECT_EQ(g_fills, 1);
    EXPECT_DOUBLE_EQ(maths.Functions().cos(0.0), 1.0);
    EXPECT_DOUBLE_EQ(maths.Functions().hypot(3.0, 4.0), 5.0);
}

TEST(LazyLibraryTest, WhatCannotBeUsedIsAnErrorNamingItAndTheReason)
{
    struct Case {
        const char* soname;
        const char* function;
        const char* named;  // what the error must name
    };
    const Case cases[] = {
        {"libkovra-no-such-library.so.1", "cos", "the library libkovra-no-such-library.so.1 cannot be loaded ("},
        {"libm.so.6", "kovra_no_such_function", "the library libm.so.6 has no function kovra_no_such_function ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        CLazyLibrary library(c.soname);
        double (*function)(double) = nullptr;
        std::string error;
        EXPECT_FALSE(library.Resolve(c.function, function, error));
        EXPECT_EQ(function, nullptr);
        // Searching backwards from position 0 can match only at the start, so this checks a
        // prefix.
        EXPECT_EQ(error.rfind(c.named, 0), 0u) << error;
        // The prefix ends with an open bracket, so a lone closing bracket after it is not enough
        // to pass.
        EXPECT_GT(error.size(), std::string(c.named).size() + 1) << "the loader's reason is given";
    }
}

TEST(LazyLibraryTest, ThreadsLoadingAtOnceShareTheOneOpenAndItsOutcome)
{
    for (const char* soname : {"libm.so.6", "libkovra-no-such-library.so.1"}) {
        SCOPED_TRACE(soname);
        CLazyLibrary library(soname);
        // Each thread writes its own element, which ints allow without a lock; vector<bool> would
        // pack neighbours into shared storage. The -1 differs from both outcomes a thread can
        // store.
        std::vector<int> loaded(8, -1);
        std::vector<std::string> errors(loaded.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            threads.emplace_back([&, i] { loaded[i] = library.Load(errors[i]) ? 1 : 0; });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (std::size_t i = 1; i < loaded.size(); ++i) {
            EXPECT_EQ(loaded[i], loaded[0]);
            EXPECT_EQ(errors[i], errors[0]);
        }
    }
}

}  // namespace
