/*
 * Builds the main window, routes its commands and sees it through layout, placement and closing.
 * Menus, keys and toolbar share one QAction per command id; triggering it calls RunCommand, which
 * asks Route for the handler, the left pane's view coming before the frame. Enabled and checked
 * states are not pushed by handlers but read again by UpdateCommandStates after commands, input,
 * menu openings and timer ticks. m_leftPaneViewId ties the parts together: routing, pane texts and
 * layout read it, so it changes before they are refreshed. Closing goes through RunShutDown, which
 * remembers success in m_closed.
 */
#include "kovra/frame/MainFrame.h"

#include "kovra/frame/CommandIcons.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/FrameLayout.h"
#include "kovra/frame/WindowPlacement.h"
#include "lumvex/views/AnimateCtrlEx.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/LayoutStore.h"
#include "platform/ui/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <ctime>

namespace kovra {

namespace {

// Indexes into m_panes, where 0 is the message pane. The entry for the animation stays null, as
// that pane is a widget of its own, so PaneText gives an empty string for it.
constexpr int kAnimationPane = 1;
constexpr int kLatLongPane = 2;
constexpr int kMapToolPane = 3;
constexpr int kDatePane = 4;
constexpr int kTimePane = 5;
constexpr int kPaneCount = 6;
constexpr int kMessagePaneWidth = 100;
constexpr int kAnimationPaneWidth = 78;
constexpr int kLatLongPaneWidth = 315;
constexpr const char* kMapToolIndicator = "@@@@@@@@@@@@";
// The widest texts of the map tool, date and time panes (the map's longest
// tool text is the measured distance), and the room around a text.
constexpr const char* kWidestMapTool = "Distance Tool: 8888.88 miles";
constexpr const char* kWidestDate = "00/00/0000";
constexpr const char* kWidestTime = "00:00:00";
constexpr int kPanePadding = 8;
constexpr int kPaneTimerMs = 1000;
constexpr int kPhonePlaceWidth = 40;
constexpr int kMailPlaceWidth = 150;
constexpr QSize kToolIconSize(23, 23);
constexpr QSize kFirstRunSize(1024, 768);
// Opens the first menu, from which the arrow keys reach every other.
constexpr Qt::Key kMenuBarKey = Qt::Key_F10;

// The status pane's activity clip: a block sweeping across the pane; frame
// 0, shown while it is stopped, is empty.
std::vector<QImage> StatusActivityFrames()
{
    constexpr int kFrames = 11;
    constexpr int kHeight = 14;
    std::vector<QImage> frames;
    for (int i = 0; i < kFrames; ++i) {
        QImage frame(kAnimationPaneWidth, kHeight, QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        const int blockWidth = kAnimationPaneWidth / 4;
        if (i > 0) {
            // The block is 78 / 4 = 19 wide and has 59 pixels to travel. Frame 1 puts it at 0,
            // frame 5 at 59 * 4 / 9 = 26 and frame 10 at 59, where it touches the right edge.
            const int x = (kAnimationPaneWidth - blockWidth) * (i - 1) / (kFrames - 2);
            painter.fillRect(QRect(x, 3, blockWidth, kHeight - 6), QColor(0, 0, 150));
        }
        frames.push_back(frame);
    }
    return frames;
}

// The menu text without access keys and shortcut, for tool tips.
QString PlainText(const char* text)
{
    QString plain = QString::fromLatin1(text);
    // The shortcut follows a tab, so "&Open...\tCtrl+O" is cut to "&Open..." here and ends as
    // "Open".
    plain = plain.section('\t', 0, 0);
    plain.remove('&');
    plain.remove("...");
    return plain.trimmed();
}

// Searches depth first and returns the first match. The pointer is into the list passed in, so it
// is good only as long as that list.
const MenuEntry* FindMenuEntry(const std::vector<MenuEntry>& entries, unsigned id)
{
    for (const MenuEntry& entry : entries) {
        if (entry.IsPopup()) {
            if (const MenuEntry* found = FindMenuEntry(entry.items, id)) {
                return found;
            }
        } else if (!entry.IsSeparator() && entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

// The text without its access-key mark ("&&", a plain ampersand, stays).
QString WithoutAccessKey(QString text)
{
    // Stopping one short of the end leaves a trailing '&' alone. In "Save && E&xit" the pair is
    // stepped over and the single mark goes, giving "Save && Exit".
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == '&') {
            if (text.at(i + 1) != '&') {
                return text.remove(i, 1);
            }
            ++i;
        }
    }
    return text;
}

// Compares parsed key sequences rather than strings, so the spelling used in the table does not
// matter.
bool IsAccelerator(const QKeySequence& keys)
{
    for (const Accelerator& accelerator : Accelerators()) {
        if (QKeySequence(QString::fromLatin1(accelerator.keys)) == keys) {
            return true;
        }
    }
    return false;
}

// One command per key: the accelerator table decides the keys. A top-level
// menu title whose access key is also an accelerator loses the access key,
// as Qt would otherwise find Alt+<key> ambiguous and run neither; the menu
// is still reached from the keyboard through the menu bar (F10, or Alt
// alone, then the arrow keys).
QString MenuTitle(const char* text)
{
    const QString title = QString::fromLatin1(text);
    // For example, "&Map" stands for Alt+M; if the table holds Alt+M the title becomes "Map",
    // otherwise it is kept as it is.
    return IsAccelerator(QKeySequence::mnemonic(title)) ? WithoutAccessKey(title) : title;
}

// QRect::right() and bottom() name the last pixel inside, ScreenRect the first one outside: a
// rectangle at 0 that is 1024 wide has right() 1023 and becomes 1024. RestoreWindowPlacement takes
// the 1 off again.
ScreenRect ToScreenRect(const QRect& rect) { return {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}; }

}  // namespace

// The build order matters. BuildAccelerators and BuildToolBar reuse the actions the menus made,
// BuildViews compares access keys with the finished menu titles, and the handlers of
// ServeFrameCommands read the left pane's view, which BuildViews sets. UpdatePaneTexts needs the
// labels of BuildStatusBar.
CMainFrame::CMainFrame(const CFrameViewProvider& views, platform::IUserInterfaceThread& uiThread, Hooks hooks,
                       QWidget* parent)
    : QMainWindow(parent), m_views(views), m_uiThread(uiThread), m_hooks(std::move(hooks))
{
    m_messages = m_uiThread.AddReceiver([this](const platform::AppMessage& message) { return OnAppMessage(message); });
    BuildMenus();
    BuildAccelerators();
    BuildToolBar();
    BuildStatusBar();
    BuildViews();
    ServeFrameCommands();
    platform::SetMainWindowDispatcher(m_messages.get());
    resize(kFirstRunSize);  // until a saved placement says otherwise

    // Installed on the application, not the frame, so that input in monitor windows and dialogs
    // refreshes the commands too.
    qApp->installEventFilter(this);
    auto* paneTimer = new QTimer(this);
    connect(paneTimer, &QTimer::timeout, this, [this] {
        UpdatePaneTexts();
        UpdateCommandStates();  // what the back end changed meanwhile
    });
    paneTimer->start(kPaneTimerMs);
    UpdatePaneTexts();
}

CMainFrame::~CMainFrame()
{
    // The dispatcher is a plain pointer to our receiver, so it is cleared before the receiver
    // goes. One that somebody else has set in the meantime is left alone.
    if (platform::MainWindowDispatcher() == m_messages.get()) {
        platform::SetMainWindowDispatcher(nullptr);
    }
    m_messages.reset();
    // Deleting a window takes it off its parent's child list, so QObject's own clean-up of the
    // frame does not delete it a second time.
    for (auto& [id, window] : m_monitors) {
        delete window;
    }
}

// ---- commands ----

QAction* CMainFrame::MakeAction(unsigned id, const QString& text)
{
    // One action per id: a later call gets the first action back and its text is ignored, so a
    // caller that wants a new text must set it itself.
    if (QAction* existing = Action(id)) {
        return existing;
    }
    auto* action = new QAction(text, this);
    action->setData(id);
    const QString prompt = QString::fromStdString(CommandPrompt(id));
    action->setStatusTip(prompt);
    const QString tip = QString::fromStdString(CommandToolTip(id));
    action->setToolTip(tip.isEmpty() ? PlainText(text.toLatin1().constData()) : tip);
    // Disabled until a handler is registered. The connection below captures only the id, so
    // handlers can be added or replaced later without touching the action.
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions[id] = action;
    return action;
}

// A second registration for the same id replaces the first. The action need not exist, since
// UpdateCommandStates also sets the state of actions made later. Giving an update handler makes an
// existing action checkable at once, and the refresh below drops the box again if the state says
// it is not checkable.
void CMainFrame::SetCommandHandler(unsigned id, CommandHandler handler, UpdateHandler update)
{
    m_commands[id] = {std::move(handler), std::move(update)};
    if (QAction* action = Action(id)) {
        action->setEnabled(true);
        if (m_commands[id].update) {
            action->setCheckable(true);
        }
    }
    UpdateCommandStates();
}

// These handlers count only while the view is in the left pane. No check box is given here;
// UpdateCommandStates adds one when the state is first checked.
void CMainFrame::SetViewCommandHandler(int viewId, unsigned id, CommandHandler handler, UpdateHandler update)
{
    m_viewCommands[viewId][id] = {std::move(handler), std::move(update)};
    UpdateCommandStates();
}

// The left pane's view goes first, and the frame's handler serves only if that view registered
// nothing for the id. For a command registered by both the tote view and the frame, the view's
// handler runs while the tote is shown and the frame's once another view without that command
// replaces it. The result points into the maps, so it must not be kept across a new registration.
const CMainFrame::Command* CMainFrame::Route(unsigned id) const
{
    const auto view = m_viewCommands.find(m_leftPaneViewId);
    if (view != m_viewCommands.end()) {
        const auto found = view->second.find(id);
        if (found != view->second.end()) {
            return &found->second;
        }
    }
    const auto found = m_commands.find(id);
    return found == m_commands.end() ? nullptr : &found->second;
}

bool CMainFrame::RunCommand(unsigned id)
{
    const Command* command = Route(id);
    if (command == nullptr || !command->run) {
        return false;
    }
    // The state is asked again because the action may still show an older one, and because callers
    // can come here without an action. False means that nothing was run.
    if (command->update && !command->update().enabled) {
        return false;
    }
    command->run();
    UpdateCommandStates();
    return true;
}

QAction* CMainFrame::Action(unsigned id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

// Update handlers are called from here very often, at least once a second, so they should be quick
// and change nothing. One that registers a command would re-enter this method, as both
// registration methods end by calling it.
void CMainFrame::UpdateCommandStates()
{
    for (auto& [id, action] : m_actions) {
        const Command* command = Route(id);
        if (command == nullptr) {
            action->setEnabled(false);
            action->setChecked(false);
            continue;
        }
        const CommandState state = command->update ? command->update() : CommandState {};
        action->setEnabled(state.enabled);
        // A command that says it is only enabled or not carries no check
        // box; any other shows its box once it was registered checkable or
        // its server first marks it (a view's command has no box until then).
        if (command->update) {
            // With checkable set and checked clear, an action that has a box keeps it, unticked,
            // and one without stays without. The first checked state adds the box, which then
            // stays until a state reports checkable as false.
            action->setCheckable(state.checkable && (state.checked || action->isCheckable()));
        }
        if (action->isCheckable()) {
            // Qt flips the tick by itself when a checkable action is clicked; this puts back what
            // the handler reports. setChecked does not emit triggered, so no command runs from
            // here.
            action->setChecked(state.checked);
        }
    }
}

void CMainFrame::ScheduleCommandUpdate()
{
    // One event can pass the filter several times as it travels up through parent widgets. The
    // flag folds all of that into a single refresh, and it is cleared before the refresh so that a
    // request made during it is not lost.
    if (m_commandUpdatePending) {
        return;
    }
    m_commandUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        m_commandUpdatePending = false;
        UpdateCommandStates();
    });
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Once the input has been handled (a row selected, a key pressed), the
    // menus and the toolbar follow what it changed. Input goes to widgets;
    // an event for any other object is not looked at, as Qt's own worker
    // threads (the file dialogs' directory reader) post theirs to objects
    // of their own, handing them over by means this filter cannot share.
    if (!watched->isWidgetType()) {
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease) {
        // The filter sees the event before its widget does, so a refresh right here would read the
        // state from before the change. The event is never swallowed by this filter.
        ScheduleCommandUpdate();
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::BuildMenus()
{
    for (const MenuEntry& popup : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(MenuTitle(popup.text));
        AddMenuEntries(*menu, popup.items);
    }
}

void CMainFrame::AddMenuEntries(QMenu& menu, const std::vector<MenuEntry>& entries)
{
    // Submenus come through here as well, by the recursion below, so each popup is brought up to
    // date just before it opens.
    connect(&menu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
    for (const MenuEntry& entry : entries) {
        if (entry.IsSeparator()) {
            menu.addSeparator();
        } else if (entry.IsPopup()) {
            AddMenuEntries(*menu.addMenu(QString::fromLatin1(entry.text)), entry.items);
        } else if (m_hooks.enableUnusedFileMenuItems ||
                   (entry.id != command::kFileNew && entry.id != command::kFileOpen)) {
            // File New and File Open are left out unless the hook flag is set. An item left out
            // makes no action here; the accelerator or toolbar code makes one if its table lists
            // the id.
            menu.addAction(MakeAction(entry.id, QString::fromLatin1(entry.text)));
        }
    }
}

void CMainFrame::BuildAccelerators()
{
    // The accelerator table decides the keys, and a menu item shows its
    // command's first key. Commands without a menu item get an action of
    // their own.
    std::map<unsigned, QList<QKeySequence>> keys;
    // Keys are gathered per command first because setShortcuts replaces the whole list. Table
    // order is kept, and the first key is the primary one.
    for (const Accelerator& accelerator : Accelerators()) {
        keys[accelerator.id].append(QKeySequence(QString::fromLatin1(accelerator.keys)));
    }
    for (const auto& [id, sequences] : keys) {
        QAction* action = Action(id);
        if (action == nullptr) {
            action = MakeAction(id, QString::number(id));
            // A shortcut works only if its action belongs to a widget. Menu actions have their
            // menu; this one is attached to the frame itself.
            addAction(action);
        }
        action->setShortcuts(sequences);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    auto* menuBarKey = new QShortcut(QKeySequence(kMenuBarKey), this);
    menuBarKey->setContext(Qt::WindowShortcut);
    connect(menuBarKey, &QShortcut::activated, this, [this] {
        const QList<QAction*> titles = menuBar()->actions();
        if (!titles.isEmpty()) {
            menuBar()->setActiveAction(titles.first());
        }
    });
}

void CMainFrame::BuildToolBar()
{
    QToolBar* toolBar = addToolBar("Standard");
    toolBar->setObjectName("MainToolBar");
    toolBar->setIconSize(kToolIconSize);
    // Id 0 is a separator and two ids reserve places for animation widgets. Anything else is a
    // command, which shares its action with the menu if it has an item there.
    for (const auto& [id, icon] : ToolbarCommands()) {
        if (id == 0) {
            toolBar->addSeparator();
        } else if (id == command::kPhoneAnimationPlace) {
            m_cellPhone = new CAnimateCellPhone(toolBar);
            m_cellPhone->setFixedWidth(kPhonePlaceWidth);
            m_cellPhone->Initialise();
            m_cellPhone->setToolTip(QString::fromStdString(CommandToolTip(id)));
            toolBar->addWidget(m_cellPhone);
        } else if (id == command::kMailAnimationPlace) {
            m_mailBox = new CAnimateMailBox(toolBar);
            m_mailBox->setFixedWidth(kMailPlaceWidth);
            m_mailBox->Initialise();
            m_mailBox->setToolTip(QString::fromStdString(CommandToolTip(id)));
            toolBar->addWidget(m_mailBox);
        } else {
            const MenuEntry* entry = FindMenuEntry(MainMenu(), id);
            const QString text = entry != nullptr ? QString::fromLatin1(entry->text) : QString::number(id);
            QAction* action = MakeAction(id, text);
            if (action->icon().isNull()) {
                action->setIcon(CommandIcon(icon));
            }
            if (id == command::kMapPresets) {
                auto* button = new QToolButton(toolBar);
                button->setDefaultAction(action);
                // Clicking the button runs the command itself; only its arrow opens the menu,
                // which is filled anew each time it is about to show.
                button->setPopupMode(QToolButton::MenuButtonPopup);
                auto* presets = new QMenu(button);
                connect(presets, &QMenu::aboutToShow, this, [this, presets] { FillPresetMenu(*presets); });
                button->setMenu(presets);
                toolBar->addWidget(button);
            } else {
                toolBar->addAction(action);
            }
        }
    }
}

void CMainFrame::FillPresetMenu(QMenu& menu)
{
    // clear() deletes the actions the menu owns, here the separator. Those from MakeAction belong
    // to the frame, so they survive and are used again at the next opening.
    menu.clear();
    menu.addAction(MakeAction(command::kSaveCurrentMap, "Save Current Map..."));
    menu.addAction(Action(command::kMapPresets));
    menu.addSeparator();
    if (!m_hooks.presetMapNames) {
        return;
    }
    const auto names = m_hooks.presetMapNames();
    // The position in the list decides the command: the third name runs kFirstPresetMap + 2. Names
    // beyond kMaxPresetMaps get no item.
    for (unsigned i = 0; i < names.size() && i < command::kMaxPresetMaps; ++i) {
        QAction* preset = MakeAction(command::kFirstPresetMap + i, platform::ui::ToQt(names[i]));
        // MakeAction hands back the action of an earlier opening with its old text, so a renamed
        // or moved preset needs its name set again.
        preset->setText(platform::ui::ToQt(names[i]));
        menu.addAction(preset);
    }
    // Newly made actions are disabled, so without this new presets would open greyed out.
    UpdateCommandStates();
}

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    m_panes.assign(kPaneCount, nullptr);
    m_panes[0] = new QLabel(bar);
    m_panes[0]->setMinimumWidth(kMessagePaneWidth);
    // Stretch 1 gives the message pane whatever width the fixed panes leave over.
    bar->addWidget(m_panes[0], 1);

    m_statusAnimation = new platform::ui::CAnimateCtrl(bar);
    m_statusAnimation->setFixedWidth(kAnimationPaneWidth);
    m_statusAnimation->Open(StatusActivityFrames(), 100);
    bar->addPermanentWidget(m_statusAnimation);

    for (int pane = kLatLongPane; pane < kPaneCount; ++pane) {
        m_panes[pane] = new QLabel(bar);
        m_panes[pane]->setObjectName(QString("pane-%1").arg(pane));
        bar->addPermanentWidget(m_panes[pane]);
    }
    // Every pane right of the message pane has a width of its own, so that
    // the animation keeps its place whatever the texts beside it.
    m_panes[kLatLongPane]->setFixedWidth(kLatLongPaneWidth);
    const std::pair<int, std::vector<const char*>> widest[] = {
        {kMapToolPane, {kMapToolIndicator, kWidestMapTool}}, {kDatePane, {kWidestDate}}, {kTimePane, {kWidestTime}}};
    // The widest text plus the padding decides: if the two map tool texts measure 110 and 170
    // pixels, the pane becomes 178 wide.
    for (const auto& [pane, texts] : widest) {
        int width = 0;
        for (const char* text : texts) width = std::max(width, m_panes[pane]->fontMetrics().horizontalAdvance(text));
        m_panes[pane]->setFixedWidth(width + kPanePadding);
    }
    m_panes[kDatePane]->setText("Date");
    m_panes[kTimePane]->setText("Time");
}

void CMainFrame::UpdatePaneTexts()
{
    // One reading serves both panes, so date and time cannot disagree around midnight.
    const std::time_t now = std::time(nullptr);
    m_panes[kDatePane]->setText(QString::fromLocal8Bit(DatePaneText(now).c_str()));
    m_panes[kTimePane]->setText(QString::fromLocal8Bit(TimePaneText(now).c_str()));
    const bool mapShown = m_leftPaneViewId == view::kMainMap;
    m_panes[kMapToolPane]->setText(mapShown && m_hooks.mapToolText ? platform::ui::ToQt(m_hooks.mapToolText())
                                                                    : QString());
    MapCursorState cursor = m_hooks.mapCursor ? m_hooks.mapCursor() : MapCursorState {};
    // The hook may still report the map as shown while another view covers it in the left pane;
    // both must hold for a position.
    cursor.mapShown = cursor.mapShown && mapShown;
    const int degrees = m_hooks.degreesDisplay ? m_hooks.degreesDisplay() : 0;
    m_panes[kLatLongPane]->setText(platform::ui::ToQt(PositionPaneText(cursor, degrees)));
}

QString CMainFrame::PaneText(int pane) const
{
    return pane >= 0 && pane < kPaneCount && m_panes[pane] != nullptr ? m_panes[pane]->text() : QString();
}

// ---- views ----

void CMainFrame::SplashText(const std::string& text) const
{
    if (m_hooks.splashText) {
        m_hooks.splashText(text);
    }
}

void CMainFrame::BuildViews()
{
    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_leftPane = new QStackedWidget(m_mainSplitter);
    for (int id : {view::kTote, view::kDiagnostic, view::kMessage}) {
        SplashText("Creating " + ViewName(id));
        m_viewWidgets[id] = m_views.CreateView(id, m_leftPane);
        m_leftPane->addWidget(m_viewWidgets[id]);
    }
    m_sideSplitter = new QSplitter(Qt::Vertical, m_mainSplitter);
    for (int id : {view::kTrack, view::kOverview}) {
        SplashText("Creating " + ViewName(id));
        m_viewWidgets[id] = m_views.CreateView(id, m_sideSplitter);
    }
    // Children created with a splitter as parent are already in it, here track before overview.
    // addWidget moves a present child to the end, so these two calls leave overview, track, the
    // order in which ApplyLayout passes the heights.
    m_sideSplitter->addWidget(m_viewWidgets[view::kOverview]);
    m_sideSplitter->addWidget(m_viewWidgets[view::kTrack]);
    SplashText("Creating " + ViewName(view::kMainMap));
    m_viewWidgets[view::kMainMap] = m_views.CreateView(view::kMainMap, m_leftPane);
    m_leftPane->addWidget(m_viewWidgets[view::kMainMap]);
    m_leftPane->setCurrentWidget(m_viewWidgets[view::kMainMap]);
    m_leftPaneViewId = view::kMainMap;
    SplashText("Loading Main Map Properties");
    // By now all six views exist and the map is current, so the hook can reach any of them through
    // View().
    if (m_hooks.loadMainMap) {
        m_hooks.loadMainMap();
    }

    ReleaseFrameKeys();

    // Locked: the layout formula, not the user, sizes the panes.
    for (QSplitter* splitter : {m_mainSplitter, m_sideSplitter}) {
        // Collapsible children let setSizes take a pane down to zero, which would otherwise stop
        // at its minimum size.
        splitter->setChildrenCollapsible(true);
        for (int i = 0; i < splitter->count(); ++i) {
            splitter->handle(i)->setEnabled(false);
        }
    }
    setCentralWidget(m_mainSplitter);
}

void CMainFrame::ReleaseFrameKeys()
{
    // The frame's keys are its accelerators and its menu titles' access
    // keys; a view's button or group box whose access key is one of them
    // loses it (it is still clicked as before), so that each key has one
    // command in the frame's window.
    QList<QKeySequence> frameKeys;
    for (QAction* title : menuBar()->actions()) {
        frameKeys.append(QKeySequence::mnemonic(title->text()));
    }
    const auto taken = [&frameKeys](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        // Titles that lost their access key add an empty sequence to frameKeys. Without the empty
        // test, every button that has no access key would match it.
        return !key.isEmpty() && (IsAccelerator(key) || frameKeys.contains(key));
    };
    // Covers only widgets that exist now, at any depth below the splitter; controls a view creates
    // later keep their access keys. With a "&View" title, a button "&Verify" becomes "Verify".
    for (QAbstractButton* button : m_mainSplitter->findChildren<QAbstractButton*>()) {
        if (taken(button->text())) {
            button->setText(WithoutAccessKey(button->text()));
        }
    }
    for (QGroupBox* box : m_mainSplitter->findChildren<QGroupBox*>()) {
        if (taken(box->title())) {
            box->setTitle(WithoutAccessKey(box->title()));
        }
    }
}

QWidget* CMainFrame::View(int viewId) const
{
    const auto found = m_viewWidgets.find(viewId);
    return found == m_viewWidgets.end() ? nullptr : found->second;
}

void CMainFrame::ShowLeftPaneView(int viewId)
{
    QWidget* next = View(viewId);
    // Ignores an unknown id, the view already shown, and the overview and track views, which live
    // in the side column and not in the stack.
    if (next == nullptr || viewId == m_leftPaneViewId || m_leftPane->indexOf(next) < 0) {
        return;
    }
    m_leftPane->setCurrentWidget(next);
    // Must come before the three calls below: the layout, the pane texts and the command routing
    // all read it.
    m_leftPaneViewId = viewId;
    ApplyLayout();
    UpdatePaneTexts();
    UpdateCommandStates();
}

void CMainFrame::SetShowOverviewAndTrack(bool show)
{
    m_showOverviewAndTrack = show;
    ApplyLayout();
    UpdateCommandStates();
}

void CMainFrame::ApplyLayout()
{
    // Resize events can arrive before BuildViews has made the splitters.
    if (m_mainSplitter == nullptr || m_sideSplitter == nullptr) {
        return;
    }
    const QFontMetrics metrics(font());
    FrameLayoutInput input;
    input.baseUnitX = metrics.averageCharWidth();
    input.baseUnitY = metrics.height();
    input.columnWanted = m_showOverviewAndTrack;
    input.leftPaneIsMapLike = m_leftPaneViewId == view::kMainMap;
    input.clientWidth = m_mainSplitter->width();
    input.clientHeight = m_mainSplitter->height();
    input.columnNeeded = ColumnNeededWidth();
    const FrameLayout layout = ComputeFrameLayout(input);
    // A splitter gives a hidden child no room, so the column is shown or hidden before the sizes
    // are handed out.
    m_sideSplitter->setVisible(layout.columnWidth > 0);
    m_mainSplitter->setSizes({layout.leftWidth, layout.columnWidth});
    m_sideSplitter->setSizes({layout.overviewHeight, layout.trackHeight});
}

int CMainFrame::ColumnNeededWidth() const
{
    int needed = 0;
    for (int id : {view::kOverview, view::kTrack}) {
        const auto found = m_viewWidgets.find(id);
        QWidget* widget = found != m_viewWidgets.end() ? found->second : nullptr;
        if (widget == nullptr) {
            continue;
        }
        // A view that scrolls needs its contents' width and room for the
        // vertical scroll bar beside them.
        auto* scroll = qobject_cast<QScrollArea*>(widget);
        const int width = scroll != nullptr && scroll->widget() != nullptr
                              ? scroll->widget()->minimumSizeHint().width() +
                                    scroll->verticalScrollBar()->sizeHint().width() + 2 * scroll->frameWidth()
                              : widget->minimumSizeHint().width();
        // Starting from 0 matters, since a plain widget without a layout hints -1. Contents of 240
        // with a scroll bar of 16 and a frame of 1 need 240 + 16 + 2 = 258, which wins over a view
        // asking for 200.
        needed = std::max(needed, width);
    }
    return needed;
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A minimised window keeps the pane sizes it had.
    if (!isMinimized()) {
        ApplyLayout();
    }
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    ApplyLayout();
}

void CMainFrame::CreateMonitorWindows()
{
    // Later calls do nothing once at least one window has been made.
    if (!m_monitors.empty()) {
        return;
    }
    for (int dialogId : kMonitorOrder) {
        // Owned by the frame: they stay above it, not behind it.
        if (QWidget* window = m_views.CreateMonitor(dialogId, this)) {
            // Windows start hidden. Only real ones are stored, so MonitorWindow gives null for a
            // monitor nobody registered.
            window->hide();
            m_monitors[dialogId] = window;
        }
    }
}

QWidget* CMainFrame::MonitorWindow(int dialogId) const
{
    const auto found = m_monitors.find(dialogId);
    return found == m_monitors.end() ? nullptr : found->second;
}

void CMainFrame::RaiseVisibleMonitorWindows()
{
    // Each raise puts its window on top, so the last visible one in kMonitorOrder ends up above
    // the others.
    for (int dialogId : kMonitorOrder) {
        QWidget* window = MonitorWindow(dialogId);
        if (window != nullptr && window->isVisible()) {
            window->raise();
        }
    }
}

void CMainFrame::ServeFrameCommands()
{
    struct Screen {
        unsigned command;
        int viewId;
    };
    static constexpr Screen kScreens[] = {
        {command::kMapScreen, view::kMainMap},
        {command::kToteScreen, view::kTote},
        {command::kDiagnosticScreen, view::kDiagnostic},
        {command::kMessageScreen, view::kMessage},
    };
    // The four items act like a radio group without being one: with the tote shown, its update
    // handler reports checked and the other three report unchecked.
    for (const Screen& screen : kScreens) {
        SetCommandHandler(
            screen.command, [this, id = screen.viewId] { ShowLeftPaneView(id); },
            [this, id = screen.viewId] { return CommandState {true, m_leftPaneViewId == id}; });
    }
    // Can be switched only while the main map is in the left pane. The tick still shows the stored
    // choice when the command is disabled.
    SetCommandHandler(
        command::kOverviewAndTrack, [this] { SetShowOverviewAndTrack(!m_showOverviewAndTrack); },
        [this] { return CommandState {m_leftPaneViewId == view::kMainMap, m_showOverviewAndTrack}; });
    // Goes through close(), so that Exit takes the same shut-down steps as the window's close
    // button.
    SetCommandHandler(command::kFileExit, [this] { close(); });
}

// ---- messages ----

void CMainFrame::SetMessageHandler(uint32_t id, MessageHandler handler) { m_messageHandlers[id] = std::move(handler); }

intptr_t CMainFrame::OnAppMessage(const platform::AppMessage& message)
{
    // A message without a handler, or with an empty one, is answered with 0.
    const auto found = m_messageHandlers.find(message.id);
    return found == m_messageHandlers.end() || !found->second ? 0 : found->second(message);
}

// ---- placement ----

void CMainFrame::SaveWindowPlacement()
{
    WindowPlacement placement;
    placement.showCommand = isMaximized() ? WindowPlacement::kShowMaximised : WindowPlacement::kShowNormal;
    // normalGeometry is the size behind a maximised window, so un-maximising after a restart gives
    // the old rectangle back. A window that is merely minimised is saved as normal.
    placement.normal = ToScreenRect(normalGeometry().isValid() ? normalGeometry() : geometry());
    platform::RegistryStore::Instance().SetBinary(platform::Hive::CurrentUser,
                                                  platform::ui::ProfileKey() + "\\" + kPlacementKey,
                                                  kPlacementValue, EncodePlacement(placement));
}

void CMainFrame::RestoreWindowPlacement()
{
    const auto record = platform::RegistryStore::Instance().GetBinary(
        platform::Hive::CurrentUser, platform::ui::ProfileKey() + "\\" + kPlacementKey, kPlacementValue);
    // With no record, or one that cannot be decoded, the window keeps the size it has, which is
    // kFirstRunSize after construction.
    const auto placement = record ? DecodePlacement(*record) : std::nullopt;
    if (!placement) {
        return;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return;
    }
    std::vector<ScreenRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back(ToScreenRect(screen->geometry()));
    }
    // The saved rectangle may lie on a screen that is no longer connected, so it is fitted to
    // those present now.
    const ScreenRect rect = ClampToScreens(placement->normal, ToScreenRect(primary->geometry()), screens);
    setGeometry(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)));
    // Maximising comes after setGeometry, so the restored rectangle is the one the window returns
    // to.
    if (placement->IsMaximised()) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

// ---- close ----

void CMainFrame::SetShutDownSteps(IShutDownSteps* steps, std::function<bool()> quitWarningDisabled)
{
    m_shutDownSteps = steps;
    m_quitWarningDisabled = std::move(quitWarningDisabled);
}

bool CMainFrame::RunShutDown(CShutDownSequence::Asking asking)
{
    // Once a shut-down has succeeded the steps do not run again, and a further request gets false.
    // closeEvent therefore tests m_closed itself first.
    if (m_closed) {
        return false;
    }
    const bool disabled = m_quitWarningDisabled && m_quitWarningDisabled();
    // Without steps the frame closes at once. If the sequence returns false, m_closed stays false
    // and a later attempt starts it again.
    m_closed = m_shutDownSteps == nullptr || m_shutDown.Run(*m_shutDownSteps, disabled, asking);
    return m_closed;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_closed || RunShutDown(CShutDownSequence::Asking::AskUser)) {
        event->accept();
        if (m_hooks.closed) {
            m_hooks.closed();
        }
    } else {
        event->ignore();
    }
}

bool CMainFrame::CloseUnattended()
{
    if (!RunShutDown(CShutDownSequence::Asking::Unattended)) {
        return false;
    }
    // hide() sends no close event, so the closed hook is not called from here. A later close() is
    // accepted without asking, as m_closed is already set.
    hide();
    return true;
}

// ---- IMainWindow ----

void CMainFrame::SetWindowText(const std::string& text) { setWindowTitle(platform::ui::ToQt(text)); }

void CMainFrame::BringToForeground()
{
    // raise() and activateWindow() do not bring back a minimised window, so it is restored first.
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
}

}  // namespace kovra
