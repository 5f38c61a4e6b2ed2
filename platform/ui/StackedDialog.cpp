#include "platform/ui/StackedDialog.h"

#include <QLayout>
#include <QStackedWidget>

#include <memory>

namespace platform::ui {

TStackedDialog::TStackedDialog(QWidget* parent) : QDialog(parent), m_stack(new QStackedWidget(this)) {}

TStackedDialog::~TStackedDialog() = default;

void TStackedDialog::SetPlaceholder(QWidget* marker)
{
    if (marker == nullptr) {
        return;
    }
    QWidget* host = marker->parentWidget() != nullptr ? marker->parentWidget() : this;
    m_stack->setParent(host);
    QLayout* layout = host->layout();
    // The layout hands back the marker's old item for us to delete.
    const std::unique_ptr<QLayoutItem> replaced(layout != nullptr ? layout->replaceWidget(marker, m_stack) : nullptr);
    if (!replaced) {
        m_stack->setGeometry(marker->geometry());
    }
    marker->hide();
    m_stack->show();
}

bool TStackedDialog::AddPage(unsigned id)
{
    if (m_pages.count(id) != 0) {
        return false;
    }
    TStackedPage* page = CreatePage(id);
    if (page == nullptr) {
        return false;
    }
    m_stack->addWidget(page);
    m_pages[id] = page;
    if (m_currentId == 0) {
        SetPage(id);
    }
    return true;
}

bool TStackedDialog::SetPage(unsigned id)
{
    TStackedPage* page = GetPage(id);
    if (page == nullptr) {
        return false;
    }
    if (id == m_currentId) {
        return true;
    }
    const unsigned former = m_currentId;
    m_currentId = id;
    m_stack->setCurrentWidget(page);
    if (former != 0) {
        OnPageChanged(former, false);
    }
    OnPageChanged(id, true);
    return true;
}

TStackedPage* TStackedDialog::GetPage() const
{
    return GetPage(m_currentId);
}

TStackedPage* TStackedDialog::GetPage(unsigned id) const
{
    const auto found = m_pages.find(id);
    return found == m_pages.end() ? nullptr : found->second;
}

}  // namespace platform::ui
