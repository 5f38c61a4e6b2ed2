// The map's layer control dialog: one row per layer from the top, with its
// visibility, selectability, zoom layering range and automatic labels, and
// buttons that move the chosen layer up or down. The model changes only
// when the user presses OK.
#pragma once

#include "platform/map/MapModel.h"

#include <QDialog>

#include <string>
#include <vector>

class QTableWidget;

class CLayerControlDialog : public QDialog {
    Q_OBJECT

public:
    CLayerControlDialog(platform::MapModel& model, QWidget* parent = nullptr);

    QTableWidget* Table() const { return m_table; }
    // Writes the rows back into the model (what OK does).
    void Apply();

private:
    enum Column { kName, kVisible, kSelectable, kZoomLayering, kZoomMin, kZoomMax, kAutoLabel, kColumns };
    void Fill();
    void MoveRow(int delta);

    platform::MapModel& m_model;
    QTableWidget* m_table;
    std::vector<std::string> m_order;  // layer names, row by row
};
