/*
 * Shows the report centre's choices in a window and passes the user's changes to m_centre, which
 * holds the values and rules. The constructor builds the widgets, adds the option pages and fills
 * both from m_centre. After that, handlers tell m_centre what changed and ShowState copies its
 * answers back to the widgets, so no rule is decided here. Dates, the After/Before choice and the
 * page fields have no handler that reports them; ReadControls collects them just before Create.
 * The dialog closes with a create result only when Create succeeds, and stays open otherwise.
 */
#include "lumvex/dialogs/reports/ReportCentreDialog.h"

#include "comms/fleet/IOrbelDoc.h"
#include "lumvex/dialogs/reports/AdvancedReportOptionsDialog.h"
#include "lumvex/dialogs/reports/UnitTickTree.h"
#include "lumvex/dialogs/reports/pages/ReportOptionPages.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/ReportTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace reportcentre {

namespace {

constexpr const char* kTitle = "Report Centre";
// The quotes make the colon literal text, so a locale's own time separator does not replace it.
constexpr const char* kTimeFormat = "HH':'mm";
constexpr const char* kDateFormat = "dd MMM yyyy";
constexpr int kTodayFontPoints = 6;
constexpr const char* kNoUnitsNeeded = "Unit selection not needed for this report";
// The order the pages are added in; the empty page first.
constexpr EReportPage kPageOrder[] = {ePageEmpty,    ePageDrusk,  ePageIdling,  ePageStanding,
                                      ePageDriver,   ePageGeofence, ePagePosition};

// A date editor always shows some date, so a null or invalid date becomes today. The time of day
// is dropped.
QDate ToQDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid) return QDate::currentDate();
    return QDate(date.GetYear(), date.GetMonth(), date.GetDay());
}

// The result is midnight at the start of the day, for the end date too: an end of 5 March is
// passed on as 5 March 00:00.
COleDateTime FromQDate(const QDate& date) { return COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0); }

// The button has no parent yet; the caller must put it in a layout, which gives it an owner.
QPushButton* TodayButton()
{
    auto* button = new QPushButton("TODAY");
    QFont font = button->font();
    font.setPointSize(kTodayFontPoints);
    button->setFont(font);
    button->setMaximumWidth(48);
    return button;
}

}  // namespace

// The advanced options dialog is run through m_runAdvanced, which by default opens it modally.
// Another function can take its place to fill the dialog without waiting for a user.
CReportCentreDialog::CReportCentreDialog(std::vector<int> offeredTypes, const std::vector<CDriverDetails>& drivers,
                                         const std::string& fleetFilter, int reportKind, IOrbelDoc* document,
                                         COrbelPrefs& prefs, QWidget* parent)
    : TStackedDialog(parent),
      m_centre(std::move(offeredTypes), drivers, fleetFilter, reportKind, document, prefs),
      m_document(document),
      m_runAdvanced([](reportpages::CAdvancedReportOptionsDialog& dialog) { dialog.exec(); })
{
    setWindowTitle(kTitle);
    // The order matters: Build creates the widgets and names the placeholder for the pages, the
    // loop adds the pages, and SetupMainDialogData then writes into both.
    Build();
    for (EReportPage id : kPageOrder) AddPage(id);
    SetPage(ePageEmpty);
    SetupMainDialogData();
}

CReportCentreDialog::~CReportCentreDialog() = default;

