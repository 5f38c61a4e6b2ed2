/*
 * Keeps two list boxes sorted and moves entries between them. Button clicks go through
 * MoveSelected and double clicks go straight to MoveItem, which takes the entry out, adds it to
 * the other box with AddItem, selects it there and then reports the move. Selection changes in
 * either box lead to UpdateButtons.
 */
#include "platform/ui/ListBoxPair.h"

#include "platform/ui/QtText.h"

#include <QListWidget>
#include <QPushButton>

#include <memory>

namespace platform::ui {

namespace {

constexpr int kValueRole = Qt::UserRole;

CListBoxPair::Side Other(CListBoxPair::Side side)
{
    return side == CListBoxPair::Left ? CListBoxPair::Right : CListBoxPair::Left;
}

}  // namespace

// The left box becomes the QObject parent and so deletes the pair with itself. All four widgets
// are used here at once and must not be null.
CListBoxPair::CListBoxPair(QListWidget* left, QListWidget* right, QPushButton* add, QPushButton* remove)
    : QObject(left), m_left(left), m_right(right), m_add(add), m_remove(remove)
{
    for (QListWidget* box : {m_left, m_right}) {
        box->setSelectionMode(QAbstractItemView::SingleSelection);
        box->setSortingEnabled(false);  // the pair keeps the order itself
        QObject::connect(box, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    }
    QObject::connect(m_left, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* item) { MoveItem(Left, m_left->row(item)); });
    QObject::connect(m_right, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* item) { MoveItem(Right, m_right->row(item)); });
    QObject::connect(m_add, &QPushButton::clicked, this, [this] { MoveSelected(Left); });
    QObject::connect(m_remove, &QPushButton::clicked, this, [this] { MoveSelected(Right); });
    UpdateButtons();
}

int CListBoxPair::AddItem(Side side, const std::string& text, std::intptr_t value)
{
    QListWidget* box = Box(side);
    const QString shown = ToQt(text);
    // Searches from the end and stops at the first text that is not greater, which places equal
    // texts after those already there. Adding "b" to "A", "B", "c" passes "c", stops at "B" and
    // returns row 2.
    int row = box->count();
    while (row > 0 && QString::compare(box->item(row - 1)->text(), shown, Qt::CaseInsensitive) > 0) {
        --row;
    }
    auto* item = new QListWidgetItem(shown);
    item->setData(kValueRole, QVariant::fromValue<qlonglong>(value));
    box->insertItem(row, item);
    return row;
}

void CListBoxPair::Clear()
{
    m_left->clear();
    m_right->clear();
    UpdateButtons();
}

int CListBoxPair::GetCount(Side side) const { return Box(side)->count(); }

std::string CListBoxPair::GetText(Side side, int row) const
{
    const QListWidgetItem* item = Box(side)->item(row);
    return item != nullptr ? FromQt(item->text()) : std::string();
}

std::intptr_t CListBoxPair::GetValue(Side side, int row) const
{
    const QListWidgetItem* item = Box(side)->item(row);
    // A bad row gives 0, which a caller cannot tell from a stored value of 0.
    return item != nullptr ? static_cast<std::intptr_t>(item->data(kValueRole).toLongLong()) : 0;
}

bool CListBoxPair::MoveItem(Side from, int row)
{
    QListWidget* source = Box(from);
    if (row < 0 || row >= source->count()) return false;
    // takeItem hands over ownership. AddItem makes a new entry from the text and value, and the
    // old one is freed when this method returns.
    std::unique_ptr<QListWidgetItem> item(source->takeItem(row));
    const std::intptr_t value = static_cast<std::intptr_t>(item->data(kValueRole).toLongLong());
    const int placed = AddItem(Other(from), FromQt(item->text()), value);
    Box(Other(from))->setCurrentRow(placed);
    UpdateButtons();
    // Called last, so the callback finds both boxes, the selection and the buttons already in
    // their new state.
    if (m_onMove) m_onMove(from, value);
    return true;
}

void CListBoxPair::SetEnabled(bool enable)
{
    m_enabled = enable;
    m_left->setEnabled(enable);
    m_right->setEnabled(enable);
    UpdateButtons();
}

void CListBoxPair::MoveSelected(Side from)
{
    const QList<QListWidgetItem*> selected = Box(from)->selectedItems();
    if (!m_enabled || selected.isEmpty()) return;
    MoveItem(from, Box(from)->row(selected.front()));
}

void CListBoxPair::UpdateButtons()
{
    const auto hasSelection = [](const QListWidget* box) { return !box->selectedItems().isEmpty(); };
    m_add->setEnabled(m_enabled && hasSelection(m_left));
    m_remove->setEnabled(m_enabled && hasSelection(m_right));
}

}  // namespace platform::ui
