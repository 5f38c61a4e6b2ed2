#pragma once

// Bounds on the waits of the thread tests: a broken primitive fails its test
// instead of hanging the run, and a right one never runs into them.

#include <chrono>

namespace thread_tests {

// Long enough never to pass on a loaded machine when the test is right.
inline constexpr std::chrono::seconds kGenerous{10};

}  // namespace thread_tests