void CReportCentreDialog::Build()
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* typeGroup = new QGroupBox("Report Type:");
    auto* typeLayout = new QVBoxLayout(typeGroup);
    m_ui.types = new QListWidget;
    typeLayout->addWidget(m_ui.types);
    left->addWidget(typeGroup, 1);
    left->addWidget(BuildPeriodGroup());
    left->addWidget(BuildShiftGroup());
    layout->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    right->addWidget(BuildUnitGroup(), 1);
    // An empty widget that keeps the place of the option pages in the layout, with the same
    // stretch as the unit group above it.
    auto* marker = new QWidget;
    right->addWidget(marker, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ui.create = new QPushButton("Create Report");
    m_ui.close = new QPushButton("Close");
    buttons->addWidget(m_ui.create);
    buttons->addWidget(m_ui.close);
    right->addLayout(buttons);
    layout->addLayout(right, 3);
    SetPlaceholder(marker);

    // Rows are added in the order of ListEntries, so the row number can be passed on as the list
    // index. Qt reports -1 when no row is current.
    connect(m_ui.types, &QListWidget::currentRowChanged, this, [this](int row) {
        m_centre.SelectListIndex(row);
        // The type may have changed the page's ticks (driver and geofence pages).
        if (auto* page = OptionPage(m_centre.Page())) page->ShowValues();
        // Runs after the page's values are refreshed, so a page that is about to be switched in
        // already shows the right ones.
        ShowState();
    });
    connect(m_ui.create, &QPushButton::clicked, this, &CReportCentreDialog::OnCreateButton);
    connect(m_ui.close, &QPushButton::clicked, this, &CReportCentreDialog::reject);
    resize(860, 560);
}

QWidget* CReportCentreDialog::BuildPeriodGroup()
{
    auto* group = new QGroupBox("Analysis Period:");
    auto* grid = new QGridLayout(group);
    m_ui.startDate = new QDateEdit;
    m_ui.endDate = new QDateEdit;
    for (QDateEdit* edit : {m_ui.startDate, m_ui.endDate}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(kDateFormat);
    }
    m_ui.startToday = TodayButton();
    m_ui.endToday = TodayButton();
    grid->addWidget(new QLabel("Start Date:"), 0, 0);
    grid->addWidget(m_ui.startDate, 0, 1);
    grid->addWidget(m_ui.startToday, 0, 2);
    grid->addWidget(new QLabel("End Date:"), 1, 0);
    grid->addWidget(m_ui.endDate, 1, 1);
    grid->addWidget(m_ui.endToday, 1, 2);
    m_ui.period = new QComboBox;
    // The combo box index serves directly as the period index, so the entries must stay in array
    // order. The first addItem makes entry 0 current and emits a signal; the handler is connected
    // further down, so this does not overwrite the period in m_centre.
    for (const char* entry : kPeriodEntries) m_ui.period->addItem(entry);
    grid->addWidget(new QLabel("Type:"), 2, 0);
    grid->addWidget(m_ui.period, 2, 1);
    auto* radios = new QHBoxLayout;
    m_ui.after = new QRadioButton("After");
    m_ui.before = new QRadioButton("Before");
    radios->addWidget(m_ui.after);
    radios->addWidget(m_ui.before);
    grid->addLayout(radios, 3, 1);
    m_ui.advanced = new QPushButton("Advanced");
    m_ui.firstDayStart = new QLabel("First Day Start:");
    m_ui.lastDayEnd = new QLabel("Last Day End:");
    grid->addWidget(m_ui.advanced, 4, 0);
    grid->addWidget(m_ui.firstDayStart, 4, 1);
    grid->addWidget(m_ui.lastDayEnd, 5, 1);

    // The period decides whether After/Before or the end date can be used, so the state is shown
    // again at once.
    connect(m_ui.period, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_centre.SetPeriodIndex(index);
        ShowState();
    });
    for (auto [button, edit] : {std::pair {m_ui.startToday, m_ui.startDate}, std::pair {m_ui.endToday, m_ui.endDate}}) {
        // Only the editor changes here; m_centre gets the date when ReadControls runs. The capture
        // makes a plain copy of the pointer because edit is a structured binding.
        connect(button, &QPushButton::clicked, this, [edit = edit] {
            edit->setDate(ToQDate(CClock::GetLocalDateTime()));
            edit->setFocus();
        });
    }
    connect(m_ui.advanced, &QPushButton::clicked, this, &CReportCentreDialog::OnAdvancedButton);
    return group;
}

