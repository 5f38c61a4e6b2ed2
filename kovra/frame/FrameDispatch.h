// The main frame's application window messages: which numbers it serves
// itself, which it hands to the user-interface facade, and which it passes
// on to the main map view or back to the back end.
//
// The frame serves the call and mail animations, the incoming driver
// message alert, the document-change fan-out (0x8180), unit and place
// selection on the map, the report progress window, the alarm, the track
// replay timer, the pane activity and the modem status window's visibility.
// The facade's numbers go through one table to IFacadeOperations; 0x820C
// and 0x820D go back onto the relay for the back end's handler window,
// whose answer the sender reads from its own parameters.
//
// Invariants:
// - Everything runs on the user-interface thread; nothing here waits for
//   another thread.
// - One progress window at most, from 0x81F2 to 0x81F1; the report
//   library's callback never points at a window that is gone.
// - The replay timer runs from 0x86F4 to 0x86F5, once however often played;
//   the extraction timer runs for the dispatch's life.
#pragma once

#include "kovra/frame/FacadeStandIn.h"
#include "kovra/frame/FrameAlarm.h"
#include "kovra/frame/FrameServices.h"
#include "lumvex/dialogs/progress/ProgressThread.h"

#include <QTimer>

#include <memory>

namespace kovra {

class CMainFrame;

class CFrameDispatch {
public:
    struct Periods {
        int replayMs = 130;
        int extractionMs = 60000;
        CFrameAlarm::Periods alarm {};
    };

    // The frame's modem status window shows on the visibility message.
    static constexpr int kShowHide = 0;

    CFrameDispatch(CMainFrame& frame, FrameServices services, Periods periods);
    CFrameDispatch(CMainFrame& frame, FrameServices services) : CFrameDispatch(frame, std::move(services), {}) {}
    ~CFrameDispatch();
    CFrameDispatch(const CFrameDispatch&) = delete;
    CFrameDispatch& operator=(const CFrameDispatch&) = delete;

    lumvex::IFacadeOperations& Facade() const { return *m_facade; }
    CFrameAlarm& Alarm() { return *m_alarm; }
    lumvex::CProgressThread* Progress() const { return m_progress.get(); }
    bool IsReplaying() const { return m_replayTimer.isActive(); }
    const QTimer& ExtractionTimer() const { return m_extractionTimer; }

    // Command 48074 and message 0x81FC: the map's bounds become a preset.
    void SaveCurrentMapAsPreset();
    void UpdateMailBox();
    void AlertIncomingDriverMessage();

    // The beeps after the incoming message sound.
    static const std::vector<Tone>& IncomingMessageBeeps();

private:
    void RegisterHandlers();
    void RegisterFacadeRoutes();
    intptr_t OnNewDocument(const platform::AppMessage& message);
    intptr_t ToMapView(const platform::AppMessage& message);
    void StartProgressWindow(const std::string& title);
    void EndProgressWindow();
    void ShowModemStatus(intptr_t showCommand);
    void ActivateOverviewPane();
    void ActivateLeftPane();
    bool HasMapView() const { return m_services.hasMapView && m_services.hasMapView(); }
    intptr_t RelaySend(platform::AppMessage message);

    CMainFrame& m_frame;
    FrameServices m_services;
    CFacadeStandIn m_standIn;
    lumvex::IFacadeOperations* m_facade;
    std::unique_ptr<ISoundSink> m_silence;
    std::unique_ptr<CFrameAlarm> m_alarm;
    std::unique_ptr<lumvex::CProgressThread> m_progress;
    QTimer m_replayTimer;
    QTimer m_extractionTimer;
};

}  // namespace kovra
