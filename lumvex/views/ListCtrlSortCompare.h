// The three orders the call windows sort their columns by: text, integer
// and date-time.
//
// Invariants: each comparison answers negative, 0 or positive for before,
// equal and after in ascending order, and 0 for texts that are equal in its
// order, so that sorting with it is well defined.
// - Text: byte by byte, case-sensitive ("10" before "9").
// - Integer: as strtol with base 0 reads the text (a leading 0x hex, a
//   leading 0 octal, no number at all 0).
// - Date-time: as COleDateTime::ParseDateTime reads the text; texts it
//   cannot read come before every date-time and are equal among themselves.
#pragma once

#include "platform/ui/ListCtrlSort.h"

class CListCtrlSortString : public platform::ui::CListCtrlSort {
public:
    int Compare(const std::string& a, const std::string& b, int mode = 0) const override;
};

class CListCtrlSortInt : public platform::ui::CListCtrlSort {
public:
    int Compare(const std::string& a, const std::string& b, int mode = 0) const override;
};

class CListCtrlSortDate : public platform::ui::CListCtrlSort {
public:
    int Compare(const std::string& a, const std::string& b, int mode = 0) const override;
};
