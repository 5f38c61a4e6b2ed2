/*
 * Shows the user places in a sortable list, with buttons to edit, delete, go to or show them on
 * the map. The work itself is done by m_model; this code turns its rows into list items and passes
 * clicks on to it. Each item carries a pointer to its place, and the selection is remembered in
 * the model by id, so it can be found again after a refill or a sort. While rows are rebuilt or
 * moved, the list's signals are blocked to keep that id intact.
 */
#include "lumvex/dialogs/settings/places/UserPlaceListDialog.h"

#include "lumvex/dialogs/settings/SettingsListSorts.h"
#include "lumvex/dialogs/settings/places/PlaceSymbolArt.h"
#include "lumvex/dialogs/settings/places/UserPlaceDialog.h"
#include "platform/ui/ListCtrl.h"
#include "shared/places/UserPlace.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kPlacementKey = "Layout\\UserPlaceListDialog";
constexpr const char* kListLayoutKey = "Layout\\UserPlaceListDialog\\UserPlaceList";

struct SColumn {
    const char* title;
    int width;
};
// The radius and position columns are a little wider than the old
// template's, so that "1000 m" and a full latitude fit this font.
const SColumn kColumns[CUserPlaceListModel::kColumnCount] = {
    {"Map Label Text", 110}, {"Report Label Text", 300}, {"Address Radius", 60},
    {"Geofence Radius", 60}, {"Lat", 100},                {"Long", 100}};

// The radius cells are text such as "1000 m", which as plain text would sort before "60 m", so
// they have a sorter of their own. The two position sorters take the value from the place itself,
// through the pointer that FillList stores as item data.
const CListCtrlSortStringCollateNoCase kByText;
const CListCtrlSortUintBase10 kByLeadingNumber;
const CListCtrlSortByValue kByLatitude(
    [](std::intptr_t data) { return reinterpret_cast<const CUserPlace*>(data)->GetLatitude(); });
const CListCtrlSortByValue kByLongitude(
    [](std::intptr_t data) { return reinterpret_cast<const CUserPlace*>(data)->GetLongitude(); });

// The index is cast to CUserPlaceListModel::EArea in Build, so the order must agree with that
// enumeration.
const char* const kAreaGroups[] = {"Address Area on Map", "Geofence Area on Map"};

// Runs the editor on a copy supplied by the caller, which the dialog writes only on OK. The
// changed flag is handed back separately because it reports touched controls, and so can be true
// after a Cancel too.
bool RunPlaceEditor(CUserPlace& copy, bool& changed, QWidget* parent)
{
    CUserPlaceDialog editor(&copy, false, parent);
    const bool ok = editor.exec() == QDialog::Accepted;
    changed = editor.GetUserPlaceChanged();
    return ok;
}

}  // namespace

CUserPlaceListDialog::CUserPlaceListDialog(CUserPlaceCollection* places, ISetModifier* geofenceSetModifier,
                                           QWidget* parent, platform::IDispatcher* dispatcher)
    : CResizeableDialog(parent), m_model(places, geofenceSetModifier, dispatcher)
{
    // The model gets the editor as a function, so it can start an edit without knowing the dialog
    // class.
    m_runEditor = [this](CUserPlace& copy, bool& changed) { return RunPlaceEditor(copy, changed, this); };
    Build();
    // Comes after Build, whose default size of 880 by 460 would otherwise replace a loaded
    // placement.
    AutoLoadPlacement(kPlacementKey);
    FillList();
}

