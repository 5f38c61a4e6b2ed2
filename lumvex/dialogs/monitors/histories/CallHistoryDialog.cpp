/*
 * Mirrors one of the call history's two logs in a window, with buttons to clear and export it. The
 * recorder calls the History... methods; these update m_list, the window's copy of the log, and
 * Refresh hands its rows to the view. Loads and clears refresh at once, while added items wait for
 * a single-shot timer. LogOf supplies the calls that differ between requests and notifications, so
 * one template serves both windows. The recorder must outlive the window, which detaches from it
 * on destruction.
 */
#include "lumvex/dialogs/monitors/histories/CallHistoryDialog.h"

#include "comms/messages/OrbelGlobals.h"
#include "platform/ui/QtText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace monitors {

namespace {

constexpr QSize kHistoryWindowSize {560, 180};

// The history's log a window mirrors and how it clears it.
template <class T>
struct LogOf;

// Names the recorder and history calls for one item type. The primary template has no body, so a
// dialog for a type without a specialization does not compile.
template <>
struct LogOf<CCallRequest> {
    static void Attach(CCallHistoryRecorder& recorder, RequestHistoryListener* listener)
    {
        recorder.SetRequestListener(listener);
    }
    static void Clear(CCallHistoryRecorder& recorder) { recorder.ClearRequests(); }
    static RequestHistoryListener::Log Read(const CCallHistory& history) { return history.GetRequestLog(); }
};

template <>
struct LogOf<CCallNotification> {
    static void Attach(CCallHistoryRecorder& recorder, NotificationHistoryListener* listener)
    {
        recorder.SetNotificationListener(listener);
    }
    static void Clear(CCallHistoryRecorder& recorder) { recorder.ClearNotifications(); }
    static NotificationHistoryListener::Log Read(const CCallHistory& history)
    {
        return history.GetNotificationLog();
    }
};

}  // namespace

// The dialog keeps a reference to its kind, so the kind must outlive the window; static storage
// sees to that.
const CallHistoryWindowKind CCallRequestHistoryDialog::kKind {
    "Call Request History", "Layout\\CallRequestHistoryDialog", "Layout\\CallRequestHistoryDialog\\MainList",
    "Are you sure you wish to clear the Call Request History?", "Call Request History.txt"};

const CallHistoryWindowKind CCallNotificationHistoryDialog::kKind {
    "Call Notification History", "Layout\\CallNotificationHistoryDialog",
    "Layout\\CallNotificationHistoryDialog\\MainList",
    "Are you sure you wish to clear the Call Notification History?", "Call Notification History.txt"};

// Without a history the list starts empty and fills when the recorder reports a load.
template <class T, class Columns>
TCallHistoryDialog<T, Columns>::TCallHistoryDialog(const CallHistoryWindowKind& kind, CCallHistoryRecorder& recorder,
                                                   const COrbelPrefs* prefs, platform::IUserServices& user,
                                                   QWidget* parent)
    : CMonitorWindow(kind.caption, kind.placementKey, kHistoryWindowSize, parent),
      m_kind(kind),
      m_recorder(recorder),
      m_prefs(prefs),
      m_user(user),
      m_view(kind.listKey, Columns::History(), this),
      m_clear(new QPushButton(tr("Clear History"), this)),
      m_export(new QPushButton(tr("Export History"), this)),
      m_print(new QPushButton(tr("Print History"), this))
{
    m_print->hide();  // printing the history does nothing
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(&m_view.List(), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(m_export);
    layout->addLayout(buttons);
    connect(m_clear, &QPushButton::clicked, this, [this] { OnClearHistory(); });
    connect(m_export, &QPushButton::clicked, this, [this] { OnExportHistory(); });
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(kRefreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { Refresh(); });

    // Shows what the history holds now; from here on the recorder reports.
    if (const CCallHistory* history = m_recorder.History())
        HistoryLoaded(LogOf<T>::Read(*history));
    // Attached last, when the view and the timer are ready to take reports.
    Attach(this);
}

template <class T, class Columns>
TCallHistoryDialog<T, Columns>::~TCallHistoryDialog()
{
    // The recorder holds a bare pointer to this window and would go on calling it.
    Attach(nullptr);
}

template <class T, class Columns>
void TCallHistoryDialog<T, Columns>::Attach(THistoryListener<T>* listener)
{
    LogOf<T>::Attach(m_recorder, listener);
}

template <class T, class Columns>
void TCallHistoryDialog<T, Columns>::Refresh()
{
    // A load, a clear or an export refreshes directly; stopping the timer drops the delayed
    // refresh that this one already covers.
    m_refreshTimer.stop();
    m_view.Show(m_list.Rows());
    if (m_followEnd)
        m_view.ScrollToEnd();
}

template <class T, class Columns>
void TCallHistoryDialog<T, Columns>::HistoryLoaded(const Log& log)
{
    m_list.Load(log);
    Refresh();
}

template <class T, class Columns>
void TCallHistoryDialog<T, Columns>::HistoryAdded(std::shared_ptr<const T> item, bool droppedOldest)
{
    m_list.Add(item);
    // When the history gave up its oldest entry for this one, the copy does the same and keeps
    // matching the log.
    if (droppedOldest)
        m_list.DropOldest();
    // A running timer is not restarted, so a steady stream of items cannot put the refresh off.
    // Items at 0, 40 and 90 ms are shown together at about 100 ms.
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

template <class T, class Columns>
void TCallHistoryDialog<T, Columns>::HistoryCleared()
{
    m_list.Clear();
    Refresh();
}

// The list is not emptied here: the recorder clears the log and calls back HistoryCleared, which
// does it. Any answer but OK leaves both alone.
template <class T, class Columns>
void TCallHistoryDialog<T, Columns>::OnClearHistory()
{
    if (m_user.MessageBox(m_kind.caption, m_kind.clearQuestion, platform::MessageIcon::Question,
                          platform::MessageButtons::OkCancel) == platform::MessageAnswer::Ok)
        LogOf<T>::Clear(m_recorder);
}

template <class T, class Columns>
void TCallHistoryDialog<T, Columns>::OnExportHistory()
{
    // The export takes its rows from the list control, so items still waiting for the timer would
    // be missing from the file.
    if (RefreshPending())
        Refresh();
    // Looked up at each export, so a changed preference applies to the next one.
    const bool padded = m_prefs == nullptr || m_prefs->HistoryExportOption == 0;
    NOrbelGlobals::ExportListControlToFile(m_view.Headings(), m_view.ShownRows(), m_kind.exportName, padded, m_user);
}

// The member bodies are in this source file, so other sources link against these two
// instantiations. A further item type needs a line here.
template class TCallHistoryDialog<CCallRequest, RequestColumns>;
template class TCallHistoryDialog<CCallNotification, NotificationColumns>;

}  // namespace monitors
