// The row orders the settings lists sort by, beside the call windows' own
// (lumvex/views/ListCtrlSortCompare.h).
//
// - CListCtrlSortStringCollateNoCase: texts by the locale's collation,
//   without regard to letter case ("alpha" equals "ALPHA").
// - CListCtrlSortUintBase10: the unsigned decimal number the text starts
//   with ("050 m" before "100 m"); a text without one counts as 0.
// - CListCtrlSortByValue: rows by a number taken from each row's item data
//   (a place's latitude), not from the texts shown.
//
// Invariants: every order is stable and answers 0 for rows it cannot tell
// apart, so equal rows keep their order.
#pragma once

#include "platform/ui/ListCtrlSort.h"

#include <cstdint>
#include <functional>

class CListCtrlSortStringCollateNoCase : public platform::ui::CListCtrlSort {
public:
    int Compare(const std::string& a, const std::string& b, int mode = 0) const override;
};

class CListCtrlSortUintBase10 : public platform::ui::CListCtrlSort {
public:
    int Compare(const std::string& a, const std::string& b, int mode = 0) const override;
    // The leading unsigned decimal number of the text (saturated).
    static unsigned long long LeadingNumber(const std::string& text);
};

class CListCtrlSortByValue {
public:
    using ValueOf = std::function<double(std::intptr_t itemData)>;
    explicit CListCtrlSortByValue(ValueOf valueOf) : m_valueOf(std::move(valueOf)) {}
    // Sorts the rows and shows the arrow on the column; false for a column
    // outside the list.
    bool Sort(platform::ui::CListCtrl& list, int column, bool ascending) const;

private:
    ValueOf m_valueOf;
};