void CUserPlaceListDialog::Build()
{
    setWindowTitle("User Place Labels");
    resize(880, 460);
    m_ui.list = new platform::ui::CPersistentListCtrl(kListLayoutKey, true, this);
    for (int column = 0; column < CUserPlaceListModel::kColumnCount; ++column) {
        m_ui.list->InsertColumn(column, kColumns[column].title, platform::ui::LVCFMT_LEFT, kColumns[column].width);
    }
    m_ui.list->EnableStripedBackground(true);
    m_ui.list->SetHeaderSortArrows(true);
    m_ui.list->SetExtendedStyle(platform::ui::LVS_EX_FULLROWSELECT);
    // The same size as the pictures from DrawIcon, so they need no scaling.
    m_ui.list->setIconSize(QSize(placeart::kIconWidth, placeart::kIconHeight));
    // Runs once the columns exist, so there is something for a stored layout to apply to.
    m_ui.list->RestoreLayout();

    auto button = [this](const char* text) { return new QPushButton(text, this); };
    m_ui.edit = button("Edit");
    m_ui.remove = button("Delete");
    m_ui.go = button("Goto");
    auto* placeGroup = new QGroupBox("User Place Label", this);
    auto* placeLayout = new QHBoxLayout(placeGroup);
    for (QPushButton* b : {m_ui.edit, m_ui.remove, m_ui.go}) placeLayout->addWidget(b);

    auto* groups = new QHBoxLayout;
    groups->addWidget(placeGroup);
    for (int area = 0; area < 2; ++area) {
        auto* group = new QGroupBox(kAreaGroups[area], this);
        auto* layout = new QGridLayout(group);
        m_ui.showArea[area] = button("Show Area");
        m_ui.hideArea[area] = button("Hide Area");
        m_ui.showAll[area] = button("Show All");
        m_ui.hideAll[area] = button("Hide All");
        layout->addWidget(m_ui.showArea[area], 0, 0);
        layout->addWidget(m_ui.hideArea[area], 0, 1);
        layout->addWidget(m_ui.showAll[area], 1, 0);
        layout->addWidget(m_ui.hideAll[area], 1, 1);
        groups->addWidget(group);
        // A copy for the four handlers below, which run long after the loop variable is gone. Each
        // handler refreshes the buttons, because showing or hiding areas does not change the
        // selection and so would not refresh them.
        const auto areaId = static_cast<CUserPlaceListModel::EArea>(area);
        connect(m_ui.showArea[area], &QPushButton::clicked, this, [this, areaId] {
            m_model.ShowArea(areaId, true);
            UpdateButtons();
        });
        connect(m_ui.hideArea[area], &QPushButton::clicked, this, [this, areaId] {
            m_model.ShowArea(areaId, false);
            UpdateButtons();
        });
        connect(m_ui.showAll[area], &QPushButton::clicked, this, [this, areaId] {
            m_model.ShowAll(areaId, true);
            UpdateButtons();
        });
        connect(m_ui.hideAll[area], &QPushButton::clicked, this, [this, areaId] {
            m_model.ShowAll(areaId, false);
            UpdateButtons();
        });
    }
    auto* keyGroup = new QGroupBox("Key", this);
    auto* keyLayout = new QVBoxLayout(keyGroup);
    auto* key = new QLabel(keyGroup);
    key->setPixmap(placeart::DrawKey());
    keyLayout->addWidget(key);
    groups->addWidget(keyGroup);

    m_ui.report = button("Report");
    m_ui.report->hide();
    m_ui.close = button("Close");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel("All Enter and Leave events are logged", this));
    bottom->addStretch(1);
    bottom->addWidget(m_ui.close);

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_ui.list, 1);
    main->addLayout(groups);
    main->addLayout(bottom);

    connect(m_ui.list, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(m_ui.list->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
    // Refills the list whatever the outcome of the edit. The selection survives, since it is
    // looked up again by id.
    connect(m_ui.edit, &QPushButton::clicked, this, [this] {
        m_model.Edit(m_runEditor);
        FillList();
    });
    connect(m_ui.remove, &QPushButton::clicked, this, [this] {
        // The old rows hold pointers to places, so the list is rebuilt as soon as a deletion has
        // succeeded.
        if (m_model.Delete()) FillList();
    });
    connect(m_ui.go, &QPushButton::clicked, this, [this] { m_model.Goto(); });
    connect(m_ui.close, &QPushButton::clicked, this, [this] { accept(); });
}

// Rebuilds the rows from the model, then sorts them and restores the selection. Must run whenever
// places are removed or their texts change, because the items hold copied texts and plain
// pointers.
void CUserPlaceListDialog::FillList()
{
    {
        // Clearing the list would otherwise emit itemSelectionChanged, and SelectionChanged would
        // overwrite the model's selected id with an empty one before ShowSelected could use it.
        const QSignalBlocker quiet(m_ui.list);
        m_ui.list->DeleteAllItems();
        for (const CUserPlaceListModel::Row& row : m_model.Rows()) {
            // Rows are appended and sorted only after the loop, so the returned index still names
            // the same item in the calls that follow.
            const int item = m_ui.list->InsertItem(m_ui.list->GetItemCount(), row.texts[0]);
            for (int column = 1; column < CUserPlaceListModel::kColumnCount; ++column) {
                m_ui.list->SetItemText(item, column, row.texts[column]);
            }
            m_ui.list->SetItemData(item, reinterpret_cast<std::intptr_t>(row.place));
            m_ui.list->topLevelItem(item)->setIcon(0, QIcon(placeart::DrawIcon(row.icon)));
        }
        // Sorting comes before selecting, so that the list scrolls to the row's final position.
        ApplySort();
        ShowSelected();
    }
    // Called outside the block because the blocked signals have kept SelectionChanged from
    // refreshing the buttons.
    UpdateButtons(true);
}

// The sort moves rows, so the selected place is looked up and scrolled to again. Its id in the
// model stays the same, and the buttons need no refresh.
void CUserPlaceListDialog::SortByColumn(int column)
{
    m_sort.HeaderClicked(column, *m_ui.list);
    const QSignalBlocker quiet(m_ui.list);
    ApplySort();
    ShowSelected();
}

void CUserPlaceListDialog::ApplySort()
{
    switch (m_sort.column) {
    case CUserPlaceListModel::kAddressRadius:
    case CUserPlaceListModel::kGeofenceRadius:
        kByLeadingNumber.Sort(*m_ui.list, m_sort.column, m_sort.ascending);
        break;
    case CUserPlaceListModel::kLatitude: kByLatitude.Sort(*m_ui.list, m_sort.column, m_sort.ascending); break;
    case CUserPlaceListModel::kLongitude: kByLongitude.Sort(*m_ui.list, m_sort.column, m_sort.ascending); break;
    // Covers the two label columns and any column not named above.
    default: kByText.Sort(*m_ui.list, m_sort.column, m_sort.ascending); break;
    }
}

// Searches the rows for the model's selected id, since sorting and refilling make row numbers
// useless for this. With no match nothing stays selected. Both callers block the list's signals,
// so selecting here does not report back to the model.
void CUserPlaceListDialog::ShowSelected()
{
    for (int row = 0; row < m_ui.list->GetItemCount(); ++row) {
        const auto* place = reinterpret_cast<const CUserPlace*>(m_ui.list->GetItemData(row));
        if (place->GetId() == m_model.GetSelected()) {
            m_ui.list->SelectItem(row);
            m_ui.list->scrollToItem(m_ui.list->topLevelItem(row));
            return;
        }
    }
    m_ui.list->clearSelection();
}

void CUserPlaceListDialog::SelectionChanged()
{
    const int row = m_ui.list->GetSelectedItem();
    // With no row selected, a default Cint64 stands for no place; the item data is read only for a
    // real row.
    m_model.Select(row < 0 ? Cint64() : reinterpret_cast<const CUserPlace*>(m_ui.list->GetItemData(row))->GetId());
    UpdateButtons();
}

void CUserPlaceListDialog::UpdateButtons(bool justFilled)
{
    // The argument is true only when a fill has just left the list empty, for instance after the
    // last place was deleted. A mere change of selection passes false.
    const CUserPlaceListModel::Buttons buttons = m_model.GetButtons(justFilled && m_ui.list->GetItemCount() == 0);
    m_ui.edit->setEnabled(buttons.edit);
    m_ui.remove->setEnabled(buttons.remove);
    m_ui.go->setEnabled(buttons.go);
    for (int area = 0; area < 2; ++area) {
        m_ui.showArea[area]->setEnabled(buttons.showArea[area]);
        m_ui.hideArea[area]->setEnabled(buttons.hideArea[area]);
        m_ui.showAll[area]->setEnabled(buttons.showAll[area]);
        m_ui.hideAll[area]->setEnabled(buttons.hideAll[area]);
    }
}

void CUserPlaceListDialog::resizeEvent(QResizeEvent* event)
{
    CResizeableDialog::resizeEvent(event);
    // A resize can arrive before Build has created the list. Afterwards the selected row is
    // scrolled back into view, as a lower window could leave it outside.
    if (m_ui.list != nullptr) {
        const int row = m_ui.list->GetSelectedItem();
        if (row >= 0) m_ui.list->scrollToItem(m_ui.list->topLevelItem(row));
    }
}

// Reached from the Close button. The model is told before the base class ends the dialog.
void CUserPlaceListDialog::accept()
{
    m_model.Close();
    CResizeableDialog::accept();
}

// Qt does not route a close event through accept, so the model has to be told here as well.
void CUserPlaceListDialog::closeEvent(QCloseEvent* event)
{
    // The close box behaves as Close; Escape (reject) ends without the notice.
    m_model.Close();
    CResizeableDialog::closeEvent(event);
}
