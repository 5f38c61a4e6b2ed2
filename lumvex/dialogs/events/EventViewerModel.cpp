/*
 * Keeps a list of event rows and a set of info windows in step with the event history, and tells
 * an output interface what to show. The keeper's callbacks and the rebuild both end in NewItem,
 * which adds the row and, for an event that needs attention, selects it and opens its window. Rows
 * and windows point at the history's own entries, so an event is matched by address and a row
 * number doubles as a history index. The selection is shared state: Acknowledge and MoreInfo act
 * on it, so callers set it first. The list must therefore be emptied before the history is.
 */
#include "lumvex/dialogs/events/EventViewerModel.h"

#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/map/MapPayloads.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace lumvex::events {

namespace {

// Pixels between successive info windows, so that each title bar stays visible in the cascade.
constexpr int kInfoWindowStep = 20;
// The locale's own date followed by its time, in strftime notation.
constexpr const char* kTimeFormat = "%x %X";

const COrbelEmergencyEvent* AsEmergency(const COrbelEvent& event)
{
    return dynamic_cast<const COrbelEmergencyEvent*>(&event);
}

// True just for an emergency not yet acknowledged; an event of another kind gives false, since the
// cast yields null.
bool AwaitsAck(const COrbelEvent& event)
{
    const COrbelEmergencyEvent* emergency = AsEmergency(event);
    return emergency != nullptr && !emergency->IsEmergencyAcknowledged();
}

// The offset along one axis: 20 × n wrapped within the room; none without room.
int Offset(int n, int room)
{
    // With a room of 500, window 3 is offset by 60 and window 26 by 520 % 500 = 20, so the cascade
    // starts again. Testing the room first also avoids a division by zero.
    return room > 0 ? (kInfoWindowStep * n) % room : 0;
}

int KeepWithin(int position, int size, int start, int extent)
{
    // The start is applied last and so wins when the window is larger than the screen: position
    // 900, size 400, extent 1000 gives 600, but size 1200 gives 0, which keeps the top-left corner
    // in view.
    return std::max(start, std::min(position, start + extent - size));
}

}  // namespace

ScreenRect PlaceInfoWindow(int n, const ScreenRect& mainWindow, int width, int height, const ScreenRect& screen)
{
    ScreenRect placed {mainWindow.x + Offset(n, screen.width - width - mainWindow.x),
                       mainWindow.y + Offset(n, screen.height - height - mainWindow.y), width, height};
    placed.x = KeepWithin(placed.x, width, screen.x, screen.width);
    placed.y = KeepWithin(placed.y, height, screen.y, screen.height);
    return placed;
}

// The clone is what the window shows; the entry pointer ties the window to its row and is set to
// null by DropTopRows.
CEventInfoState::CEventInfoState(const COrbelEvent& event, const COrbelEvent* entry)
    : m_copy(event.Clone()), m_entry(entry)
{
}

bool CEventInfoState::AwaitsAcknowledgement() const
{
    return AwaitsAck(*m_copy);
}

// Asks the window's copy, so the answer still holds after the history has dropped the entry.
bool CEventInfoState::CanLocate() const
{
    const auto* fix = dynamic_cast<const COrbelEventFix*>(m_copy.get());
    return fix != nullptr && fix->IsFixValid();
}

std::string CEventInfoState::Title(const std::string& applicationName) const
{
    return applicationName + " " + m_copy->GetCategoryDescription() + " Event";
}

const std::array<const char*, CEventViewerModel::kColumnCount> CEventViewerModel::kColumnTitles = {
    "Category", "Type", "Source", "More Info", "Raised @", "Received @", "Acknowledged @"};
const std::array<int, CEventViewerModel::kColumnCount> CEventViewerModel::kColumnWidths = {75, 85, 75, 90, 63, 63, 100};

CEventViewerModel::CEventViewerModel(drevant::events::CEventKeeper& keeper, IEventViewerOutput& output)
    : m_keeper(keeper), m_output(output)
{
    // The keeper is given a plain pointer to this model, so it must outlive the model for the
    // destructor to unregister it.
    m_keeper.AddListener(this);
}

