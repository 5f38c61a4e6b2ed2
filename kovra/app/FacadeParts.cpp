/*
 * Connects the program's dialogs, main map and message view to the back-end singleton and to the
 * facade. The constructor builds the adapters, hands them to the facade as collaborators, and
 * registers the map and message adapters with the CLumvex singleton; the destructor withdraws
 * those two again. Facade operations then reach the back end through these adapters, while the
 * Bind methods attach frame commands that open dialogs on the same document and main window. This
 * object owns the adapters but only refers to the document, the windows and the views, so those
 * have to outlive its use of them.
 */
#include "kovra/app/FacadeParts.h"

#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/MainFrame.h"
#include "lumvex/dialogs/drivermessages/composer/SendInCabMessageDialog.h"
#include "lumvex/dialogs/drivermessages/pending/PendingMessagesDialog.h"
#include "lumvex/dialogs/drivermessages/presets/PresetDialogs.h"
#include "lumvex/dialogs/reports/viewer/ReportDialog.h"
#include "lumvex/dialogs/schedules/list/LogScheduleCollectionDialog.h"
#include "lumvex/dialogs/units/list/VehicleCollectionDialog.h"
#include "lumvex/facade/FacadeContext.h"
#include "lumvex/facade/Lumvex.h"
#include "lumvex/facade/qt/FleetListBackEnds.h"
#include "lumvex/facade/qt/ProgramFacade.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/messages/MessageView.h"

