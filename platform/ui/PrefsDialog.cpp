/*
 * Runs a paged dialog from one vector of page entries, which feeds the tree, the caption bar and
 * the stacked frame. A tree selection, the dialog's start and a refused data exchange all bring a
 * page up through ShowPage. Until OnInitDialog has run, ShowPage only notes the start page;
 * afterwards it creates the page on first use and adds it to the frame. Tree signals are blocked
 * while the code itself changes the tree, so that those changes do not come back into ShowPage.
 */
#include "platform/ui/PrefsDialog.h"

#include "platform/ui/QtText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace platform::ui {

namespace {
constexpr int kTreeWidth = 170;
constexpr int kFrameMinWidth = 320;
constexpr int kFrameMinHeight = 220;
constexpr int kPageRole = Qt::UserRole;
}  // namespace

CZelkPrefsSubDlg::CZelkPrefsSubDlg(QWidget* parent) : QWidget(parent) {}

bool CZelkPrefsSubDlg::Create()
{
    if (!m_created) {
        if (!OnInitDialog()) {
            return false;
        }
        // Set only after success, so a page that refused to start is tried again the next time it
        // is brought up.
        m_created = true;
    }
    return true;
}

CZelkPrefsDialog::CZelkPrefsDialog(QWidget* parent)
    : QDialog(parent), m_tree(new QTreeWidget(this)), m_captionBar(new QLabel(this)), m_frame(new QStackedWidget(this))
{
    m_tree->header()->hide();
    m_tree->setFixedWidth(kTreeWidth);
    m_frame->setMinimumSize(kFrameMinWidth, kFrameMinHeight);
    m_captionBar->setAutoFillBackground(true);
    m_captionBar->setBackgroundRole(QPalette::Dark);
    m_captionBar->setForegroundRole(QPalette::Light);
    m_captionBar->setMargin(4);
    QFont bold = m_captionBar->font();
    bold.setBold(true);
    m_captionBar->setFont(bold);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so the OK button reaches the override below and its EndOK check.
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(m_captionBar);
    right->addWidget(m_frame, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    QObject::connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item != nullptr) {
            // BuildTree stored the pointer as void* from this same type, which is what makes the
            // cast back valid.
            ShowPage(static_cast<CZelkPrefsSubDlg*>(item->data(0, kPageRole).value<void*>()));
        }
    });
}

CZelkPrefsDialog::~CZelkPrefsDialog()
{
    // The pages belong to the caller: take them out of the frame so that
    // Qt does not delete them with it.
    for (Page& page : m_pages) {
        if (page.page) {
            page.page->hide();
            page.page->setParent(nullptr);
        }
    }
}

// Callers rule out null first: the entry of a destroyed page holds a null QPointer and would match
// it.
CZelkPrefsDialog::Page* CZelkPrefsDialog::Find(const CZelkPrefsSubDlg* page)
{
    for (Page& entry : m_pages) {
        if (entry.page == page) {
            return &entry;
        }
    }
    return nullptr;
}

bool CZelkPrefsDialog::AddPage(CZelkPrefsSubDlg& page, const std::string& caption, CZelkPrefsSubDlg* parentPage)
{
    // Because a parent must already be in the vector, parents always come before their children
    // there; BuildTree relies on this order.
    if (Find(&page) != nullptr || (parentPage != nullptr && Find(parentPage) == nullptr)) {
        return false;
    }
    page.hide();
    m_pages.push_back(Page{&page, caption, parentPage});
    if (m_initialised) {
        BuildTree();
    }
    return true;
}

void CZelkPrefsDialog::SetTitle(const std::string& title)
{
    setWindowTitle(ToQt(title));
}

void CZelkPrefsDialog::BuildTree()
{
    m_tree->blockSignals(true);
    m_tree->clear();
    for (Page& entry : m_pages) {
        if (!entry.page) {
            continue;
        }
        // The parent's item was already renewed earlier in this loop. A child whose parent page
        // has been destroyed finds no entry and goes to the top level.
        Page* parent = entry.parent != nullptr ? Find(entry.parent) : nullptr;
        entry.item = parent != nullptr && parent->item != nullptr ? new QTreeWidgetItem(parent->item)
                                                                   : new QTreeWidgetItem(m_tree);
        entry.item->setText(0, ToQt(entry.caption));
        entry.item->setData(0, kPageRole, QVariant::fromValue<void*>(entry.page.data()));
    }
    m_tree->expandAll();
    m_tree->blockSignals(false);
}

bool CZelkPrefsDialog::OnInitDialog()
{
    // Must be set before ShowPage is called below, which would otherwise just record the page and
    // show nothing.
    m_initialised = true;
    BuildTree();
    // The order of choice is a start page that was really added, then the page already current,
    // then the first one added.
    CZelkPrefsSubDlg* start = m_startPage != nullptr && Find(m_startPage) != nullptr ? m_startPage
                              : m_current                                            ? m_current.data()
                              : !m_pages.empty()                                     ? m_pages.front().page.data()
                                                                                     : nullptr;
    if (start != nullptr) {
        // ShowPage skips the page that is already current; clearing this makes it set the frame
        // and caption and call OnShowWindow.
        m_current = nullptr;
        return ShowPage(start);
    }
    return true;
}

bool CZelkPrefsDialog::ShowPage(CZelkPrefsSubDlg* page)
{
    Page* entry = page != nullptr ? Find(page) : nullptr;
    if (entry == nullptr) {
        return false;
    }
    if (!m_initialised) {
        m_startPage = page;
        return true;
    }
    if (!page->IsCreated()) {
        // Created before it joins the frame, so that the controls it makes
        // show with it.
        if (!page->Create()) {
            return false;
        }
        m_frame->addWidget(page);
    }
    if (m_current != page) {
        if (m_current) {
            m_current->OnShowWindow(false);
        }
        m_current = page;
        m_frame->setCurrentWidget(page);
        m_captionBar->setText(ToQt(entry->caption));
        page->OnShowWindow(true);
    }
    // After a click in the tree the item is already current. For calls from code the selection has
    // to follow, with signals blocked so that ShowPage is not entered again.
    if (entry->item != nullptr && m_tree->currentItem() != entry->item) {
        m_tree->blockSignals(true);
        m_tree->setCurrentItem(entry->item);
        m_tree->blockSignals(false);
    }
    return true;
}

bool CZelkPrefsDialog::GetCurrentPage(CZelkPrefsSubDlg*& page) const
{
    page = m_current.data();
    return page != nullptr;
}

bool CZelkPrefsDialog::EndOK()
{
    // Pages are asked in the order they were added, and the first refusal stops the loop: earlier
    // pages have then already exchanged their data, later ones have not. Pages never created are
    // skipped.
    for (Page& entry : m_pages) {
        if (entry.page && entry.page->IsCreated() && !entry.page->UpdateData(true)) {
            ShowPage(entry.page);
            return false;
        }
    }
    return true;
}

void CZelkPrefsDialog::accept()
{
    if (EndOK()) {
        QDialog::accept();
    }
}

void CZelkPrefsDialog::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

}  // namespace platform::ui
