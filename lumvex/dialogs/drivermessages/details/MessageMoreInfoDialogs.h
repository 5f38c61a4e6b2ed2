// The two detail dialogs of a driver message: "Incoming Message" (its OK
// ends it as accepted; the close box and Escape as cancelled, which the
// message view reads to mark the message read) and "Outgoing Message"
// (whose only button ends it as cancelled).
#pragma once

#include "lumvex/dialogs/drivermessages/details/MessageDetails.h"

#include <QDialog>

class QPlainTextEdit;
class QLabel;
class QListWidget;

namespace drivermessages {

class CInMessageMoreInfoDialog : public QDialog {
public:
    explicit CInMessageMoreInfoDialog(const COnScreenMessage& message, QWidget* parent = nullptr);
    QPlainTextEdit& Text() const { return *m_text; }
    QLabel& Unit() const { return *m_unit; }

private:
    QPlainTextEdit* m_text;
    QLabel* m_unit;
};

class COutMessageMoreInfoDialog : public QDialog {
public:
    COutMessageMoreInfoDialog(const COnScreenMessage& message, const CDriverPresetCollection* presets,
                              QWidget* parent = nullptr);
    QListWidget& Units() const { return *m_units; }
    QListWidget& PermittedReplies() const { return *m_replies; }
    const OutgoingDetails& Details() const { return m_details; }

private:
    OutgoingDetails m_details;
    QListWidget* m_units;
    QListWidget* m_replies;
};

}  // namespace drivermessages
