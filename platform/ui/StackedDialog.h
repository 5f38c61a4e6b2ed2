// A dialog that shows one of several pages in the place of a marker widget.
//
// The dialog's subclass is the page factory: AddPage(id) creates the page
// at once through CreatePage(id) and the dialog owns it from then on.
// SetPage(id) shows that page and hides the one before; OnPageChanged tells
// the subclass of each change (the page hidden, then the page shown).
//
// Invariants: at most one page is visible; an id is added once; a factory
// answering null adds nothing.
#pragma once

#include <QDialog>
#include <QWidget>

#include <map>
#include <memory>

class QStackedWidget;

namespace platform::ui {

class TStackedPage : public QWidget {
public:
    explicit TStackedPage(QWidget* parent = nullptr) : QWidget(parent) {}
};

class TStackedDialog : public QDialog {
public:
    explicit TStackedDialog(QWidget* parent = nullptr);
    ~TStackedDialog() override;

    // The pages take the marker's place (in its layout, or at its
    // rectangle when it has none); the marker stays hidden.
    void SetPlaceholder(QWidget* marker);

    bool AddPage(unsigned id);
    bool SetPage(unsigned id);
    TStackedPage* GetPage() const;
    TStackedPage* GetPage(unsigned id) const;
    // The id of the page on show; 0 with none.
    unsigned GetPageId() const { return m_currentId; }

protected:
    // A new page for the id, created without a parent; null for an unknown
    // id.
    virtual TStackedPage* CreatePage(unsigned id) = 0;
    virtual void OnPageChanged(unsigned /*id*/, bool /*shown*/) {}

private:
    QStackedWidget* m_stack;
    std::map<unsigned, TStackedPage*> m_pages;  // owned through the stack
    unsigned m_currentId = 0;
};

}  // namespace platform::ui
