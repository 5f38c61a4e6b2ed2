/*
 * Builds a window that shows a set of Qt-based controls, one titled group box per family, laid out
 * on a grid by the constructor. Each Make function creates its widgets, wires their signals to
 * lambdas and hands its layout to Group, which returns the finished box. Three widgets are kept in
 * members because later handlers write to them: the list, the swatch label and the result label.
 * Sorting runs through SortList, which takes its direction from m_sort, so a header click must
 * update m_sort first. The dialogs are created only when their button is clicked.
 */
#include "DemoWindow.h"

#include "lumvex/views/FontCtrl.h"
#include "lumvex/views/ListCtrlSortCompare.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Edits.h"
#include "platform/ui/EnablingGroupBox.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ListBoxPair.h"
#include "platform/ui/PrefsDialog.h"
#include "platform/ui/ProgressWnd.h"
#include "platform/ui/StackedDialog.h"
#include "platform/ui/StaticLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

using namespace platform::ui;

namespace {

// One list row as text. CLR_DEFAULT as the colour means that MakeList sets no row colour.
struct DemoRow {
    const char* unit;
    const char* connect;
    const char* received;
    COLORREF colour;
};

// The values are picked so that text order and typed order differ: as text "Van 12" comes before
// "Van 2", "10" before "9", and "01/02/2024" before "31/01/2024" although it is the later day. "No
// Connect" and "0x10" give the date and number orders an entry that is not in the usual form.
const DemoRow kRows[] = {
    {"Van 12", "01/02/2024 10:15:00", "9", CLR_DEFAULT},
    {"Lorry 3", "No Connect", "10", RGB(255, 0, 0)},
    {"Van 2", "31/01/2024 23:59:59", "0x10", CLR_DEFAULT},
    {"Trailer 7", "01/02/2024 08:00:00", "2", CLR_DEFAULT},
    {"Car 1", "02/02/2024 12:00:00", "100", CLR_DEFAULT},
};

// One order per column of the demo list.
const CListCtrlSortString kByText;
const CListCtrlSortDate kByDate;
const CListCtrlSortInt kByNumber;
// The index is the column number, so the entries must stay in the order of the InsertColumn calls
// in MakeList. The array holds pointers to the three constants above, which live as long as the
// program.
const CListCtrlSort* const kColumnOrders[] = {&kByText, &kByDate, &kByNumber};

// A preferences page with one edit box that refuses an empty text on OK.
class DemoPage : public CZelkPrefsSubDlg {
public:
    explicit DemoPage(QString name) : m_name(std::move(name)) {}

protected:
    bool OnInitDialog() override
    {
        auto* layout = new QFormLayout(this);
        m_edit = new QLineEdit(m_name, this);
        layout->addRow(m_name + ":", m_edit);
        layout->addRow(new QLabel("Created when first shown; an empty box keeps the dialog open.", this));
        return true;
    }
    // Loading (save is false) succeeds without touching the edit box. Saving reads m_edit, so
    // OnInitDialog must have run by then; an empty text gives false.
    bool DoDataExchange(bool save) override { return !save || !m_edit->text().isEmpty(); }

private:
    QString m_name;
    // Null until OnInitDialog creates it; the page then owns it as its Qt parent.
    QLineEdit* m_edit = nullptr;
};

class DemoPreferences : public CZelkPrefsDialog {
public:
    explicit DemoPreferences(QWidget* parent) : CZelkPrefsDialog(parent)
    {
        SetTitle("Preferences");
        AddPage(m_general, "General");
        AddPage(m_units, "Units");
        AddPage(m_ports, "Ports", &m_units);
        resize(520, 300);
    }

private:
    // The pages are members, not heap objects. They are destroyed before the base dialog, and a
    // QWidget detaches itself from its parent when destroyed, so Qt does not delete them a second
    // time.
    DemoPage m_general{"General"};
    DemoPage m_units{"Units"};
    DemoPage m_ports{"Ports"};
};

// A combo box switches between pages known by number. The base class gets the numbers through
// AddPage and obtains the widgets through CreatePage.
class DemoStacked : public TStackedDialog {
public:
    explicit DemoStacked(QWidget* parent) : TStackedDialog(parent)
    {
        setWindowTitle("Report Centre");
        auto* layout = new QVBoxLayout(this);
        auto* choice = new QComboBox(this);
        choice->addItems({"Location", "Standing Time", "Idling Time"});
        auto* marker = new QLabel(this);
        layout->addWidget(choice);
        layout->addWidget(marker, 1);
        SetPlaceholder(marker);
        // These numbers, the array in the handler below and the combo box texts must keep the same
        // order. Choosing "Standing Time", for example, is index 1 and so selects 8011.
        for (unsigned id : {8007u, 8011u, 8010u}) {
            AddPage(id);
        }
        // Connected after the combo box was filled, so the index change caused by adding the first
        // item does not reach SetPage. The index is used unchecked, which holds while the box
        // keeps exactly these three items.
        QObject::connect(choice, &QComboBox::currentIndexChanged, this, [this](int index) {
            const unsigned ids[] = {8007u, 8011u, 8010u};
            SetPage(ids[index]);
        });
        resize(360, 200);
    }

protected:
    // Builds the page with no parent, so Qt will not delete it until it is given one. Page 8007
    // has only the label; the others also get a numeric edit.
    TStackedPage* CreatePage(unsigned id) override
    {
        auto* page = new TStackedPage;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(new QLabel(QString("Options of page %1").arg(id), page));
        if (id != 8007) {
            layout->addWidget(new CGorvNumericEdit(4, 0, page));
        }
        return page;
    }
};

// Setting the layout makes the box the parent of the widgets in it, which is why the Make
// functions can create theirs without one. The box itself has no parent until the constructor adds
// it to the grid.
QGroupBox* Group(const char* title, QLayout* layout)
{
    auto* box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

}  // namespace

DemoWindow::DemoWindow()
{
    setWindowTitle("Controls");
    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeList(), 0, 0, 1, 2);
    grid->addWidget(MakeEdits(), 1, 0);
    grid->addWidget(MakeEnablingBoxes(), 1, 1);
    grid->addWidget(MakeColoursAndFonts(), 2, 0);
    grid->addWidget(MakeAnimations(), 2, 1);
    grid->addWidget(MakeDialogs(), 3, 0, 1, 2);
    grid->addWidget(MakeListBoxPair(), 4, 0, 1, 2);
    // The fixed size is set first, so that it cannot overwrite what AutoLoadPlacement applies.
    resize(760, 880);
    AutoLoadPlacement("Layout\\ControlsDemo");
}

