// printf-style formatting into a std::string, for the records' debug and
// export texts (which the system writes with printf formats).
#pragma once

#include <string>

std::string FormatMessageText(const char* format, ...) __attribute__((format(printf, 1, 2)));