CEventViewerModel::~CEventViewerModel()
{
    m_keeper.RemoveListener(this);
}

COrbelEventHistory* CEventViewerModel::History() const
{
    // The history given to NewList comes first; until there is one, the keeper's current history
    // is used.
    return m_history != nullptr ? m_history : m_keeper.GetHistory();
}

void CEventViewerModel::NewList(COrbelEventHistory* history)
{
    m_history = history;
    ClearList();
    if (m_history == nullptr) return;
    // Stored events take the same path as live ones, so a rebuild reopens the windows of
    // unacknowledged emergencies and raises again the alarm requests that ClearList has just
    // withdrawn.
    for (int i = 0; i < m_history->GetCount(); ++i) NewItem(*m_history->GetEvent(i));
}

void CEventViewerModel::OnHistoryCleared()
{
    // The rows and the windows' entries point into the history, so they have to go before the
    // events they point at.
    ClearList();
    if (COrbelEventHistory* history = History()) history->ClearHistory();
}

void CEventViewerModel::ClearList()
{
    m_rows.clear();
    m_output.RowsReset();
    // The rows are already gone here, so the old selection would name a row that no longer exists.
    SetSelection(-1);
    while (!m_windows.empty()) {
        CEventInfoState& window = *m_windows.back();
        // An awaiting window still has an alarm request outstanding. Withdrawing it here keeps
        // raised and withdrawn requests in balance, because the window is closed without being
        // acknowledged.
        if (window.AwaitsAcknowledgement()) m_output.AlarmRequest(false);
        m_output.InfoWindowClosing(window);
        m_windows.pop_back();
    }
    m_output.SendThroughRelay(platform::MakeMessage<platform::WM_APP_HIDE_SPOT_SYMBOL>());
}

void CEventViewerModel::EventAppended(COrbelEvent& event, int index)
{
    if (m_history == nullptr) m_history = m_keeper.GetHistory();
    // The history has already trimmed what it no longer holds: drop as many
    // rows from the top so that the new row lands at `index`.
    DropTopRows(RowCount() - index);
    NewItem(event);
}

void CEventViewerModel::EventCompleted(COrbelEvent& event, int index)
{
    TouchItem(index, event, false);
}

void CEventViewerModel::DropTopRows(int count)
{
    count = std::min(count, RowCount());
    if (count <= 0) return;
    for (int i = 0; i < count; ++i) {
        for (auto& window : m_windows) {
            // Compares addresses and never follows them, because the history has already let these
            // entries go. It must run before the erase, which discards the addresses needed for
            // the match.
            if (window->m_entry == m_rows[i]) window->m_entry = nullptr;
        }
    }
    m_rows.erase(m_rows.begin(), m_rows.begin() + count);
    m_output.RowsRemovedFromTop(count);
    // The selection follows its event: after dropping 2 rows, selected row 5 becomes 3, while row
    // 1 has gone and leaves nothing selected.
    if (m_selected >= 0) SetSelection(m_selected >= count ? m_selected - count : -1);
}

// An acknowledged emergency gets a row and nothing more. An unacknowledged one raises an alarm
// request and opens its window; for other events the event itself decides whether a window opens.
void CEventViewerModel::NewItem(COrbelEvent& event)
{
    m_rows.push_back(&event);
    const int row = RowCount() - 1;
    m_output.RowAppended(row);
    if (AsEmergency(event) != nullptr) {
        if (!AwaitsAck(event)) return;
        m_output.AlarmRequest(true);
    } else if (!event.ShouldMoreInfoBeInitiallyDisplayed()) {
        return;
    }
    // MoreInfo works on the selection, so the new row has to be selected first.
    SetSelection(row);
    MoreInfo();
}

void CEventViewerModel::TouchItem(int row, const COrbelEvent& event, bool skipInfoWindow)
{
    // Also catches the negative index that GetEventIndex can give for an event no longer held.
    if (row < 0 || row >= RowCount()) return;
    m_output.RowChanged(row);
    // Selecting the same row again recomputes whether it can be acknowledged and has the output
    // update itself.
    if (row == m_selected) SetSelection(row);
    if (skipInfoWindow) return;
    if (CEventInfoState* window = FindInfoWindow(m_rows[row])) {
        window->Refresh(event);
        m_output.InfoWindowChanged(*window);
    }
}