QWidget* CReportCentreDialog::BuildShiftGroup()
{
    m_shiftGroup = new QGroupBox("Use Shift:");
    auto* grid = new QGridLayout(m_shiftGroup);
    m_ui.useShift = new QCheckBox("Use Shift");
    m_ui.shiftStart = new QTimeEdit;
    m_ui.shiftEnd = new QTimeEdit;
    m_ui.shiftStart->setDisplayFormat(kTimeFormat);
    m_ui.shiftEnd->setDisplayFormat(kTimeFormat);
    m_ui.sameTime = new CColorCtrl<QLabel>("Same Time!");
    m_ui.sameTime->m_crText = RGB(255, 0, 0);
    m_ui.nextDay = new CColorCtrl<QLabel>("Next Day!");
    m_ui.nextDay->m_crText = RGB(0, 0, 200);
    grid->addWidget(m_ui.useShift, 0, 0, 1, 3);
    grid->addWidget(new QLabel("Start Time:"), 1, 0);
    grid->addWidget(m_ui.shiftStart, 1, 1);
    grid->addWidget(new QLabel("End Time:"), 2, 0);
    grid->addWidget(m_ui.shiftEnd, 2, 1);
    grid->addWidget(m_ui.sameTime, 1, 2);
    grid->addWidget(m_ui.nextDay, 2, 2);
    // Uses clicked rather than toggled, so setChecked in SetupMainDialogData does not count as a
    // user's change.
    connect(m_ui.useShift, &QCheckBox::clicked, this, [this](bool ticked) {
        m_centre.SetShiftBoxTicked(ticked);
        ShowState();
    });
    connect(m_ui.shiftStart, &QTimeEdit::timeChanged, this, &CReportCentreDialog::ShiftTimesChanged);
    connect(m_ui.shiftEnd, &QTimeEdit::timeChanged, this, &CReportCentreDialog::ShiftTimesChanged);
    return m_shiftGroup;
}

QWidget* CReportCentreDialog::BuildUnitGroup()
{
    auto* group = new QGroupBox("Select Unit:");
    auto* layout = new QVBoxLayout(group);
    m_ui.tree = new CUnitTickTree;
    m_ui.noUnits = new QLabel(kNoUnitsNeeded);
    m_ui.noUnits->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_ui.tree, 1);
    layout->addWidget(m_ui.noUnits, 1);
    auto* buttons = new QHBoxLayout;
    m_ui.selectAll = new QPushButton("Select All");
    m_ui.clearAll = new QPushButton("Clear All");
    m_ui.expandAll = new QPushButton("Expand All");
    buttons->addWidget(m_ui.selectAll);
    buttons->addWidget(m_ui.clearAll);
    buttons->addWidget(m_ui.expandAll);
    layout->addLayout(buttons);
    connect(m_ui.selectAll, &QPushButton::clicked, this, [this] { m_ui.tree->SetAllCheckMarks(true); });
    connect(m_ui.clearAll, &QPushButton::clicked, this, [this] { m_ui.tree->SetAllCheckMarks(false); });
    connect(m_ui.expandAll, &QPushButton::clicked, this, [this] { m_ui.tree->ExpandAllItems(); });
    return group;
}

// Builds the page for an id around the matching values in m_centre and records it in m_pages,
// through which values are later shown and read. An id without a case returns null and is not
// recorded, so loops over m_pages need no null check.
platform::ui::TStackedPage* CReportCentreDialog::CreatePage(unsigned id)
{
    using namespace reportpages;
    CReportOptionPage* page = nullptr;
    switch (id) {
    case ePageEmpty: page = new CReportEmptySubDialog; break;
    case ePageDriver: page = new CReportDriverSubDialog(m_centre.DriverPage()); break;
    case ePageGeofence: page = new CReportGeofenceSubDialog(m_centre.GeofencePage()); break;
    case ePageIdling: page = new CReportIdlingsSubDialog(m_centre.IdlingPage()); break;
    case ePageStanding: page = new CReportStandingsSubDialog(m_centre.StandingMinimum()); break;
    case ePagePosition: page = new CReportPositionSubDialog(m_centre.PositionPage()); break;
    case ePageDrusk: page = new CReportDruskSubDialog(m_centre.DruskPage()); break;
    default: return nullptr;
    }
    m_pages[id] = page;
    return page;
}

