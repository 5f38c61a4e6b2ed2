// A dialog with a tree of page captions, a caption bar and the page on show.
//
// Pages are added (top level or under another page) before the dialog
// starts; OnInitDialog, run when the dialog is first shown, builds the tree
// and brings up the start page. A page is created (its OnInitDialog runs)
// the first time it is brought up, and is told each time it is shown or
// hidden. EndOK runs the data exchange of every page created so far and
// keeps the dialog open, on the page that refused, when one fails.
//
// Invariants:
// - The caller owns the pages; they must outlive nothing but their own
//   use, since the dialog lets go of a page that is destroyed first.
// - At most one page is on show; GetCurrentPage answers it.
// - A page is created at most once.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::ui {

class CZelkPrefsSubDlg : public QWidget {
public:
    explicit CZelkPrefsSubDlg(QWidget* parent = nullptr);

    bool IsCreated() const { return m_created; }
    // Creates the page (its OnInitDialog) unless it exists; false when the
    // page refused to start.
    bool Create();

    // Data exchange: towards the members when saving (false when a value is
    // refused; the page says why), towards the controls otherwise.
    bool UpdateData(bool saveAndValidate = true) { return DoDataExchange(saveAndValidate); }

protected:
    virtual bool OnInitDialog() { return true; }
    virtual void OnShowWindow(bool /*show*/) {}
    virtual bool DoDataExchange(bool /*saveAndValidate*/) { return true; }

private:
    friend class CZelkPrefsDialog;
    bool m_created = false;
};

class CZelkPrefsDialog : public QDialog {
public:
    explicit CZelkPrefsDialog(QWidget* parent = nullptr);
    ~CZelkPrefsDialog() override;

    // False when the page is already added or its parent page is not.
    bool AddPage(CZelkPrefsSubDlg& page, const std::string& caption, CZelkPrefsSubDlg* parentPage = nullptr);
    void SetTitle(const std::string& title);
    void SetStartPage(CZelkPrefsSubDlg* page) { m_startPage = page; }

    // Creates the page when needed, hides the page on show and shows this
    // one; false for a page not added or one that failed to start.
    bool ShowPage(CZelkPrefsSubDlg* page);
    bool GetCurrentPage(CZelkPrefsSubDlg*& page) const;
    CZelkPrefsSubDlg* GetCurrentPage() const { return m_current; }

    // Every created page's data exchange; false, with the failing page
    // brought up, when one refuses.
    bool EndOK();

    // OK closes the dialog when EndOK allows it.
    void accept() override;

protected:
    virtual bool OnInitDialog();
    void showEvent(QShowEvent* event) override;

private:
    struct Page {
        QPointer<CZelkPrefsSubDlg> page;
        std::string caption;
        CZelkPrefsSubDlg* parent;
        QTreeWidgetItem* item = nullptr;
    };

    Page* Find(const CZelkPrefsSubDlg* page);
    void BuildTree();

    QTreeWidget* m_tree;
    QLabel* m_captionBar;
    QStackedWidget* m_frame;
    std::vector<Page> m_pages;
    CZelkPrefsSubDlg* m_startPage = nullptr;
    QPointer<CZelkPrefsSubDlg> m_current;
    bool m_initialised = false;
};

}  // namespace platform::ui
