/*
 * Shows the modem model's rows in a checkbox list and passes the model the user's clicks and the
 * messages that a relay delivers. What the list shows comes back from the model: it changes a row,
 * calls back, and ShowRow copies that row into the list. A flag shared by ShowRow and
 * OnItemChanged keeps these writes from being taken for clicks. List row and model row are the
 * same index throughout, so the list must keep its insertion order.
 */
#include "lumvex/dialogs/monitors/modems/ModemStatusDialog.h"

#include "drevant/engine/modem/ModemCollection.h"
#include "lumvex/dialogs/settings/ports/PortPropertiesDialog.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/ui/QtText.h"
#include "shared/time/Clock.h"

#include <QMenu>
#include <QVBoxLayout>


namespace monitors {

namespace {

constexpr QSize kModemWindowSize {460, 160};
constexpr const char* kPlacementKey = "Layout\\ModemStatusDialog";
constexpr const char* kListKey = "Layout\\ModemStatusDialog\\MainList";
constexpr const char* kTooltip = "Reports all modem activity";

// The values are list column indexes, so their order must match kColumns, which the constructor
// inserts from 0 upwards: kCount is 3 and belongs to the fourth entry, "Count".
enum Column { kPort, kTransfer, kState, kCount, kActivity };

constexpr struct {
    const char* title;
    int width;
} kColumns[] = {{"Port", 75}, {"Transfer", 55}, {"State", 200}, {"Count", 45}, {"Activity", 50}};

const char* TitleFor(const COrbelPrefs* prefs)
{
    return prefs != nullptr && prefs->DefaultToSpotLocationMode != 0 ? CModemStatusDialog::kSpotTitle
                                                                     : CModemStatusDialog::kTitle;
}

}  // namespace

CModemStatusDialog::CModemStatusDialog(drevant::CModemCollection& collection, platform::IUserInterfaceThread& ui,
                                       drevant::CWindowMessageRelay& relay, platform::IUserServices& user,
                                       PortPropertiesEditor editor, const COrbelPrefs* prefs, QWidget* parent,
                                       ModemInactiveEvents events)
    : CModemStatusDialog(*new CCollectionModemTable(collection), ui, relay, user, std::move(editor), prefs, parent,
                         std::move(events))
{
    // The table is taken over only once the other constructor has finished. m_ownTable is declared
    // first, so it is destroyed last and the table outlives the model that refers to it.
    m_ownTable.reset(&m_table);
}

// The model gets the parameter, not m_table: members are initialised in declaration order, and
// m_table comes after m_model.
CModemStatusDialog::CModemStatusDialog(IModemTable& table, platform::IUserInterfaceThread& ui,
                                       drevant::CWindowMessageRelay& relay, platform::IUserServices& user,
                                       PortPropertiesEditor editor, const COrbelPrefs* prefs, QWidget* parent,
                                       ModemInactiveEvents events)
    : CMonitorWindow(TitleFor(prefs), kPlacementKey, kModemWindowSize, parent),
      m_relay(relay),
      m_editor(std::move(editor)),
      m_model(table, user, std::move(events), [] { return CClock::GetUTCCurrentDateTime(); }),
      m_table(table),
      m_list(new platform::ui::CPersistentListCtrl(kListKey, true, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
    m_list->SetExtendedStyle(platform::ui::LVS_EX_GRIDLINES | platform::ui::LVS_EX_CHECKBOXES |
                             platform::ui::LVS_EX_HEADERDRAGDROP | platform::ui::LVS_EX_FULLROWSELECT);
    m_list->SetHeaderSortArrows(false);
    m_list->EnableStripedBackground(true, true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setToolTip(platform::ui::ToQt(kTooltip));
    int column = 0;
    for (const auto& shown : kColumns)
        m_list->InsertColumn(column++, shown.title, platform::ui::LVCFMT_LEFT, shown.width);
    m_list->RestoreLayout();

    m_model.SetRowChanged([this](int row) { ShowRow(row); });
    m_model.Build();
    m_showing = true;
    // Rows go in with only the port, in model order; ShowRow fills the other columns and leaves
    // the port alone.
    for (std::size_t row = 0; row < m_model.Rows().size(); ++row) {
        m_list->InsertItem(static_cast<int>(row), m_model.Rows()[row].port);
        m_list->SetItemData(static_cast<int>(row), 1);
    }
    m_showing = false;
    for (std::size_t row = 0; row < m_model.Rows().size(); ++row)
        ShowRow(static_cast<int>(row));

    connect(m_list, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { OnItemChanged(m_list->indexOfTopLevelItem(item)); });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowContextMenu(at); });

    // The slot is built on the receiver, and connecting comes last, when the rows are there for
    // the first message to change.
    m_receiver = ui.AddReceiver([this](const platform::AppMessage& message) { return OnAppMessage(message); });
    m_slot = std::make_unique<drevant::CWindowRelaySlot>(platform::AppWindow::ModemStatusWindow, *m_receiver);
    m_slot->Connect(m_relay);
}

CModemStatusDialog::~CModemStatusDialog()
{
    // The relay is cut off before the receiver it delivers to is destroyed. The emptied callback
    // then keeps the model from calling ShowRow on a window being torn down.
    m_slot->Disconnect(m_relay);
    m_receiver.reset();
    m_model.SetRowChanged({});
}

void CModemStatusDialog::ShowRow(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_model.Rows().size())
        return;
    const ModemRow& shown = m_model.Rows()[static_cast<std::size_t>(row)];
    // Changing an item makes the list emit itemChanged during the call; the flag makes
    // OnItemChanged ignore it.
    m_showing = true;
    m_list->SetCheck(row, shown.ticked);
    m_list->SetItemText(row, kTransfer, shown.transfer);
    m_list->SetItemText(row, kState, shown.state);
    m_list->SetItemText(row, kCount, shown.count);
    m_list->SetItemText(row, kActivity, shown.activity);
    m_list->SetItemData(row, shown.usable ? 1 : 0);
    if (shown.usable)
        m_list->RemoveItemColor(row, -1);
    else
        m_list->SetRowColor(row, kInUseText, platform::ui::CLR_DEFAULT);
    m_showing = false;
}

