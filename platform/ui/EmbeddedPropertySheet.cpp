/*
 * Shows pages as tabs and lets a page's check refuse its activation. The tab widget switches first
 * and reports afterwards, so OnTabBarClicked undoes a refused switch by returning to
 * m_guardedIndex, the last page accepted. Checks are found by tab index, so m_checks must stay in
 * step with the tabs.
 */
#include "platform/ui/EmbeddedPropertySheet.h"

#include <QLayout>
#include <QTabBar>

namespace platform::ui {

CEmbeddedPropertySheet::CEmbeddedPropertySheet(QWidget* parent) : QTabWidget(parent)
{
    setUsesScrollButtons(false);  // every page's tab in view, as a sheet shows them
    // A refused page: the tab bar is told to go back to the page shown.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { OnTabBarClicked(index); });
}

int CEmbeddedPropertySheet::AddPage(QWidget* page, const QString& title, ActivationCheck mayActivate)
{
    m_checks.push_back(std::move(mayActivate));
    // The first tab added becomes current at once; with signals blocked it does so without its
    // check being asked.
    const QSignalBlocker quiet(this);
    const int index = addTab(page, title);
    if (m_guardedIndex < 0) m_guardedIndex = currentIndex();
    return index;
}

void CEmbeddedPropertySheet::OnTabBarClicked(int index)
{
    if (index < 0 || index >= static_cast<int>(m_checks.size())) return;
    const ActivationCheck& check = m_checks[static_cast<size_t>(index)];
    if (check && !check() && m_guardedIndex >= 0 && m_guardedIndex != index) {
        // Keeps the step back from calling this handler again.
        const QSignalBlocker quiet(this);
        setCurrentIndex(m_guardedIndex);
        return;
    }
    m_guardedIndex = index;
}

bool CEmbeddedPropertySheet::SetActivePage(QWidget* page)
{
    const int index = indexOf(page);
    if (index < 0) return false;
    setCurrentIndex(index);
    // The handler runs inside setCurrentIndex, so a refused page has already been switched back
    // here and the answer is false.
    return currentIndex() == index;
}

void CEmbeddedPropertySheet::PositionOver(QWidget* placeholder)
{
    if (!placeholder) return;
    QWidget* host = placeholder->parentWidget();
    if (host && host->layout()) {
        host->layout()->replaceWidget(placeholder, this);
    } else {
        setParent(host);
        setGeometry(placeholder->geometry());
    }
    placeholder->hide();
    // setParent hides a widget, so it has to be shown again.
    show();
}

}  // namespace platform::ui
