/*
 * Compares two column texts as bytes, integers or date-times and returns -1, 0 or 1, keeping no
 * state between calls.
 */
#include "lumvex/views/ListCtrlSortCompare.h"

#include "platform/datetime/COleDateTime.h"

#include <cstdlib>
#include <optional>

namespace {

template <typename T>
int Order(const T& a, const T& b)
{
    // Only < is needed of T, and nothing can overflow, as a subtraction could for two far-apart
    // integers.
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::optional<COleDateTime> Parse(const std::string& text)
{
    COleDateTime value;
    if (!value.ParseDateTime(text) || value.GetStatus() != COleDateTime::valid) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

int CListCtrlSortString::Compare(const std::string& a, const std::string& b, int) const
{
    const int order = a.compare(b);  // char_traits<char> compares as unsigned bytes
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CListCtrlSortInt::Compare(const std::string& a, const std::string& b, int) const
{
    return Order(std::strtol(a.c_str(), nullptr, 0), std::strtol(b.c_str(), nullptr, 0));
}

int CListCtrlSortDate::Compare(const std::string& a, const std::string& b, int) const
{
    const auto first = Parse(a);
    const auto second = Parse(b);
    if (!first || !second) {
        // false sorts before true: an unreadable text against a readable one gives -1, two
        // unreadable ones give 0.
        return Order(first.has_value(), second.has_value());
    }
    return Order(first->m_dt, second->m_dt);
}