QGroupBox* DemoWindow::MakeList()
{
    m_list = new CPersistentListCtrl("Layout\\ControlsDemo\\MainList");
    m_list->InsertColumn(0, "Unit", LVCFMT_LEFT, 120);
    m_list->InsertColumn(1, "Connect@", LVCFMT_LEFT, 160);
    m_list->InsertColumn(2, "Msg-RX", LVCFMT_RIGHT, 70);
    m_list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    m_list->EnableStripedBackground(true);
    m_list->SetHeaderSortArrows(true);
    int item = 0;
    for (const DemoRow& row : kRows) {
        m_list->InsertItem(item, row.unit);
        m_list->SetItemText(item, 1, row.connect);
        m_list->SetItemText(item, 2, row.received);
        if (row.colour != CLR_DEFAULT) {
            m_list->SetRowColor(item, row.colour, CLR_DEFAULT);
        }
        ++item;
    }
    // Row numbers here still mean insertion order: row 3 is "Trailer 7" and row 0 below is "Van
    // 12". Both calls must therefore come before SortList.
    m_list->SetItemColor(3, 2, RGB(255, 255, 255), RGB(0, 128, 0));
    m_list->SetCheck(0, true);
    m_list->RestoreLayout();
    SortList(0);
    // HeaderClicked has to run first, because SortList is then given the column from m_sort and
    // reads the direction from it.
    QObject::connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_sort.HeaderClicked(column, *m_list);
        SortList(m_sort.column);
    });
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_list);
    return Group("List with saved columns, stripes, colours, check boxes and sorting", layout);
}