std::array<std::string, CEventViewerModel::kColumnCount> CEventViewerModel::RowTexts(int row) const
{
    std::array<std::string, kColumnCount> texts;
    // A row out of range gives seven empty strings, so a caller need not check first.
    if (row < 0 || row >= RowCount()) return texts;
    const COrbelEvent& event = *m_rows[row];
    texts[0] = event.GetCategoryDescription();
    texts[1] = event.GetShortDescription();
    texts[2] = event.GetSource();
    texts[3] = event.GetMoreInfoText();
    texts[4] = event.GetEventData().GetEventRaisedLocal().Format(kTimeFormat);
    texts[5] = event.GetEventData().GetEventReceivedLocal().Format(kTimeFormat);
    if (const COrbelEmergencyEvent* emergency = AsEmergency(event)) {
        texts[6] = emergency->IsEmergencyAcknowledged() ? emergency->GetAcknowledgeTime().Format(kTimeFormat)
                                                        : "Not Ack'ed";
    } else {
        texts[6] = "n/a";
    }
    return texts;
}

int CEventViewerModel::RowIcon(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[row]->GetIcon() : -1;
}

void CEventViewerModel::Select(int row)
{
    SetSelection(row >= 0 && row < RowCount() ? row : -1);
}

void CEventViewerModel::SetSelection(int row)
{
    m_selected = row;
    COrbelEventHistory* history = History();
    // Worked out once here and kept, so whatever changes the event's state must select again or,
    // as Acknowledge does, reset the flag.
    m_canAcknowledge = row >= 0 && history != nullptr && history->DoesEventRequireAck(row);
    m_output.SelectionChanged(row);
}

void CEventViewerModel::Acknowledge()
{
    COrbelEventHistory* history = History();
    if (m_selected < 0 || history == nullptr) return;
    COrbelEvent* event = nullptr;
    const COleDateTime time = history->AcknowledgeEvent(m_selected, event);
    // When the history refuses, nothing has changed, so the alarm request must stay in place.
    if (time.GetStatus() != COleDateTime::valid || event == nullptr) return;
    m_output.RowChanged(m_selected);
    // Cleared before SelectionChanged, so that an output asking CanAcknowledge during the call
    // gets the new answer.
    m_canAcknowledge = false;
    m_output.SelectionChanged(m_selected);
    m_output.AlarmRequest(false);
    if (CEventInfoState* window = FindInfoWindow(event)) {
        // The window's copy dates from before the acknowledgement; without a fresh one
        // CloseInfoWindow would go on refusing.
        window->Refresh(*event);
        m_output.InfoWindowChanged(*window);
    }
}

CEventInfoState* CEventViewerModel::FindInfoWindow(const COrbelEvent* entry) const
{
    // Detached windows have a null entry, so a null search would otherwise find one of them.
    if (entry == nullptr) return nullptr;
    for (const auto& window : m_windows) {
        if (window->m_entry == entry) return window.get();
    }
    return nullptr;
}

void CEventViewerModel::MoreInfo()
{
    if (m_selected < 0 || m_selected >= RowCount()) return;
    const COrbelEvent* entry = m_rows[m_selected];
    if (CEventInfoState* window = FindInfoWindow(entry)) {
        m_output.InfoWindowRaised(*window);
        return;
    }
    OpenInfoWindow(*entry);
}

void CEventViewerModel::OpenInfoWindow(const COrbelEvent& event)
{
    // Each state is allocated separately, so references to open windows stay valid when the vector
    // grows.
    m_windows.push_back(std::make_unique<CEventInfoState>(event, &event));
    CEventInfoState& window = *m_windows.back();
    m_output.InfoWindowOpened(window);
    // A driver's message counts as read once shown: its row is refreshed.
    if (event.TouchHistoryOnDisplay()) {
        // The window's copy was taken a moment ago, so just the row is refreshed and the window is
        // skipped.
        if (COrbelEventHistory* history = History()) TouchItem(history->GetEventIndex(&event), event, true);
    }
}

