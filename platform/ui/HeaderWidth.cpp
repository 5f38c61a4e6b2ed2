#include "platform/ui/HeaderWidth.h"

#include <QStyle>

#include <algorithm>

namespace platform::ui {

namespace {

// Room beside a title for the section's border and sort mark.
constexpr int kTitleSlack = 12;

}  // namespace

int WidthShowingTitle(const QHeaderView& header, const QString& title, int width)
{
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    return std::max(width, header.fontMetrics().horizontalAdvance(title) + 2 * margin + kTitleSlack);
}

}  // namespace platform::ui
