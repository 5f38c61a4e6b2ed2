// A notice that the phonebook a unit can take is full, with the ways to fit
// more entries in. It edits nothing.
#pragma once

#include <QDialog>

class CEntryOverflowDlg : public QDialog {
public:
    explicit CEntryOverflowDlg(QWidget* parent = nullptr);
};
