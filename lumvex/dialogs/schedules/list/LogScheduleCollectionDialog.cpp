/*
 * Puts a CScheduleList on screen and routes buttons, context menu and double clicks to it. The
 * selected row travels to the model as a name, and the model's edit and delete act on that name.
 * After a successful change the model calls the refresh callback, which rebuilds the rows and
 * reads the selection again, so the buttons and the model's name follow what the list shows.
 */
#include "lumvex/dialogs/schedules/list/LogScheduleCollectionDialog.h"

#include "lumvex/dialogs/schedules/editor/ScheduleEditorDialogs.h"
#include "platform/ui/ListCtrl.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace schedulelist {

ScheduleEditorRun ModalScheduleEditor(QWidget* parent)
{
    // The parent is captured as a bare pointer, so that widget must outlive the returned function.
    return [parent](scheduleedit::ScheduleEditValues& values) {
        CNewLogScheduleDialog editor(values, parent);
        return editor.exec() == QDialog::Accepted;
    };
}

}  // namespace schedulelist

using namespace schedulelist;

CLogScheduleCollectionDialog::CLogScheduleCollectionDialog(CLogScheduleCollection& schedules,
                                                           IScheduleListBackEnd& backEnd, ScheduleEditorRun editor,
                                                           QWidget* parent, platform::IUserServices& ui)
    : QDialog(parent), m_model(schedules, backEnd, std::move(editor), ui)
{
    m_model.SetRefresh([this] { UpdateSchedulesList(); });
    Build();
    // Setting the callback draws nothing, so the first fill is done here, once Build has made the
    // controls it needs; it also sets the first state of Edit and Delete.
    UpdateSchedulesList();
}

void CLogScheduleCollectionDialog::Build()
{
    setWindowTitle("Call Schedules");
    resize(700, 320);
    m_ui.list = new platform::ui::CPersistentListCtrl(kListLayoutKey, true, this);
    // The column index is the EColumn value that UpdateSchedulesList also uses for the row cells,
    // so kColumns, the enum and BuildScheduleRows must keep the same order.
    for (int column = 0; column < eColumnCount; ++column)
        m_ui.list->InsertColumn(column, kColumns[column].title, platform::ui::LVCFMT_LEFT, kColumns[column].width);
    m_ui.list->SetExtendedStyle(platform::ui::LVS_EX_FULLROWSELECT);
    m_ui.list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_ui.list->RestoreLayout();
    m_ui.edit = new QPushButton("Edit Schedule", this);
    m_ui.add = new QPushButton("New Schedule", this);
    m_ui.remove = new QPushButton("Delete Schedule", this);
    m_ui.close = new QPushButton("Close", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_ui.add, m_ui.edit, m_ui.remove}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_ui.close);
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_ui.list, 1);
    main->addLayout(buttons);

    // Qt delivers an item view's mouse events to its viewport, so a filter on the list itself
    // would miss the double clicks.
    m_ui.list->viewport()->installEventFilter(this);
    connect(m_ui.list, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(m_ui.list, &QWidget::customContextMenuRequested, this, [this] {
        if (QMenu* menu = BuildContextMenu()) {
            menu->exec(QCursor::pos());
            delete menu;
        }
    });
    connect(m_ui.add, &QPushButton::clicked, this, [this] { m_model.NewSchedule(); });
    connect(m_ui.edit, &QPushButton::clicked, this, [this] { m_model.EditSchedule(); });
    connect(m_ui.remove, &QPushButton::clicked, this, [this] {
        m_model.DeleteSchedule();
        // The model forgets its name even when the user answers No, while the row would stay
        // highlighted. Clearing the list brings both into line, and the direct call covers the
        // case where nothing was selected and no signal comes.
        m_ui.list->clearSelection();
        SelectionChanged();
    });
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::accept);
}

bool CLogScheduleCollectionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui.list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A double click on empty space drops the selection first; the signal empties the model's
        // name, so the next call makes a new schedule instead of editing the old choice.
        if (!m_ui.list->itemAt(mouse->position().toPoint())) m_ui.list->clearSelection();
        m_model.OpenSelectedOrNew();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CLogScheduleCollectionDialog::UpdateSchedulesList()
{
    {
        // Keeps selection signals from reaching the model while the rows are half built; the
        // SelectionChanged call after the block makes up for them.
        const QSignalBlocker quiet(m_ui.list);
        m_ui.list->DeleteAllItems();
        for (const ScheduleRow& row : BuildScheduleRows(m_model.Schedules())) {
            const int item = m_ui.list->InsertItem(m_ui.list->GetItemCount(), row[0]);
            for (int column = 1; column < eColumnCount; ++column) m_ui.list->SetItemText(item, column, row[column]);
        }
    }
    SelectionChanged();
}

void CLogScheduleCollectionDialog::SelectionChanged()
{
    const int item = m_ui.list->GetSelectedItem();
    m_model.SetSelectedName(item >= 0 ? m_ui.list->GetItemText(item, eNameColumn) : std::string());
    const bool selected = item >= 0;
    m_ui.edit->setEnabled(selected);
    m_ui.remove->setEnabled(selected);
}

QMenu* CLogScheduleCollectionDialog::BuildContextMenu()
{
    // Goes by the model's name, not by the row under the cursor. The caller deletes the returned
    // menu.
    if (m_model.GetSelectedName().empty()) return nullptr;
    auto* menu = new QMenu(this);
    menu->setDefaultAction(menu->addAction("Edit Schedule...", [this] { m_model.EditSchedule(); }));
    menu->addAction("Delete Schedule...", [this] {
        m_model.DeleteSchedule();
        m_ui.list->clearSelection();
        SelectionChanged();
    });
    return menu;
}
