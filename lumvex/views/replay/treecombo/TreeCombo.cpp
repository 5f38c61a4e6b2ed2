/*
 * Combines a read-only text field and arrow button with a fleet tree that drops down as a popup
 * window. Opening, accepting and cancelling go through ShowDropDown, and m_dropped records whether
 * the tree is open, which tells a deliberate close from one caused by a click elsewhere. The owner
 * follows events through the notify callback and may fill the tree or replace the text from inside
 * it.
 */
#include "lumvex/views/replay/treecombo/TreeCombo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

#include "lumvex/views/fleettree/FleetTreeCtrl.h"

namespace treecombo {

CTreeCombo::CTreeCombo(QWidget* parent)
    : QWidget(parent), m_tree(new fleettree::CFleetTreeCtrl(this)), m_paths(*m_tree)
{
    // As a popup, the tree is closed by the window system on an outside click, which reaches
    // eventFilter as a Hide event.
    m_tree->setWindowFlags(Qt::Popup);
    m_tree->setHeaderHidden(true);
    m_tree->resize(kDefaultDroppedSize, kDefaultDroppedSize);
    m_tree->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    m_edit->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, [this] { ShowDropDown(!m_dropped); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Clearing the tree can report a null current item, which is no selection to announce.
        if (item) Notify(eSelChange);
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] {
        Notify(eDblClk);
        AcceptSelection();
    });
}

QString CTreeCombo::GetWindowText() const { return m_edit->text(); }

void CTreeCombo::SetWindowText(const QString& text) { m_edit->setText(text); }

QTreeWidgetItem* CTreeCombo::SelectString(const QString& path)
{
    // An unknown path leaves the text alone, sends nothing and returns null.
    QTreeWidgetItem* item = m_paths.SelectPath(path);
    if (item) {
        m_edit->setText(item->text(0));
        Notify(eSelChange);
    }
    return item;
}

void CTreeCombo::Notify(int code)
{
    if (notify) notify(code);
}

void CTreeCombo::ShowDropDown(bool show)
{
    // Asking for the state already in force does nothing. eDropDown is sent with the tree already
    // showing.
    if (show && !m_dropped) {
        DisplayTree();
        Notify(eDropDown);
    } else if (!show && m_dropped) {
        m_dropped = false;  // first, so the hide is not taken for a click elsewhere
        m_tree->hide();
    }
}

void CTreeCombo::DisplayTree()
{
    const QRect combo(mapToGlobal(QPoint(0, 0)), size());
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    // Without a screen, a very large size (32768 each way) stands in for the limits.
    const QSize screenSize = screen ? screen->size() : QSize(1 << 15, 1 << 15);
    m_tree->setGeometry(CalculateDroppedRect(combo, m_tree->size(), screenSize));
    if (m_tree->topLevelItemCount() > 0) {
        // Blocked so that this automatic selection does not reach the owner as eSelChange.
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
        m_tree->expandAll();
    }
    // The path CancelSelection selects again.
    m_savedPath = m_paths.GetSelectedPath();
    m_dropped = true;
    m_tree->show();
    m_tree->setFocus();
}

void CTreeCombo::AcceptSelection()
{
    // The text is set before the owner is told, so its handler can read the choice and overwrite
    // it. With no current item the text stays, yet eSelEndOk is still sent.
    if (QTreeWidgetItem* item = m_tree->currentItem()) m_edit->setText(item->text(0));
    Notify(eSelEndOk);
    ShowDropDown(false);
}

void CTreeCombo::CancelSelection(bool tellParent)
{
    // The text field needs no restoring, because moving through the tree does not change it; only
    // the tree's own selection goes back, silently.
    const QSignalBlocker quiet(m_tree);
    m_paths.SelectPath(m_savedPath);
    if (tellParent) Notify(eSelEndCancel);
    ShowDropDown(false);
}

bool CTreeCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::MouseButtonPress) {
        ShowDropDown(!m_dropped);  // a click on the field acts as the button
        // Consumed, so the line edit does not handle the press as well.
        return true;
    }
    if (watched != m_tree) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            AcceptSelection();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            CancelSelection(true);
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            AcceptSelection();
            // Tab accepts like Enter, then moves the focus on from the combo, or back for Backtab.
            focusNextPrevChild(key->key() == Qt::Key_Tab);
            return true;
        }
        break;
    }
    case QEvent::Hide:
        // Closed by a click elsewhere: the selection goes back.
        if (m_dropped) {
            CancelSelection(false);
            Notify(eKillFocus);
        }
        break;
    case QEvent::FocusIn: Notify(eSetFocus); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace treecombo
