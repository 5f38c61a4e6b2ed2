/*
 * Shows the SMS history rows in a tree and keeps them in step with messages arriving through the
 * relay. The model owns the rows, their numbering and the sort; the tree is only a copy, redrawn
 * by ShowRows after a rebuild, clear or header click and extended by AppendRow for a single new
 * message. ListenTo connects the window to the relay, and from then on OnMessage drives the
 * changes. The Clear button takes the same path, as it sends a message instead of touching the
 * rows itself.
 */
#include "lumvex/dialogs/sms/SmsHistoryDialog.h"

#include "comms/messages/OrbelGlobals.h"
#include "comms/sms/SmsPayloads.h"
#include "comms/sms/SmsTextMessage.h"
#include "drevant/facade/histories/HistoryPayloads.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "platform/text/Cp1252.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumvex::sms {

SmsHistoryDialog::SmsHistoryDialog(bool extended, SmsHistoryLinks links, QWidget* parent)
    : QDialog(parent), m_model(extended), m_links(std::move(links))
{
    setWindowTitle("Short Message History");
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnCount(m_model.ColumnCount());
    QStringList titles;
    for (int c = 0; c < m_model.ColumnCount(); ++c) titles << CSmsHistoryModel::kColumnTitles[c];
    m_list->setHeaderLabels(titles);
    // Widens the model's widths by a quarter. Multiplying first matters in integer arithmetic: 200
    // becomes 250 and 30 becomes 37, whereas 5 / 4 on its own would be 1.
    for (int c = 0; c < m_model.ColumnCount(); ++c)
        m_list->setColumnWidth(c, CSmsHistoryModel::kColumnWidths[c] * 5 / 4);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSectionsMovable(true);
    m_list->header()->setSortIndicatorShown(true);
    m_list->header()->setSortIndicator(m_model.SortColumn(), Qt::AscendingOrder);
    // The signal passes the logical column, so the right model column is sorted even after the
    // user has dragged the sections into another order.
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_model.HeaderClicked(column);
        ShowRows();
    });

    auto* clear = new QPushButton("Clear History", this);
    auto* exportButton = new QPushButton("Export History", this);
    connect(clear, &QPushButton::clicked, this, [this] { ClearHistory(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportHistory(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(exportButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(760, 300);
}

SmsHistoryDialog::~SmsHistoryDialog()
{
    // The slot is disconnected through the stored relay pointer, so the relay must outlive this
    // dialog once ListenTo has been called.
    if (m_slot && m_relay != nullptr) m_slot->Disconnect(*m_relay);
}

void SmsHistoryDialog::ListenTo(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay)
{
    m_relay = &relay;
    m_receiver = ui.AddReceiver([this](const platform::AppMessage& message) { return OnMessage(message); });
    // The slot refers to the receiver, so the receiver is created first; as the later member, the
    // slot is also destroyed before it.
    m_slot = std::make_unique<drevant::CWindowRelaySlot>(platform::AppWindow::SmsHistoryWindow, *m_receiver);
    m_slot->Connect(relay);
}

intptr_t SmsHistoryDialog::OnMessage(const platform::AppMessage& message)
{
    switch (message.id) {
    case platform::WM_APP_SMS_HISTORY_INITIALISED:
        if (const auto* history = platform::PayloadIn<platform::WM_APP_SMS_HISTORY_INITIALISED>(message))
            m_model.NewList(*history);
        ShowRows();
        break;
    case platform::WM_APP_SMS_HISTORY_CLEARED:
        // The rows go first and the history afterwards, and the history is fetched through the
        // link at that moment, since there may be none.
        m_model.ClearList();
        ShowRows();
        if (m_links.history)
            if (CSmsHistory* history = m_links.history()) history->ClearHistory();
        break;
    case platform::WM_APP_NEW_SMS:
        // Both the payload and the message it refers to can be null; then no row is added.
        if (const auto* sms = platform::PayloadIn<platform::WM_APP_NEW_SMS>(message); sms != nullptr && *sms) {
            m_model.NewItem(**sms);
            // NewItem puts its row last without sorting, so back() is the new message and one tree
            // row is enough. Sorting in NewItem would break this.
            AppendRow(m_model.Rows().back());
        }
        break;
    default: break;
    }
    return 0;
}

void SmsHistoryDialog::ShowRows()
{
    m_list->clear();
    for (const auto& row : m_model.Rows()) AppendRow(row);
    // Sets the arrow from the model, whose direction decides the row order, rather than relying on
    // what the header did on the click.
    m_list->header()->setSortIndicator(m_model.SortColumn(), m_model.Ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void SmsHistoryDialog::AppendRow(const std::vector<std::string>& row)
{
    auto* item = new QTreeWidgetItem(m_list);
    for (std::size_t c = 0; c < row.size(); ++c)
        item->setText(static_cast<int>(c), QString::fromStdString(platform::Cp1252ToUtf8(row[c])));
    // Also runs for each row of a full redraw, which therefore ends with the last row in view.
    m_list->scrollToItem(item);
}

void SmsHistoryDialog::ClearHistory()
{
    // Without an ask link the history is cleared with no question.
    if (m_links.ask && !m_links.ask(CSmsHistoryModel::kClearQuestion)) return;
    platform::AppMessage message;
    message.id = platform::WM_APP_SMS_HISTORY_CLEARED;
    // With a relay the clear comes back through OnMessage like one sent from elsewhere; without
    // one OnMessage is called directly, so the effect on this window is the same.
    if (m_links.relay) m_links.relay(message);
    else OnMessage(message);
}

void SmsHistoryDialog::ExportHistory()
{
    // Cut to the columns in use, so the headings match the rows, which have six or seven cells.
    // The rows are exported in their current sort order.
    std::vector<std::string> headings(CSmsHistoryModel::kColumnTitles.begin(),
                                      CSmsHistoryModel::kColumnTitles.begin() + m_model.ColumnCount());
    NOrbelGlobals::ExportListControlToFile(headings, m_model.Rows(), CSmsHistoryModel::kExportFileName,
                                           OrbelPrefs.HistoryExportOption.load() == 0,
                                           m_links.services != nullptr ? *m_links.services : platform::UserServices());
}

}  // namespace lumvex::sms
