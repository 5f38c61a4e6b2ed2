/*
 * Shows the model's layers as table rows, lets the user reorder and edit them, and writes the
 * result back in one go. Fill copies the model into the cells and m_order, MoveRow changes only
 * those two, and Apply carries order and properties back to the model. A row is tied to its layer
 * by the name at the same place in m_order, so cells and m_order have to move together.
 */
#include "lumvex/views/map/LayerControlDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Indexed by Column, so the texts must keep the enum's order and number kColumns.
const char* const kHeaders[] = {"Layer", "Visible", "Selectable", "Zoom layering", "Min zoom", "Max zoom",
                                "Auto label"};

QTableWidgetItem* Check(bool on)
{
    auto* item = new QTableWidgetItem();
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

}  // namespace

CLayerControlDialog::CLayerControlDialog(platform::MapModel& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_table(new QTableWidget(this))
{
    setWindowTitle("Layer Control");
    m_table->setColumnCount(kColumns);
    for (int c = 0; c < kColumns; ++c) {
        m_table->setHorizontalHeaderItem(c, new QTableWidgetItem(kHeaders[c]));
    }
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* up = new QPushButton("Up", this);
    auto* down = new QPushButton("Down", this);
    connect(up, &QPushButton::clicked, this, [this] { MoveRow(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveRow(1); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Apply comes before accept, so the model is already up to date when the dialog closes
        // with OK.
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* side = new QVBoxLayout();
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch();
    auto* row = new QHBoxLayout();
    row->addWidget(m_table, 1);
    row->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    Fill();
    resize(720, 360);
}

void CLayerControlDialog::Fill()
{
    m_table->setRowCount(static_cast<int>(m_model.LayerCount()));
    m_order.clear();
    for (size_t i = 0; i < m_model.LayerCount(); ++i) {
        const platform::MapLayer& layer = m_model.LayerAt(i);
        const platform::LayerProperties& p = layer.Properties();
        const int row = static_cast<int>(i);
        m_order.push_back(layer.Name());
        auto* name = new QTableWidgetItem(QString::fromStdString(layer.Name()));
        // Not editable: Apply finds the layer through m_order and not through this text, so typing
        // here would rename nothing.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_table->setItem(row, kName, name);
        m_table->setItem(row, kVisible, Check(p.visible));
        m_table->setItem(row, kSelectable, Check(p.selectable));
        m_table->setItem(row, kZoomLayering, Check(p.zoomLayering));
        m_table->setItem(row, kZoomMin, new QTableWidgetItem(QString::number(p.zoomMin)));
        m_table->setItem(row, kZoomMax, new QTableWidgetItem(QString::number(p.zoomMax)));
        m_table->setItem(row, kAutoLabel, Check(p.autoLabel));
    }
}

void CLayerControlDialog::MoveRow(int delta)
{
    const int row = m_table->currentRow();
    const int to = row + delta;
    // currentRow is -1 when no row is chosen. The other two tests stop a move past either end:
    // with three rows, moving row 2 down gives 3 and nothing happens.
    if (row < 0 || to < 0 || to >= m_table->rowCount()) {
        return;
    }
    for (int c = 0; c < kColumns; ++c) {
        // takeItem hands a cell over without deleting it. Both cells are emptied first, because
        // setItem deletes an item that it replaces.
        QTableWidgetItem* a = m_table->takeItem(row, c);
        QTableWidgetItem* b = m_table->takeItem(to, c);
        m_table->setItem(row, c, b);
        m_table->setItem(to, c, a);
    }
    std::swap(m_order[static_cast<size_t>(row)], m_order[static_cast<size_t>(to)]);
    m_table->setCurrentCell(to, kName);
}

void CLayerControlDialog::Apply()
{
    // Rows are settled from the top, each layer being looked up afresh because earlier moves shift
    // the indexes. With layers A, B, C and rows C, A, B, the first pass finds C at index 2 and
    // moves it to 0.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const std::string& name = m_order[static_cast<size_t>(row)];
        // Bring the row's layer to its place, then set its properties.
        for (size_t i = 0; i < m_model.LayerCount(); ++i) {
            if (m_model.LayerAt(i).Name() == name) {
                m_model.MoveLayer(i, static_cast<size_t>(row));
                break;
            }
        }
        platform::LayerProperties& p = m_model.LayerAt(static_cast<size_t>(row)).Properties();
        p.visible = m_table->item(row, kVisible)->checkState() == Qt::Checked;
        p.selectable = m_table->item(row, kSelectable)->checkState() == Qt::Checked;
        p.zoomLayering = m_table->item(row, kZoomLayering)->checkState() == Qt::Checked;
        bool ok = false;
        const double min = m_table->item(row, kZoomMin)->text().toDouble(&ok);
        p.zoomMin = ok ? min : p.zoomMin;
        const double max = m_table->item(row, kZoomMax)->text().toDouble(&ok);
        p.zoomMax = ok ? max : p.zoomMax;
        p.autoLabel = m_table->item(row, kAutoLabel)->checkState() == Qt::Checked;
    }
    // Called once, after the last row, when order and properties are both complete.
    m_model.FileLayersChanged();
}