// Sorts by the order registered for the column. A column without an entry, such as -1 or 3, leaves
// the list as it is.
void DemoWindow::SortList(int column)
{
    if (column >= 0 && column < static_cast<int>(std::size(kColumnOrders))) {
        kColumnOrders[column]->Sort(*m_list, column, m_sort.ascending);
    }
}

QGroupBox* DemoWindow::MakeEdits()
{
    auto* form = new QFormLayout;
    auto* hex = new CStrictEdit;
    hex->SetValid(std::string("0123456789ABCDEF"));
    hex->SetMaxCharacters(8);
    form->addRow("Hex (strict):", hex);
    form->addRow("No %*+ (alphanumeric):", new CGorvAlphanumericEdit(16, "%'*\"+?><:\\"));
    auto* phone = new CValidatingAlphanumericEdit(0, "%'*\"+?><:\\");
    phone->SetMaxCharacters(20);
    phone->SetPhoneCharacters();
    form->addRow("Phone:", phone);
    // Both fields have the same limits and differ only in their mask, which the row label repeats.
    for (const char* mask : {"##.#", "#####"}) {
        auto* number = new CGorvNumericEdit(9, 4);
        number->AllowNegative(false);
        number->SetMask(mask);
        form->addRow(QString("Number (%1):").arg(mask), number);
    }
    form->addRow("Latitude (?##.##.##.#):", new CGorvMaskedEdit("?##.##.##.#"));
    return Group("Edits", form);
}

QGroupBox* DemoWindow::MakeListBoxPair()
{
    auto* available = new QListWidget;
    auto* chosen = new QListWidget;
    auto* add = new QPushButton("Add >>>");
    auto* remove = new QPushButton("<<< Remove");
    auto* lastMove = new QLabel;
    auto* pair = new CListBoxPair(available, chosen, add, remove);
    for (const char* name : {"Depot", "quarry", "Port Gate", "Bridge End", "yard"}) {
        pair->AddItem(CListBoxPair::Left, name, 0);
    }
    // Done before the callback is installed, so this move leaves the "Last move" label empty.
    pair->MoveItem(CListBoxPair::Left, 1);  // shown after a move
    // The side passed in is the one the item left, so Left means that it was added to the chosen
    // list.
    pair->SetMoveCallback([lastMove](CListBoxPair::Side from, std::intptr_t) {
        lastMove->setText(from == CListBoxPair::Left ? "Last move: added" : "Last move: removed");
    });
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(lastMove);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout;
    layout->addWidget(available);
    layout->addLayout(buttons);
    layout->addWidget(chosen);
    return Group("List-box pair (double-click moves too)", layout);
}

QGroupBox* DemoWindow::MakeEnablingBoxes()
{
    auto* area = new QWidget;
    area->setMinimumSize(300, 190);
    // Every widget becomes a direct child of area with a fixed position, so the group boxes
    // enclose the others by geometry and not by parentage. The inner box ends at x 290 and y 140,
    // within the outer 300 by 150; the two switches start at y 160, below both.
    auto place = [area](QWidget* widget, const QRect& rect) {
        widget->setParent(area);
        widget->setGeometry(rect);
    };
    auto* outer = new CEnablingGroupBoxStatic("Outer box");
    place(outer, QRect(0, 0, 300, 150));
    auto* inner = new CEnablingGroupBoxStatic("Inner box");
    place(inner, QRect(150, 25, 140, 115));
    place(new QLineEdit("outer"), QRect(10, 40, 120, 24));
    place(new QCheckBox("outer"), QRect(10, 80, 120, 24));
    place(new QLineEdit("inner"), QRect(160, 50, 120, 24));
    place(new QPushButton("inner"), QRect(160, 90, 120, 28));
    auto* enableOuter = new QCheckBox("Enable outer");
    place(enableOuter, QRect(0, 160, 140, 24));
    enableOuter->setChecked(true);
    auto* enableInner = new QCheckBox("Enable inner");
    place(enableInner, QRect(150, 160, 140, 24));
    enableInner->setChecked(false);
    // The check box signals are not connected yet, so the starting state of the inner box has to
    // be set by hand to match its unchecked switch.
    inner->SetEnableAll(false);
    // The inner box is set last so that its own switch has the final word: with "Enable inner"
    // unchecked, turning the outer box on enables the outer one and then disables the inner one
    // again.
    QObject::connect(enableOuter, &QCheckBox::toggled, area, [=](bool on) {
        outer->SetEnableAll(on);
        inner->SetEnableAll(on && enableInner->isChecked());
    });
    // The inner box comes on only while the outer switch is checked as well; otherwise checking
    // this one has no visible effect until the outer box is turned on.
    QObject::connect(enableInner, &QCheckBox::toggled, area, [=](bool on) {
        inner->SetEnableAll(on && enableOuter->isChecked());
    });
    auto* layout = new QVBoxLayout;
    layout->addWidget(area);
    return Group("Enabling group boxes", layout);
}

