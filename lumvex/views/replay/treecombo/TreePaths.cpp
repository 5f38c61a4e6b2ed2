/*
 * Turns paths such as A/B/C into tree items and back, and works out where the drop-down list goes.
 * MatchPath does the walk: it takes the path apart with SplitPath and searches one level at a time
 * with FindSibling. FindPath, SelectPath and AddPath build on where that walk stopped. No path is
 * cached, so a lookup reads the tree as it stands at that moment.
 */
#include "lumvex/views/replay/treecombo/TreePaths.h"

#include <QTreeWidget>

namespace treecombo {

void CTreePaths::SplitPath(const QString& path, QString& head, QString& tail) const
{
    // MatchPath and AddPath pass one string as both path and tail, so head must be taken from path
    // before tail is overwritten. A/B/C gives A and B/C; C alone gives C and an empty tail.
    const qsizetype at = path.indexOf(QChar(m_delimiter));
    if (at < 0) {
        head = path;
        tail.clear();
        return;
    }
    head = path.left(at);
    tail = path.mid(at + 1);
}

QTreeWidgetItem* CTreePaths::FirstChild(QTreeWidgetItem* item) const
{
    if (!item) return m_tree.topLevelItemCount() > 0 ? m_tree.topLevelItem(0) : nullptr;
    return item->childCount() > 0 ? item->child(0) : nullptr;
}

QTreeWidgetItem* CTreePaths::NextSibling(QTreeWidgetItem* item) const
{
    QTreeWidgetItem* parent = item->parent();
    // A top-level item has no parent item in Qt, so its index has to come from the tree.
    if (parent) {
        const int next = parent->indexOfChild(item) + 1;
        return next < parent->childCount() ? parent->child(next) : nullptr;
    }
    const int next = m_tree.indexOfTopLevelItem(item) + 1;
    return next < m_tree.topLevelItemCount() ? m_tree.topLevelItem(next) : nullptr;
}

QTreeWidgetItem* CTreePaths::FindSibling(QTreeWidgetItem* first, const QString& text) const
{
    for (QTreeWidgetItem* item = first; item; item = NextSibling(item))
        if (item->text(0) == text) return item;
    return nullptr;
}

QTreeWidgetItem* CTreePaths::MatchPath(QTreeWidgetItem* first, const QString& path, QTreeWidgetItem*& lastMatched,
                                       QString& head, QString& tail) const
{
    lastMatched = first;
    SplitPath(path, head, tail);
    if (head.isEmpty()) return nullptr;
    QTreeWidgetItem* item = FindSibling(first ? first : FirstChild(nullptr), head);
    // With A present but no C under it, A/C/D ends here with a null item, lastMatched A, head C
    // and tail D: the place and the parts AddPath goes on from.
    while (item && !tail.isEmpty()) {
        lastMatched = item;
        SplitPath(tail, head, tail);
        item = FindSibling(FirstChild(item), head);
    }
    return item;
}

QTreeWidgetItem* CTreePaths::FindPath(const QString& path, QTreeWidgetItem* first) const
{
    QTreeWidgetItem* lastMatched = nullptr;
    QString head, tail;
    QTreeWidgetItem* item = MatchPath(first, path, lastMatched, head, tail);
    return tail.isEmpty() ? item : nullptr;
}

QTreeWidgetItem* CTreePaths::SelectPath(const QString& path, QTreeWidgetItem* first)
{
    QTreeWidgetItem* item = FindPath(path, first);
    if (item) m_tree.setCurrentItem(item);
    return item;
}

QTreeWidgetItem* CTreePaths::InsertLast(QTreeWidgetItem* parent, const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    // Until this call nothing owns the new item; afterwards its parent or the tree does.
    if (parent) parent->addChild(item);
    else m_tree.addTopLevelItem(item);
    return item;
}

QTreeWidgetItem* CTreePaths::AddPath(const QString& path)
{
    if (path.isEmpty()) return nullptr;
    QTreeWidgetItem* lastMatched = nullptr;
    QString head, tail;
    if (MatchPath(nullptr, path, lastMatched, head, tail)) return nullptr;  // the whole path exists
    // lastMatched is the deepest existing item (null: none at the top level);
    // the rest of the path goes under it.
    while (!tail.isEmpty()) {
        lastMatched = InsertLast(lastMatched, head);
        SplitPath(tail, head, tail);
    }
    return InsertLast(lastMatched, head);
}

QString CTreePaths::GetItemPath(const QTreeWidgetItem* item) const
{
    if (!item) return {};
    QString path = item->text(0);
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        path = up->text(0) + QChar(m_delimiter) + path;
    return path;
}

QString CTreePaths::GetSelectedPath() const { return GetItemPath(m_tree.currentItem()); }

QRect CalculateDroppedRect(const QRect& combo, const QSize& dropped, const QSize& screen)
{
    QRect rect(QPoint(combo.left(), combo.bottom() + 1), dropped);
    // A list 200 high under a combo on rows 960 to 979 would end at row 1179. On a screen 1024
    // high it is moved to end at 959, so it starts at 760.
    if (rect.bottom() >= screen.height()) rect.moveBottom(combo.top() - 1);
    if (rect.right() >= screen.width()) rect.moveRight(combo.right());
    return rect;
}

}  // namespace treecombo
