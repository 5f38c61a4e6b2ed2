// What the parameter tests share: the message a check is handed, so that a
// test sees whether the check wrote one or left it as it was.
#pragma once

namespace parameter_test {

inline constexpr const char* kUntouched = "untouched";

}  // namespace parameter_test