QGroupBox* DemoWindow::MakeColoursAndFonts()
{
    auto* form = new QFormLayout;
    auto* blinking = new CColorCtrl<QLabel>("Alarm!");
    blinking->m_bTextBlink = true;
    blinking->m_bBkBlink = true;
    // Text and background colours swap between the two entries: yellow on red at index 0, red on
    // yellow at index 1.
    blinking->m_crBlinkText[0] = RGB(255, 255, 0);
    blinking->m_crBlinkText[1] = RGB(255, 0, 0);
    blinking->m_crBlinkBk[0] = RGB(255, 0, 0);
    blinking->m_crBlinkBk[1] = RGB(255, 255, 0);
    blinking->m_nBlinkPeriod = 500;
    form->addRow("Blinking label:", blinking);
    auto* edit = new CColorCtrl<QLineEdit>;
    edit->m_crText = RGB(0, 0, 160);
    edit->m_crBackground = SystemColor(COLOR_HIGHLIGHTTEXT);
    edit->setText("Blue text");
    form->addRow("Coloured edit:", edit);
    auto* today = new CFontCtrl<CColorCtrl<QLabel>>("TODAY");
    today->m_nSetFlags = FONT_BOLD | FONT_ITALIC;
    today->m_nHeight = -16;
    today->m_crText = RGB(0, 128, 0);
    form->addRow("Bold italic label:", today);
    m_swatchLabel = new CColorCtrl<QLabel>("Chosen colour");
    auto* picker = new CXTColorPicker;
    picker->SetColor(RGB(0, 0, 255));
    // Read back from the picker, so that the label starts with the same colour as the picker.
    m_swatchLabel->m_crBackground = picker->GetColor();
    m_swatchLabel->m_crText = RGB(255, 255, 255);
    // Assigning the colour field does not by itself repaint the label, hence the explicit update.
    picker->SetOnColorChosen([this](COLORREF colour) {
        m_swatchLabel->m_crBackground = colour;
        m_swatchLabel->update();
    });
    auto* pickRow = new QHBoxLayout;
    pickRow->addWidget(picker);
    pickRow->addWidget(m_swatchLabel, 1);
    form->addRow("Colour picker:", pickRow);
    auto* link = new CStaticLink;
    link->setText("www.example.com");
    link->SetLink("http://www.example.com/");
    form->addRow("Link:", link);
    return Group("Colours, fonts, picker and link", form);
}

