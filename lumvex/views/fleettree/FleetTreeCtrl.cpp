/*
 * Mirrors a model of groups and units in a tree widget with tick boxes. PopulateFleetTree() fills
 * the model from the collection and makes one item per node; the node number stored in the item
 * and its place in m_items link the two until the next rebuild. Ticks are decided in the model: a
 * user's change goes through OnItemChanged() to the model, and ShowChecks() copies the result back
 * to the items. m_showing keeps that copying from being taken for input, and m_input tells a click
 * from a key.
 */
#include "lumvex/views/fleettree/FleetTreeCtrl.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/OrbelGlobals.h"
#include "lumvex/views/tote/ToteImages.h"
#include "platform/ui/QtText.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace fleettree {

namespace {
constexpr int kNodeRole = Qt::UserRole;
const QColor kFleetTextColour(0, 0, 255);
const QColor kPrimaryTextColour(0, 0, 0);
}  // namespace

CFleetTreeCtrl::CFleetTreeCtrl(QWidget* parent, CVehicleCollection* units) : QTreeWidget(parent), m_units(units)
{
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { RefreshImage(item); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { RefreshImage(item); });
}

void CFleetTreeCtrl::PopulateFleetTree(const std::string& filter)
{
    std::vector<std::string> aliases;
    if (m_units != nullptr) m_units->ExtractFleetAliases(aliases);
    if (!filter.empty()) {
        // The match is a case-sensitive substring: the filter "A1" keeps "A12" but not "a12".
        std::erase_if(aliases, [&filter](const std::string& alias) { return alias.find(filter) == std::string::npos; });
    }
    m_model.Populate(aliases);

    // The setters below raise itemChanged, and until its number is stored an item reads as node 0,
    // so OnItemChanged() must ignore them.
    m_showing = true;
    clear();
    m_items.clear();
    for (int node = 0; node < m_model.Size(); ++node) {
        const FleetTreeNode& data = m_model.Node(node);
        // A parent needs a lower number than its children: ItemOf() looks it up in m_items, which
        // holds just the nodes done so far.
        auto* item = data.parent == CFleetTreeModel::kRoot ? new QTreeWidgetItem(this) : new QTreeWidgetItem(ItemOf(data.parent));
        item->setText(0, platform::ui::ToQt(data.label));
        item->setData(0, kNodeRole, node);
        item->setCheckState(0, Qt::Unchecked);
        if (m_model.IsFleet(node)) {
            QFont bold = font();
            bold.setBold(true);
            item->setFont(0, bold);
            item->setForeground(0, kFleetTextColour);
        } else {
            item->setForeground(0, UnitColour(data.label));
        }
        m_items.push_back(item);
    }
    for (QTreeWidgetItem* item : m_items) RefreshImage(item);
    m_showing = false;
    if (topLevelItemCount() > 0) topLevelItem(0)->setExpanded(true);
}

QColor CFleetTreeCtrl::UnitColour(const std::string& label) const
{
    const CVehicle* unit = m_units != nullptr && !label.empty() ? m_units->GetVehicleWithId(label) : nullptr;
    return unit == nullptr ? kPrimaryTextColour : platform::ui::ColorFromColorRef(unit->GetTextColourForUnitType());
}

int CFleetTreeCtrl::NodeOf(const QTreeWidgetItem* item) const
{
    return item == nullptr ? CFleetTreeModel::kNone : item->data(0, kNodeRole).toInt();
}

bool CFleetTreeCtrl::IsFleet(const QTreeWidgetItem* item) const
{
    return item != nullptr && m_model.IsFleet(NodeOf(item));
}

