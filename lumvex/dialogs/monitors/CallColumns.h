// The columns of the call monitor windows: the call request lists (queue and
// history) and the call notification lists (queue and history) show the
// same columns, each with its title, width, alignment, the text of an item
// and the order it sorts in.
//
// Invariants:
// - Column 0 is always "No.", the row's number, which the caller supplies
//   (a position in the queue or the history's running number).
// - Texts are Windows-1252 bytes, as the list control takes them.
// - A notification whose request is missing or empty is an unidentified
//   incoming call: "Unknown Incoming Call" and "Unknown".
#pragma once

#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ListCtrlSort.h"

#include <span>
#include <string>
#include <vector>

namespace monitors {

enum class SortKind { Text, Integer, DateTime };

struct CallColumn {
    const char* title;
    int width;
    int format;  // LVCFMT_LEFT or LVCFMT_RIGHT
    SortKind sort;
};

using RowTexts = std::vector<std::string>;

// The comparison a column sorts with.
const platform::ui::CListCtrlSort& ComparisonFor(SortKind kind);

// Inserts the columns into an empty list.
void InsertColumns(platform::ui::CListCtrl& list, std::span<const CallColumn> columns);

struct RequestColumns {
    // The queue window's "No." is wider than the history's.
    static std::span<const CallColumn> Queue();
    static std::span<const CallColumn> History();
    static RowTexts Texts(int number, const CCallRequest& request);
};

struct NotificationColumns {
    static std::span<const CallColumn> Queue();
    static std::span<const CallColumn> History();
    static RowTexts Texts(int number, const CCallNotification& notification);

    static constexpr const char* kUnknownUnit = "Unknown Incoming Call";
    static constexpr const char* kUnknownNumber = "Unknown";
    static constexpr const char* kNoConnect = "No Connect";
};

}  // namespace monitors
