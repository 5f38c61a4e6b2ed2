/*
 * Defines the columns of the call request and call notification lists and produces the text of
 * their rows. Each kind has a queue and a history layout, the second copied from the first with
 * one value changed. A list is set up by passing a layout to InsertColumns, its rows come from
 * Texts, and ComparisonFor turns a column's sort kind into the object that compares its cells. The
 * texts must stay in the same order as the columns, since only position links them.
 */
#include "lumvex/dialogs/monitors/CallColumns.h"

#include "comms/messages/OrbelGlobals.h"
#include "lumvex/views/ListCtrlSortCompare.h"

#include <array>

namespace monitors {

using platform::ui::LVCFMT_LEFT;
using platform::ui::LVCFMT_RIGHT;

namespace {

// The request columns; only "No."'s width differs between queue and history.
// Widths fit the texts in the Qt font (a date-time, a telephone number, a
// header with its sort arrow); a saved layout replaces them.
constexpr std::array<CallColumn, 6> kRequestQueue {{
    {"No.", 40, LVCFMT_LEFT, SortKind::Integer},
    {"Unit", 75, LVCFMT_LEFT, SortKind::Text},
    {"Scheduled@", 142, LVCFMT_LEFT, SortKind::DateTime},
    {"Phone No.", 95, LVCFMT_LEFT, SortKind::Text},
    {"Tries", 75, LVCFMT_RIGHT, SortKind::Integer},
    {"Priority", 55, LVCFMT_RIGHT, SortKind::Integer},
}};

// Copying the queue layout at compile time means that a change to a title, format or sort kind
// there reaches the history as well.
constexpr std::array<CallColumn, 6> kRequestHistory = [] {
    auto columns = kRequestQueue;
    columns[0].width = 38;
    return columns;
}();

// The queue window sorts "Msg-RX" as text; the history window as integers.
constexpr std::array<CallColumn, 8> kNotificationQueue {{
    {"No.", 38, LVCFMT_LEFT, SortKind::Integer},
    {"Unit", 150, LVCFMT_LEFT, SortKind::Text},
    {"Connect@", 142, LVCFMT_LEFT, SortKind::DateTime},
    {"Hangup@", 65, LVCFMT_LEFT, SortKind::DateTime},
    {"Completion State", 180, LVCFMT_LEFT, SortKind::Text},
    {"Phone No.", 95, LVCFMT_LEFT, SortKind::Text},
    {"Msg-RX", 50, LVCFMT_LEFT, SortKind::Text},
    {"Port", 45, LVCFMT_LEFT, SortKind::Text},
}};

// Index 6 is "Msg-RX"; inserting a column before it means changing this index too.
constexpr std::array<CallColumn, 8> kNotificationHistory = [] {
    auto columns = kNotificationQueue;
    columns[6].sort = SortKind::Integer;
    return columns;
}();

}  // namespace

// The comparison objects are static, so callers may keep the reference. Text also serves any value
// outside the enum.
const platform::ui::CListCtrlSort& ComparisonFor(SortKind kind)
{
    static const CListCtrlSortString text;
    static const CListCtrlSortInt integer;
    static const CListCtrlSortDate date;
    switch (kind) {
    case SortKind::Integer:
        return integer;
    case SortKind::DateTime:
        return date;
    case SortKind::Text:
        break;
    }
    return text;
}

// A column's place in the span becomes its index in the list.
void InsertColumns(platform::ui::CListCtrl& list, std::span<const CallColumn> columns)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        list.InsertColumn(static_cast<int>(i), columns[i].title, columns[i].format, columns[i].width);
}

// The spans point at constant arrays with static storage, so they remain valid after the call.
std::span<const CallColumn> RequestColumns::Queue() { return kRequestQueue; }
std::span<const CallColumn> RequestColumns::History() { return kRequestHistory; }

RowTexts RequestColumns::Texts(int number, const CCallRequest& request)
{
    const CCallPriority& priority = request.GetPriority();
    return {std::to_string(number),
            request.GetResourceName(),
            priority.GetScheduledTime().Format("%x %X"),
            request.GetDataPhoneNumber(),
            std::to_string(static_cast<int>(request.GetCompletedTriesCount() & 0xFF)),
            std::to_string(priority.GetLevel())};
}

std::span<const CallColumn> NotificationColumns::Queue() { return kNotificationQueue; }
std::span<const CallColumn> NotificationColumns::History() { return kNotificationHistory; }

RowTexts NotificationColumns::Texts(int number, const CCallNotification& notification)
{
    const CCallRequest* request = notification.GetRequest();
    // A notification may have no request, or one not yet initialised; the unit and phone number
    // then show fixed placeholder texts, and the pointer is not followed.
    const bool known = request != nullptr && request->IsInitialised();
    const COleDateTime& connect = notification.GetConnectTime();
    return {std::to_string(number),
            known ? request->GetResourceName() : kUnknownUnit,
            connect.GetStatus() == COleDateTime::valid ? connect.Format("%x %X") : kNoConnect,
            notification.GetHangupTime().Format("%X"),
            NOrbelGlobals::GetCallCompletionString(notification.GetCompletionState()),
            known ? request->GetDataPhoneNumber() : kUnknownNumber,
            std::to_string(notification.GetReceivedGoodMsgCount()),
            notification.GetUsedCommPortString()};
}

}  // namespace monitors