void CEventViewerModel::InfoAcknowledge(CEventInfoState& window)
{
    if (window.m_entry != nullptr) {
        COrbelEventHistory* history = History();
        const int index = history != nullptr ? history->GetEventIndex(window.m_entry) : -1;
        if (index < 0) return;
        // Acknowledge takes its event from the selection, so the list's selection moves to this
        // window's event.
        SetSelection(index);
        Acknowledge();
        return;
    }
    // The history no longer holds the event: acknowledge the window's copy so
    // that it can close, and withdraw its alarm request.
    if (!window.AwaitsAcknowledgement()) return;
    auto copy = window.m_copy->Clone();
    // The cast to a reference cannot fail: AwaitsAcknowledgement has just shown that the copy is
    // an emergency, and a clone has the same type.
    dynamic_cast<COrbelEmergencyEvent&>(*copy).Acknowledge(COleDateTime::GetCurrentTime());
    window.m_copy = std::move(copy);
    m_output.AlarmRequest(false);
    m_output.InfoWindowChanged(window);
}

// After true the state has been destroyed, so the caller must not use its reference again. Closing
// the last window also removes the mark from the map.
bool CEventViewerModel::CloseInfoWindow(CEventInfoState& window)
{
    if (window.AwaitsAcknowledgement()) return false;
    RemoveWindow(window);
    if (m_windows.empty()) m_output.SendThroughRelay(platform::MakeMessage<platform::WM_APP_HIDE_SPOT_SYMBOL>());
    return true;
}

void CEventViewerModel::RemoveWindow(CEventInfoState& window)
{
    auto found = std::find_if(m_windows.begin(), m_windows.end(), [&](const auto& w) { return w.get() == &window; });
    if (found == m_windows.end()) return;
    // The output is told while the state still exists, because the erase destroys it.
    m_output.InfoWindowClosing(window);
    m_windows.erase(found);
}

// Needs the live history entry, so a detached window gives nothing. On success it selects the
// event's row, sets the mark and then brings up the map.
std::optional<std::string> CEventViewerModel::InfoLocation(CEventInfoState& window)
{
    COrbelEventHistory* history = History();
    if (window.m_entry == nullptr || history == nullptr) return std::nullopt;
    const int index = history->GetEventIndex(window.m_entry);
    const auto* fix = dynamic_cast<const COrbelEventFix*>(window.m_entry);
    if (index < 0 || fix == nullptr) return std::nullopt;
    SetSelection(index);
    std::string category = window.m_entry->GetCategoryDescription();
    std::transform(category.begin(), category.end(), category.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const CVehiclePos position = fix->GetPositionAtEvent();
    m_output.SendThroughRelay(platform::MakeMessage<platform::WM_APP_SET_SPOT_SYMBOL>(
        platform::GeoPoint {position.GetLongitude(), position.GetLatitude()}));
    m_output.SendThroughRelay(platform::MakeMessage<platform::WM_APP_SHOW_MAIN_MAP>());
    return "The location where the " + category +
           " occurred will be marked 'X'.\nClosing all event windows will clear the mark.";
}

bool CEventViewerModel::ClearHistoryAllowed() const
{
    COrbelEventHistory* history = History();
    // No history counts as nothing to acknowledge, so clearing is allowed.
    return history == nullptr || !history->DoAnyEventsRequireAck();
}

void CEventViewerModel::RequestClearHistory()
{
    if (ClearHistoryAllowed())
        m_output.SendThroughRelay(platform::MakeMessage<platform::WM_APP_EVENT_HISTORY_CLEARED>());
}

std::vector<std::vector<std::string>> CEventViewerModel::ExportRows() const
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < RowCount(); ++i) {
        const auto texts = RowTexts(i);
        rows.emplace_back(texts.begin(), texts.end());
    }
    return rows;
}

void CEventViewerModel::SendRelay(std::uint32_t id)
{
    platform::AppMessage message;
    message.id = id;
    m_output.SendThroughRelay(std::move(message));
}

}  // namespace lumvex::events