// Returns null for an id that has no page, so callers must test the result.
reportpages::CReportOptionPage* CReportCentreDialog::OptionPage(unsigned id) const
{
    const auto found = m_pages.find(id);
    return found == m_pages.end() ? nullptr : found->second;
}

void CReportCentreDialog::SetupMainDialogData()
{
    // The tree is filled and handed to m_centre before Start, so that it is complete when Start
    // runs. Without a document it is populated from a null collection.
    m_ui.tree->PopulateFleetTree(m_document != nullptr ? m_document->GetVehicleCollection() : nullptr);
    m_centre.SetUnitTree(m_ui.tree);
    {
        const QSignalBlocker blockList(m_ui.types);
        for (int id : m_centre.ListEntries()) {
            // A type without a text still gets an empty row; skipping it would shift every later
            // row against ListEntries.
            m_ui.types->addItem(QString::fromStdString(zentrice::ReportTypeText(id).value_or("")));
        }
    }
    m_centre.Start();
    {
        // Blocked so that showing the stored selection is not handled as a new choice by the user.
        const QSignalBlocker blockList(m_ui.types);
        m_ui.types->setCurrentRow(m_centre.SelectedListIndex());
    }
    {
        // Both editors must be blocked, since ShiftTimesChanged reads the pair. With a stored
        // shift of 08:00 to 17:00, setting the start alone would send 08:00 to 00:00 to m_centre,
        // because the end editor still holds its default, and the stored end would be lost before
        // the next line reads it.
        const QSignalBlocker blockStart(m_ui.shiftStart);
        const QSignalBlocker blockEnd(m_ui.shiftEnd);
        m_ui.shiftStart->setTime(reportpages::ToQTime(m_centre.ShiftStart()));
        m_ui.shiftEnd->setTime(reportpages::ToQTime(m_centre.ShiftEnd()));
    }
    m_ui.useShift->setChecked(m_centre.ShiftBoxTicked());
    {
        const QSignalBlocker blockPeriod(m_ui.period);
        m_ui.period->setCurrentIndex(m_centre.PeriodIndex());
    }
    (m_centre.AfterStart() ? m_ui.after : m_ui.before)->setChecked(true);
    ShowDates();
    for (const auto& [id, page] : m_pages) page->ShowValues();
    ShowState();
}

void CReportCentreDialog::ShowDates()
{
    m_ui.startDate->setDate(ToQDate(m_centre.AnalysisStart()));
    m_ui.endDate->setDate(ToQDate(m_centre.AnalysisEnd()));
}

