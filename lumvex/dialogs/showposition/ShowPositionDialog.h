// The small dialog that shows the address found for a point of the map and
// the point's coordinates, and offers to make the point a user place.
//
// The caller sets both texts (Windows-1252, both "" at construction) and
// runs it: "&Label" ends it with Accepted (IDOK), "&Close" — the default
// button, so Enter closes — or the close box with Rejected (IDCANCEL).
// The position text may hold two lines ("\r\n"); both show.
#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;

class CShowPositionDialog : public QDialog {
public:
    static constexpr const char* kCaption = "Show Current Cursor Position";
    static constexpr int kLabelButton = 8998;
    static constexpr int kCloseButton = 8999;
    static constexpr int kAddress = 9000;
    static constexpr int kPosition = 9001;

    explicit CShowPositionDialog(QWidget* parent = nullptr);

    void SetAddressPosition(const std::string& text) { m_address = text; }
    const std::string& GetAddressPosition() const { return m_address; }
    void SetMapPosition(const std::string& text) { m_position = text; }
    const std::string& GetMapPosition() const { return m_position; }

    struct Controls {
        QPushButton* label = nullptr;
        QPushButton* close = nullptr;
        QPlainTextEdit* address = nullptr;
        QPlainTextEdit* position = nullptr;
    };
    const Controls& GetControls() const { return m_ui; }

    // Moves the texts into the controls (data exchange on showing).
    void showEvent(QShowEvent* event) override;

private:
    std::string m_address;
    std::string m_position;
    Controls m_ui;
};
