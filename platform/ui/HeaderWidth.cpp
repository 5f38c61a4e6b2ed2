#include "platform/ui/HeaderWidth.h"

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>

namespace platform::ui {

namespace {

// Room beside a title for the section's border and sort mark.
constexpr int kTitleSlack = 12;

// The text with every digit the font's widest, so that a sample stands for
// any number written the same way.
QString WidestDigits(QString text, const QFontMetrics& metrics)
{
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) {
            widest = QChar(digit);
        }
    }
    for (QChar& c : text) {
        if (c.isDigit()) {
            c = widest;
        }
    }
    return text;
}

}  // namespace

int WidthShowingTitle(const QHeaderView& header, const QString& title, int width)
{
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    return std::max(width, header.fontMetrics().horizontalAdvance(title) + 2 * margin + kTitleSlack);
}

int WidthShowingCell(const QAbstractItemView& view, const QString& text, int width, QSize decoration, int levels)
{
    // Measured as the view's items measure themselves, so the width is the
    // one the view would give the cell.
    QStyleOptionViewItem item;
    item.initFrom(&view);
    item.font = view.font();
    item.fontMetrics = view.fontMetrics();
    item.features = QStyleOptionViewItem::HasDisplay;
    if (!decoration.isEmpty()) {
        item.features |= QStyleOptionViewItem::HasDecoration;
        item.decorationSize = decoration;
    }
    item.text = WidestDigits(text, view.fontMetrics());
    const QSize cell = view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), &view);
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    return std::max(width, cell.width() + (tree != nullptr ? levels * tree->indentation() : 0));
}

}  // namespace platform::ui