namespace kovra {

namespace {
drevant::CDrevant& BackEnd() { return drevant::CDrevant::GetInstance(); }

// A report the report centre asked for, run by the back end's one entry.
void StartReport(const lumvex::ReportRequest& request)
{
    // The idling mode is converted by its numeric value, so the request's numbering has to stay in
    // step with E_IdlingDisplayMode.
    BackEnd().StartReport(request.reportId, request.units, request.startDate, request.endDate, request.firstDayTime,
                          request.lastDayTime, request.shiftStart, request.shiftEnd, request.useShift,
                          request.useFirstDayLastDay, request.useLocalTime, request.druskGeoReferencing,
                          request.druskMetres, request.drivers, request.place,
                          static_cast<CReportDisplayInfo::E_IdlingDisplayMode>(request.idlingDisplayMode),
                          request.calculation);
}
}  // namespace

// What the message composer asks of the back end.
class CFacadeParts::ComposerHost final : public drivermessages::IComposerHost {
public:
    bool HasLowPriorityCallBackModem() const override
    {
        // A missing modem collection counts as having no call-back modem, so the composer gets a
        // plain false in both cases.
        const drevant::CModemCollection* modems = BackEnd().GetModemCollection();
        return modems != nullptr && modems->GetLowPriorityCallBackModem() != nullptr;
    }
    void PostToBackEnd(platform::AppMessage message) override { BackEnd().PostWindowsMessage(std::move(message)); }
};

// The main map's answers to the facade's questions about positions.
class CFacadeParts::MainMapQueries final : public lumvex::IMainMapQueries {
public:
    explicit MainMapQueries(CMainMapWindow& map) : m_map(map) {}
    std::string GetNearestMainRoad(const CVehiclePos& position) override
    {
        return m_map.View().GetNearestMainRoad(position);
    }
    double GetDistanceFromHomeLocation(const CVehiclePos& position) override
    {
        return m_map.View().GetDistanceFromHomeLocation(position);
    }
    double GetDistance(const CVehiclePos& from, const CVehiclePos& to) override
    {
        return m_map.View().GetDistance(from, to);
    }

private:
    // Held by reference and not owned: the map window has to live as long as queries can arrive
    // here.
    CMainMapWindow& m_map;
};

// The message view's detail window, for a unit's last unread message.
class CFacadeParts::MessageViewDetails final : public lumvex::IMessageViewDetails {
public:
    explicit MessageViewDetails(messageview::CMessageView& view) : m_view(view) {}
    void DisplayMoreInfoForOnScreenMessage(COnScreenMessage* message) override
    {
        m_view.DisplayMoreInfoForOnScreenMessage(message);
    }

private:
    messageview::CMessageView& m_view;
};

CFacadeParts::CFacadeParts(drevant::COrbelDoc& document, QWidget* mainWindow, CMainMapWindow* mainMap,
                           messageview::CMessageView* messages)
    : m_composerHost(std::make_unique<ComposerHost>()),
      m_unitBackEnd(std::make_unique<lumvex::CDrevantUnitListBackEnd>(BackEnd())),
      m_scheduleBackEnd(std::make_unique<lumvex::CDrevantScheduleListBackEnd>(BackEnd())),
      m_document(document),
      m_mainWindow(mainWindow)
{
    lumvex::QtFacadeDialogs::Collaborators collaborators;
    // An edit that starts elsewhere runs without the list: the main window
    // is the one held still meanwhile.
    m_unitBackEnd->SetWindow(static_cast<QWidget*>(mainWindow));
    // Only raw pointers are passed on here; ownership of both back ends stays with this object's
    // unique_ptr members.
    collaborators.unitBackEnd = m_unitBackEnd.get();
    collaborators.unitEditor = lumvex::DocumentUnitEditor(document, mainWindow);
    collaborators.scheduleBackEnd = m_scheduleBackEnd.get();
    collaborators.scheduleEditor = schedulelist::ModalScheduleEditor(mainWindow);
    // Runs later, whenever the facade asks for a composer, so it captures this for m_composerHost
    // and the document by reference. Each call builds its own dialog, and the units are
    // preselected before Run so that they are in place when it starts.
    collaborators.compose = [this, &document, mainWindow](lumvex::ComposeKind kind,
                                                          const std::vector<std::string>& units) {
        // Every kind other than InCabMessage opens the composer as free-text SMS, so a new
        // ComposeKind would need its own case here.
        const auto type = kind == lumvex::ComposeKind::InCabMessage ? drivermessages::EDialogType::InCabMessage
                                                                    : drivermessages::EDialogType::FreeTextSms;
        drivermessages::CSendInCabMessageDialog composer(&document, type, OrbelPrefs, *m_composerHost, mainWindow);
        composer.SetPreselectedVehicles(units);
        composer.Run();
    };
    collaborators.reportViewer = [](int kind) { return lumvex::reports::RunReportViewer(kind); };
    // The collaborators are moved into the facade, so each of them has to be filled in above this
    // line.
    m_facade = std::make_unique<lumvex::CProgramFacade>(mainWindow, std::move(collaborators));
    // Set on the facade's own back end, which is reached through m_facade and so can only be
    // configured once the facade exists.
    m_facade->BackEnd().SetReportRunner(StartReport);
    // Without a main map nothing is registered and m_mapQueries stays null; the message view below
    // is handled the same way.
    if (mainMap != nullptr) {
        m_mapQueries = std::make_unique<MainMapQueries>(*mainMap);
        lumvex::CLumvex::GetInstance()->SetMainMapView(m_mapQueries.get());
    }
    if (messages != nullptr) {
        m_messageDetails = std::make_unique<MessageViewDetails>(*messages);
        lumvex::CLumvex::GetInstance()->SetMessageView(m_messageDetails.get());
    }
}

CFacadeParts::~CFacadeParts()
{
    // CLumvex holds raw pointers to adapters owned here. Clearing them in the destructor body,
    // which runs before the members are destroyed, keeps the singleton from being left with
    // dangling pointers. It happens whether or not the constructor registered anything.
    lumvex::CLumvex::GetInstance()->SetMainMapView(nullptr);
    lumvex::CLumvex::GetInstance()->SetMessageView(nullptr);
}

lumvex::IFacadeOperations& CFacadeParts::Operations() { return m_facade->Operations(); }

// The handlers capture this and read its members when a command fires, so the frame must not run
// them after this object is gone.
void CFacadeParts::BindMessagingCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(command::kPresetMessages, [this] {
        // The dialog is a temporary that lives until the end of the full expression, so it is
        // still there for the whole of Run.
        drivermessages::CPresetSendMessagesDialog(&m_document, OrbelPrefs, m_mainWindow).Run();
    });
    frame.SetCommandHandler(command::kDriverPresets, [this] {
        drivermessages::CDriverPresetsDialog(*m_document.GetDriverPresetCollection(), BackEnd().GetApplicationName(),
                                             m_mainWindow)
            .Run();
    });
    frame.SetCommandHandler(command::kPendingMessages, [this] {
        drivermessages::CPendingMessagesDialog(m_document.GetResourceCollection(), m_mainWindow).Run();
    });
}

void CFacadeParts::BindListCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(command::kUnits, [this] {
        // A separate back end is made for each opening because its window is set to this dialog.
        // Doing that to m_unitBackEnd would replace the main window there and leave a pointer to a
        // destroyed dialog after the handler returns. It is declared before the dialog, which
        // refers to it, and is therefore destroyed after it.
        lumvex::CDrevantUnitListBackEnd backEnd(BackEnd());
        CVehicleCollectionDialog dialog(*m_document.GetVehicleCollection(), backEnd,
                                        lumvex::DocumentUnitEditor(m_document, m_mainWindow), m_mainWindow);
        backEnd.SetWindow(static_cast<QWidget*>(&dialog));  // held still while the engine takes a change
        dialog.exec();
    });
    frame.SetCommandHandler(command::kSchedules, [this] {
        // The shared schedule back end can be used here, since no window is set on it for the
        // dialog's lifetime.
        CLogScheduleCollectionDialog dialog(*m_document.GetLogScheduleCollection(), *m_scheduleBackEnd,
                                            schedulelist::ModalScheduleEditor(m_mainWindow), m_mainWindow);
        dialog.exec();
    });
}

}  // namespace kovra