// Copies state from m_centre to the widgets and can be called at any time. It leaves the contents
// of the date, time and period editors alone, so it does not set off their change handlers.
void CReportCentreDialog::ShowState()
{
    // ePageUnchanged is not a page to switch to: it leaves the current one standing.
    if (m_centre.Page() != ePageUnchanged && GetPageId() != m_centre.Page()) SetPage(m_centre.Page());
    const bool tree = m_centre.UnitTreeShown();
    for (QWidget* widget : {static_cast<QWidget*>(m_ui.tree), static_cast<QWidget*>(m_ui.selectAll),
                            static_cast<QWidget*>(m_ui.clearAll), static_cast<QWidget*>(m_ui.expandAll)}) {
        widget->setVisible(tree);
    }
    m_ui.noUnits->setVisible(!tree);
    m_ui.useShift->setEnabled(m_centre.ShiftGroupEnabled());
    // The times need both conditions. When a type takes no shift, a ticked box keeps its tick but
    // is greyed together with the times.
    const bool shiftOn = m_centre.ShiftGroupEnabled() && m_centre.ShiftBoxTicked();
    m_ui.shiftStart->setEnabled(shiftOn);
    m_ui.shiftEnd->setEnabled(shiftOn);
    m_ui.sameTime->setVisible(m_centre.ShiftNotices().sameTime);
    m_ui.nextDay->setVisible(m_centre.ShiftNotices().nextDay);
    m_ui.create->setEnabled(m_centre.ShiftNotices().createEnabled);
    m_ui.advanced->setEnabled(m_centre.AdvancedEnabled());
    m_ui.firstDayStart->setText(QString::fromStdString(m_centre.AdvancedStartText()));
    m_ui.lastDayEnd->setText(QString::fromStdString(m_centre.AdvancedEndText()));
    m_ui.firstDayStart->setVisible(m_centre.AdvancedTimesShown());
    m_ui.lastDayEnd->setVisible(m_centre.AdvancedTimesShown());
    // The After/Before buttons and the end date are opposites: exactly one of the two can be used.
    m_ui.after->setEnabled(m_centre.PeriodRadiosEnabled());
    m_ui.before->setEnabled(m_centre.PeriodRadiosEnabled());
    m_ui.endDate->setEnabled(m_centre.EndDateEnabled());
    m_ui.endToday->setEnabled(m_centre.EndDateEnabled());
}

void CReportCentreDialog::ShiftTimesChanged()
{
    // Both times are sent whichever one changed, since the notices depend on how they compare.
    m_centre.SetShiftTimes(reportpages::FromQTime(m_ui.shiftStart->time()),
                           reportpages::FromQTime(m_ui.shiftEnd->time()));
    ShowState();
}

// Must run before Create, or m_centre would check old dates, an old After/Before choice and old
// page fields. Ticked units are not read here, because m_centre has the tree itself.
void CReportCentreDialog::ReadControls()
{
    m_centre.SetAnalysisDates(FromQDate(m_ui.startDate->date()), FromQDate(m_ui.endDate->date()));
    m_centre.SetPeriodIndex(m_ui.period->currentIndex());
    m_centre.SetAfterStart(m_ui.after->isChecked());
    m_centre.SetShiftTimes(reportpages::FromQTime(m_ui.shiftStart->time()),
                           reportpages::FromQTime(m_ui.shiftEnd->time()));
    for (const auto& [id, page] : m_pages) {
        // Only the page of the selected type is read; edits left on other pages are not taken
        // over.
        if (id == static_cast<unsigned>(m_centre.Page())) page->ReadValues();
    }
}

void CReportCentreDialog::OnCreateButton()
{
    ReadControls();
    if (m_centre.Create()) {
        done(kResultCreate);
        return;
    }
    // After a failed Create the editors are set again from m_centre, so that they match the dates
    // it now holds.
    ShowDates();
    ShowState();
}

void CReportCentreDialog::OnAdvancedButton()
{
    const reportpages::CAdvancedOptionsValues current = m_centre.AdvancedOptions();
    reportpages::CAdvancedReportOptionsDialog dialog(current.use, current.firstDayStart, current.lastDayEnd);
    m_runAdvanced(dialog);
    // Starts from the current values, so anything the dialog does not fill in stays as it was. The
    // way the dialog was closed is not looked at; what counts is what Values delivers.
    reportpages::CAdvancedOptionsValues taken = current;
    dialog.Values(taken.use, taken.firstDayStart, taken.lastDayEnd);
    m_centre.TakeAdvancedOptions(taken);
    ShowState();
}

// The Close button, Escape and the window's own close button all end here, so each of them gives
// the caller kResultClose.
void CReportCentreDialog::reject() { done(kResultClose); }

}  // namespace reportcentre
