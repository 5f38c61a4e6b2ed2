// A property sheet living inside a view rather than as a dialog: a tab per
// page, every page's widget created and owned from the moment it is added
// (so a view may update pages not yet shown), placed over a placeholder
// widget of the view's form. A page may refuse activation (its tab then
// stays on the current page).
// Invariants: PageCount() pages exist for the sheet's whole life; the
// placeholder, once given, is hidden and the sheet takes its place in the
// placeholder's layout.
#pragma once

#include <functional>

#include <QTabWidget>

namespace platform::ui {

class CEmbeddedPropertySheet : public QTabWidget {
public:
    using ActivationCheck = std::function<bool()>;

    explicit CEmbeddedPropertySheet(QWidget* parent = nullptr);

    // Adds a page; `mayActivate` (when set) is asked before the page becomes
    // the active one.
    int AddPage(QWidget* page, const QString& title, ActivationCheck mayActivate = {});
    int PageCount() const { return count(); }
    // Makes the page active unless it refuses; true when it is active.
    bool SetActivePage(QWidget* page);
    QWidget* GetActivePage() const { return currentWidget(); }
    // Takes the placeholder's place in its parent's layout.
    void PositionOver(QWidget* placeholder);

private:
    void OnTabBarClicked(int index);

    std::vector<ActivationCheck> m_checks;
    int m_guardedIndex = -1;
};

}  // namespace platform::ui
