/*
 * Orders list rows in two ways: the text classes compare one pair of cells and return a sign,
 * while the by-value class computes a number per row and reorders the whole list itself.
 */
#include "lumvex/dialogs/settings/SettingsListSorts.h"

#include "platform/ui/QtText.h"

#include <QCollator>

#include <algorithm>
#include <cctype>
#include <limits>
#include <numeric>
#include <vector>

namespace {

template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CListCtrlSortStringCollateNoCase::Compare(const std::string& a, const std::string& b, int) const
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return Order(collator.compare(platform::ui::ToQt(a), platform::ui::ToQt(b)), 0);
}

unsigned long long CListCtrlSortUintBase10::LeadingNumber(const std::string& text)
{
    constexpr unsigned long long kMax = std::numeric_limits<unsigned long long>::max();
    unsigned long long value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying, so the value sticks at the maximum instead of wrapping. "050
        // m" runs 0, 5, 50 and stops at the space.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

int CListCtrlSortUintBase10::Compare(const std::string& a, const std::string& b, int) const
{
    return Order(LeadingNumber(a), LeadingNumber(b));
}

bool CListCtrlSortByValue::Sort(platform::ui::CListCtrl& list, int column, bool ascending) const
{
    if (column < 0 || column >= list.GetColumnCount()) return false;
    std::vector<double> values;
    for (int item = 0; item < list.GetItemCount(); ++item) values.push_back(m_valueOf(list.GetItemData(item)));
    std::vector<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts old row indexes: values 3, 1, 2 ascending give 1, 2, 0. Descending swaps the operands
    // rather than reversing the result, so equal rows keep their order both ways.
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        return ascending ? values[left] < values[right] : values[right] < values[left];
    });
    list.SetSortArrow(column, ascending);
    return list.ReorderItems(order);
}