int CFleetTreeCtrl::ImageOf(const QTreeWidgetItem* item) const
{
    // Tested first, so an item without a parent gets image 4 whether it is a group or a unit.
    if (item->parent() == nullptr) return kTopLevelImage;
    if (IsFleet(item)) return item->isExpanded() ? kOpenFolderImage : kClosedFolderImage;
    const CVehicle* unit = m_units != nullptr ? m_units->GetVehicleWithId(m_model.Node(NodeOf(item)).label) : nullptr;
    if (unit == nullptr) return kUnknownUnitImage;
    // The cast keeps the symbol within 0 to 255, so a negative char cannot reach the lookup.
    // Symbol index 3 gives image 12.
    return NOrbelGlobals::LookUpVehicleSymbolIndex(static_cast<std::uint8_t>(unit->GetSymbolChar())) +
           kFirstUnitSymbolImage;
}

void CFleetTreeCtrl::RefreshImage(QTreeWidgetItem* item)
{
    const auto& images = ToteImageList();
    const int image = ImageOf(item);
    // An image number outside the list leaves the item's icon as it was.
    if (image >= 0 && image < static_cast<int>(images.size())) item->setIcon(0, QIcon(images[image]));
}

void CFleetTreeCtrl::ShowChecks()
{
    m_showing = true;
    for (int node = 0; node < m_model.Size(); ++node) {
        ItemOf(node)->setCheckState(0, m_model.Node(node).ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_showing = false;
}

void CFleetTreeCtrl::OnItemChanged(QTreeWidgetItem* item)
{
    if (m_showing) return;
    const int node = NodeOf(item);
    if (node < 0 || node >= m_model.Size()) return;
    const bool ticked = item->checkState(0) == Qt::Checked;
    if (ticked == m_model.Node(node).ticked) return;  // a text or image change
    // The box has changed already while the model still holds the old state, so toggling the node
    // brings the two together; ShowChecks() then shows the cascade on the other items.
    m_model.ToggleWithCascade(node);
    ShowChecks();
    if (m_input == Input::Mouse) emit TickClicked(item);
}

void CFleetTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt changes the box on release, inside the base call, and itemChanged arrives before that
    // call returns, so m_input needs to say Mouse just for its duration.
    m_input = Input::Mouse;
    QTreeWidget::mouseReleaseEvent(event);
    m_input = Input::Code;
}

void CFleetTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // The space bar changes the box inside the base call; OnItemChanged() then finds Key and emits
    // no TickClicked.
    m_input = Input::Key;
    QTreeWidget::keyPressEvent(event);
    m_input = Input::Code;
}

void CFleetTreeCtrl::SetSiblingCheckMarks(QTreeWidgetItem* item, bool ticked)
{
    const int node = NodeOf(item);
    // A null item ends here too, as NodeOf() gives kNone for it.
    if (node < 0) return;
    m_model.SetSiblingCheckMarks(node, ticked);
    ShowChecks();
}

void CFleetTreeCtrl::SetAllCheckMarks(bool ticked)
{
    if (topLevelItemCount() > 0) SetSiblingCheckMarks(topLevelItem(0), ticked);
}

void CFleetTreeCtrl::SetTickedItems(const std::vector<std::string>& labels)
{
    const std::vector<int> found = m_model.SetTickedItems(labels);
    ShowChecks();
    for (int node : found) {
        if (m_model.IsFleet(node)) ItemOf(node)->setExpanded(true);
        // Scrolling to an item opens its parents; with several matches the last one decides where
        // the view ends up.
        scrollToItem(ItemOf(node));
    }
}

QTreeWidgetItem* CFleetTreeCtrl::FindItem(const std::string& label) const
{
    const int node = m_model.FindItem(label);
    return node < 0 ? nullptr : ItemOf(node);
}

void CFleetTreeCtrl::ExpandEverything()
{
    expandAll();
    if (topLevelItemCount() > 0) {
        setCurrentItem(topLevelItem(0));
        // Making the item current can scroll the view as well, so the scroll to the top comes
        // last.
        scrollToItem(topLevelItem(0), QAbstractItemView::PositionAtTop);
    }
}

}  // namespace fleettree