QGroupBox* DemoWindow::MakeAnimations()
{
    auto* holder = new QWidget;
    holder->setMinimumSize(200, 50);
    auto* phone = new CAnimateCellPhone;
    phone->Create(QRect(0, 0, 40, 40), holder, 2100);
    phone->Initialise();
    auto* mail = new CAnimateMailBox;
    mail->Create(QRect(48, 0, 150, 40), holder, 2101);
    mail->Initialise();
    auto* buttons = new QGridLayout;
    // The array is local, but connect stores its own copy of each function, so the handlers
    // outlive it. They capture the two animation pointers by value.
    const struct {
        const char* text;
        std::function<void()> action;
    } actions[] = {
        {"Call started", [phone] { phone->NotifyCallStarted(); }},
        {"Call finished", [phone] { phone->NotifyCallFinished(); }},
        {"Unread mail", [mail] { mail->NotifyUnreadMail(); }},
        {"All mail read", [mail] { mail->NotifyAllMailRead(); }},
    };
    int index = 0;
    for (const auto& action : actions) {
        auto* button = new QPushButton(action.text);
        // With holder as the context object, the connections end when holder is destroyed.
        QObject::connect(button, &QPushButton::clicked, holder, action.action);
        // Fills two columns row by row: index 3 goes to row 1, column 1.
        buttons->addWidget(button, index / 2, index % 2);
        ++index;
    }
    auto* layout = new QVBoxLayout;
    layout->addWidget(holder);
    layout->addLayout(buttons);
    layout->addStretch();
    return Group("Call and mail animations", layout);
}

QGroupBox* DemoWindow::MakeDialogs()
{
    auto* row = new QHBoxLayout;
    m_result = new QLabel;
    // Captures the local row by reference, which is fine because add is called only inside this
    // function. The actions passed to it run later and so capture only this.
    auto add = [&](const char* text, std::function<void()> action) {
        auto* button = new QPushButton(text);
        QObject::connect(button, &QPushButton::clicked, this, action);
        row->addWidget(button);
    };
    add("Preferences...", [this] {
        DemoPreferences dialog(this);
        m_result->setText(dialog.exec() == QDialog::Accepted ? "Preferences: OK" : "Preferences: cancelled");
    });
    add("Stacked pages...", [this] {
        DemoStacked dialog(this);
        dialog.exec();
    });
    add("Progress...", [this] { RunProgress(); });
    add("Open file...", [this] {
        // The path is read only after IDOK; any other result shows the cancelled text. The save
        // dialog below works the same way.
        CFileDialogEx dialog(true, "", "", OFN_HIDEREADONLY, "Persistent Log files (*.spl)|*.spl|All|*.*||", this);
        m_result->setText(dialog.DoModal() == IDOK ? QString::fromStdString(dialog.GetPathName()) : "Open: cancelled");
    });
    add("Save file...", [this] {
        CFileDialogEx dialog(false, "txt", "Call Request History.txt", OFN_OVERWRITEPROMPT,
                             "Text Files (*.txt)|*.txt", this);
        m_result->setText(dialog.DoModal() == IDOK ? QString::fromStdString(dialog.GetPathName()) : "Save: cancelled");
    });
    add("Folder...", [this] {
        CFolderBrowser browser("Select database folder:", this);
        // The result is tested before it is dereferenced, as it is empty when no folder was
        // chosen.
        const auto folder = browser.Browse();
        m_result->setText(folder ? QString::fromStdString(*folder) : "Folder: cancelled");
    });
    auto* layout = new QVBoxLayout;
    layout->addLayout(row);
    layout->addWidget(m_result);
    return Group("Dialogs", layout);
}

// Runs on the GUI thread inside a click handler, so Qt's own event loop does not get control back
// until the loop ends. PeekAndPump is therefore called on every step, and false from it stops the
// work early. A full run takes at least 3 seconds: 100 steps of 30 ms.
void DemoWindow::RunProgress()
{
    CProgressWnd progress(this, "Preparing Track");
    progress.GoModal("Progress");
    progress.SetRange(0, 100, 1);
    for (int step = 0; step < 100; ++step) {
        progress.SetText("Initialising Heading Data: step " + std::to_string(step + 1) + " ...");
        progress.StepIt();
        if (!progress.PeekAndPump()) {
            break;
        }
        QThread::msleep(30);
    }
    // The text depends on Cancelled and not on how many steps were done.
    m_result->setText(progress.Cancelled() ? "Progress: cancelled" : "Progress: done");
}
