// Items of a tree addressed by paths: the parts of a path are item texts
// joined by a delimiter ('/' by default), from a top-level item down.
// The tree combo's list uses these to add, find and select items by path.
// Invariants: a text matches exactly (case counts); adding a path that
// exists adds nothing; an empty path names no item.
#pragma once

#include <QRect>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace treecombo {

class CTreePaths {
public:
    static constexpr char kDefaultDelimiter = '/';

    explicit CTreePaths(QTreeWidget& tree) : m_tree(tree) {}

    char GetPathDelimiter() const { return m_delimiter; }
    void SetPathDelimiter(char delimiter) { m_delimiter = delimiter; }

    // head: the text before the first delimiter; tail: the text after it.
    void SplitPath(const QString& path, QString& head, QString& tail) const;
    // `first` and its following siblings: the first whose text is `text`.
    QTreeWidgetItem* FindSibling(QTreeWidgetItem* first, const QString& text) const;
    // Follows the path from the level of `first` (null: the top level) as
    // far as it matches; lastMatched the deepest item matched before the
    // item returned, head and tail what was left to match.
    QTreeWidgetItem* MatchPath(QTreeWidgetItem* first, const QString& path, QTreeWidgetItem*& lastMatched,
                               QString& head, QString& tail) const;
    // The item at the whole path; null when part of it does not match.
    QTreeWidgetItem* FindPath(const QString& path, QTreeWidgetItem* first = nullptr) const;
    QTreeWidgetItem* SelectPath(const QString& path, QTreeWidgetItem* first = nullptr);
    // Adds the missing part of the path from the top level and gives its
    // last item; null when the path exists or is empty.
    QTreeWidgetItem* AddPath(const QString& path);
    QString GetItemPath(const QTreeWidgetItem* item) const;
    QString GetSelectedPath() const;

private:
    QTreeWidgetItem* FirstChild(QTreeWidgetItem* item) const;
    QTreeWidgetItem* NextSibling(QTreeWidgetItem* item) const;
    QTreeWidgetItem* InsertLast(QTreeWidgetItem* parent, const QString& text);

    QTreeWidget& m_tree;
    char m_delimiter = kDefaultDelimiter;
};

// Where the pop-up tree opens: below the combo, above it when it would pass
// the screen's bottom, right-aligned with it when it would pass the right.
QRect CalculateDroppedRect(const QRect& comboOnScreen, const QSize& dropped, const QSize& screen);

}  // namespace treecombo
