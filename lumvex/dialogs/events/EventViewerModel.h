// What the event viewer does, without a window: its rows mirror the event
// history (the keeper logs each raised event; this model only listens), it
// raises and withdraws the main window's alarm requests for emergencies
// awaiting acknowledgement, keeps at most one info window per event, places
// new info windows and acknowledges from the list or from a window.
//
// Invariants:
// - Row i shows the history's entry i; rows go from the top exactly when the
//   history trims its oldest entries.
// - Each info window keeps its own copy of its event, so a window outlives
//   its history entry safely; once the entry is trimmed the window is
//   detached (no history index) and acknowledging it still withdraws its
//   alarm request.
// - Every alarm request added (AlarmRequest(true)) is withdrawn once: on
//   acknowledgement, or when the list is cleared while its window still
//   awaits acknowledgement.
// - The model never logs an event itself.
#pragma once

#include "drevant/facade/events/EventKeeper.h"
#include "platform/dispatch/Dispatcher.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class COrbelEventHistory;

namespace lumvex::events {

// A rectangle in screen pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// Where the n-th open info window (n counted from 1) of `size` goes: 20 × n
// pixels right of and below the main window's top-left corner, wrapped
// within the room the screen leaves; with no room, at the corner itself,
// kept on the screen.
ScreenRect PlaceInfoWindow(int n, const ScreenRect& mainWindow, int width, int height, const ScreenRect& screen);

// One open info window's state.
class CEventInfoState {
public:
    explicit CEventInfoState(const COrbelEvent& event, const COrbelEvent* entry);

    const COrbelEvent& Event() const { return *m_copy; }
    // The history entry shown; null once the history dropped it.
    const COrbelEvent* Entry() const { return m_entry; }
    bool AwaitsAcknowledgement() const;
    bool CanLocate() const;
    std::string Title(const std::string& applicationName) const;

private:
    friend class CEventViewerModel;
    void Refresh(const COrbelEvent& event) { m_copy = event.Clone(); }

    std::unique_ptr<COrbelEvent> m_copy;
    const COrbelEvent* m_entry;
};

// What the model asks of the world: the main window's alarm requests, the
// relay, and the window that shows it (all optional to the view).
class IEventViewerOutput {
public:
    virtual ~IEventViewerOutput() = default;
    // 0x81F8 (true) or 0x81F9 (false) to the main window.
    virtual void AlarmRequest(bool on) = 0;
    // Sent through the relay: 0x8161, 0x8193, 0x8194, 0x81FA.
    virtual void SendThroughRelay(platform::AppMessage message) = 0;

    virtual void RowsReset() {}
    virtual void RowAppended(int /*row*/) {}
    virtual void RowsRemovedFromTop(int /*count*/) {}
    virtual void RowChanged(int /*row*/) {}
    virtual void SelectionChanged(int /*row*/) {}
    virtual void InfoWindowOpened(CEventInfoState& /*window*/) {}
    virtual void InfoWindowRaised(CEventInfoState& /*window*/) {}
    virtual void InfoWindowChanged(CEventInfoState& /*window*/) {}
    virtual void InfoWindowClosing(CEventInfoState& /*window*/) {}
};

class CEventViewerModel final : public drevant::events::IEventLogListener {
public:
    static constexpr int kColumnCount = 7;
    static const std::array<const char*, kColumnCount> kColumnTitles;
    static const std::array<int, kColumnCount> kColumnWidths;

    // Registers with the keeper (removed again on destruction).
    CEventViewerModel(drevant::events::CEventKeeper& keeper, IEventViewerOutput& output);
    ~CEventViewerModel() override;
    CEventViewerModel(const CEventViewerModel&) = delete;
    CEventViewerModel& operator=(const CEventViewerModel&) = delete;

    // 0x8160: rebuild from the history (null: no history yet).
    void NewList(COrbelEventHistory* history);
    // 0x8161: clear the list, then the document's history.
    void OnHistoryCleared();

    // From the keeper.
    void EventAppended(COrbelEvent& event, int index) override;
    void EventCompleted(COrbelEvent& event, int index) override;

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    std::array<std::string, kColumnCount> RowTexts(int row) const;
    int RowIcon(int row) const;

    void Select(int row);
    int Selected() const { return m_selected; }
    bool CanAcknowledge() const { return m_canAcknowledge; }
    bool CanShowMoreInfo() const { return m_selected >= 0; }

    void Acknowledge();
    void MoreInfo();
    // False (and nothing cleared) while an emergency awaits acknowledgement.
    bool ClearHistoryAllowed() const;
    // Asks the relay to clear (0x8161); the handler clears list and history.
    void RequestClearHistory();

    // The info windows, oldest first.
    const std::vector<std::unique_ptr<CEventInfoState>>& InfoWindows() const { return m_windows; }
    CEventInfoState* FindInfoWindow(const COrbelEvent* entry) const;
    void InfoAcknowledge(CEventInfoState& window);
    // False while the window's emergency awaits acknowledgement (it stays).
    bool CloseInfoWindow(CEventInfoState& window);
    // Marks the event's place on the map; the message box text to show when
    // it does, else nothing.
    std::optional<std::string> InfoLocation(CEventInfoState& window);

    // Rows and headings as the export writes them.
    std::vector<std::vector<std::string>> ExportRows() const;

    static constexpr const char* kClearRefused =
        "The Event History cannot be cleared until all emergency events are acknowledged.";
    static constexpr const char* kClearQuestion = "Are you sure you wish to clear the event history?";
    static constexpr const char* kCloseRefused = "The emergency must be acknowledged to close this event window.";
    static constexpr const char* kExportFileName = "Event History.txt";

private:
    COrbelEventHistory* History() const;
    void ClearList();
    void NewItem(COrbelEvent& event);
    void DropTopRows(int count);
    void TouchItem(int row, const COrbelEvent& event, bool skipInfoWindow);
    void OpenInfoWindow(const COrbelEvent& event);
    void SetSelection(int row);
    void RemoveWindow(CEventInfoState& window);
    void SendRelay(std::uint32_t id);

    drevant::events::CEventKeeper& m_keeper;
    IEventViewerOutput& m_output;
    COrbelEventHistory* m_history = nullptr;
    std::vector<const COrbelEvent*> m_rows;
    std::vector<std::unique_ptr<CEventInfoState>> m_windows;
    int m_selected = -1;
    bool m_canAcknowledge = false;
};

}  // namespace lumvex::events
