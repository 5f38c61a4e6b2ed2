// "Pending Outgoing Messages": the message tree (each pending in-cab text
// with the units still waiting for it) and the unit tree (the selected
// unit with its pending messages), "Cancel Message", "Refresh" and
// "Close". The rules are CPendingMessages'; each tree item keeps its entry
// index, so a cancel names its own message.
#pragma once

#include "lumvex/dialogs/drivermessages/pending/PendingMessages.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace drivermessages {

class CPendingMessagesDialog : public QDialog {
public:
    explicit CPendingMessagesDialog(CResourceCollection* resources, QWidget* parent = nullptr);

    // The modal run; "Close" ends it, nothing is stored by the dialog.
    void Run() { exec(); }
    void Refresh();
    void OnCancelMessage();
    QTreeWidget& MessageTree() const { return *m_messages; }
    QTreeWidget& UnitTree() const { return *m_units; }
    QPushButton& CancelButton() const { return *m_cancel; }
    const CPendingMessages& Pending() const { return m_pending; }

protected:
    // Focus on a tree gives it the selection.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnMessageSelected();
    void ShowNoVehicle();

    CPendingMessages m_pending;
    QTreeWidget* m_messages;
    QTreeWidget* m_units;
    QPushButton* m_cancel;
    bool m_unitTreeHolds = false;  // which tree holds the selection
};

}  // namespace drivermessages
