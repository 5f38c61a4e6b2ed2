// The small window showing one event's full description, with its
// acknowledge, location, close and roll-up buttons. It shows the state the
// viewer model keeps for it and asks the model for every action.
#pragma once

#include "lumvex/dialogs/events/EventViewerModel.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTextEdit;

namespace lumvex::events {

class EventInfoWindow final : public QDialog {
public:
    using Tell = std::function<void(const std::string&)>;

    EventInfoWindow(CEventInfoState& state, CEventViewerModel& model, std::string applicationName, Tell tell,
                    QWidget* parent);

    CEventInfoState& State() const { return m_state; }
    // Shows the event again (title, buttons, description, fitted size).
    void Refresh();
    bool IsRolledUp() const;
    void SetRolledUp(bool rolledUp);

    static constexpr const char* kRollUp = "<<";
    static constexpr const char* kRollDown = ">>";

    // "&Close" and Escape: refused while the emergency awaits acknowledgement.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool TryClose();
    void FitToText();

    CEventInfoState& m_state;
    CEventViewerModel& m_model;
    std::string m_applicationName;
    Tell m_tell;
    QPushButton* m_acknowledge;
    QPushButton* m_location;
    QPushButton* m_close;
    QPushButton* m_roll;
    QWidget* m_buttons;
    QTextEdit* m_text;
    int m_fullHeight = -1;
};

}  // namespace lumvex::events