// The signal comes for text and colour changes as well as for the check box, so only a tick that
// differs from the model counts as a click. The model answers through ShowRow, which may set the
// box back: if the user unticks the only active modem and then cancels the question, the model's
// row is still ticked and the box is ticked again.
void CModemStatusDialog::OnItemChanged(int row)
{
    if (m_showing || row < 0 || static_cast<std::size_t>(row) >= m_model.Rows().size())
        return;
    const bool ticked = m_list->GetCheck(row);
    if (ticked != m_model.Rows()[static_cast<std::size_t>(row)].ticked)
        m_model.UserSetTick(row, ticked);
}

std::string CModemStatusDialog::SelectedPort() const
{
    const int selected = m_list->GetSelectedItem();
    return selected < 0 ? std::string() : m_list->GetItemText(selected, kPort);
}

void CModemStatusDialog::ShowContextMenu(const QPoint& at)
{
    if (!HasContextMenu())
        return;
    QMenu menu(this);
    QAction* properties = menu.addAction(platform::ui::ToQt(kPropertiesItem));
    menu.setDefaultAction(properties);
    if (menu.exec(m_list->viewport()->mapToGlobal(at)) == properties)
        OnPortProperties();
}

// The editor keeps the bare parent pointer, so the widget must outlive it. The dialog gets a
// pointer to the caller's settings.
PortPropertiesEditor CModemStatusDialog::StandardPortPropertiesEditor(QWidget* parent)
{
    return [parent](drevant::CBaseModemInfo& settings, bool landLine) {
        CPortPropertiesDialog dialog(&settings, landLine, parent);
        return dialog.exec() == QDialog::Accepted;
    };
}

void CModemStatusDialog::OnPortProperties() { m_model.EditPortProperties(SelectedPort(), m_editor); }

intptr_t CModemStatusDialog::OnAppMessage(const platform::AppMessage& message)
{
    switch (message.id) {
    case platform::WM_APP_MODEM_STATE:
        if (const auto* context = platform::PayloadIn<platform::WM_APP_MODEM_STATE>(message)) {
            // The high half of lParam is the row, the low half the state: 0x0002002A is row 2,
            // state 42. Going through an unsigned type keeps the shift from bringing in sign bits,
            // so neither part can be negative.
            const auto packed = static_cast<std::uint32_t>(message.lParam);
            m_model.OnModemState(static_cast<int>(packed >> 16), static_cast<int>(packed & 0xFFFF), *context);
        }
        break;
    case platform::WM_APP_MODEM_MESSAGE_COUNT:
        m_model.OnMessageCount(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
        break;
    case platform::WM_APP_MODEM_SETTINGS_CHANGED:
        if (const auto* settings = platform::PayloadIn<platform::WM_APP_MODEM_SETTINGS_CHANGED>(message))
            m_model.OnPortInUse(*settings);
        break;
    case platform::WM_APP_ALL_MODEMS_DEACTIVATED:
        m_model.OnAllModemsDeactivated();
        break;
    case platform::WM_APP_MODEM_NOT_RESPONDING:
        if (const auto* port = platform::PayloadIn<platform::WM_APP_MODEM_NOT_RESPONDING>(message))
            m_model.OnModemNotResponding(*port, message.lParam != 0);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace monitors
