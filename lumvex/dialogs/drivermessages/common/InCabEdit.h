// An edit that looks like a unit's in-cab display: its own text and
// background colours, a bold fixed-pitch font, a maximum number of
// characters (a line break counts two) and an optional counter that shows
// "<prefix> %03i", the characters still available.
//
// The limit is enforced on every change: typing or pasting past it leaves
// the text as it was.
#pragma once

#include <QPlainTextEdit>

#include <string>

class QLabel;

namespace drivermessages {

class CInCabEdit : public QPlainTextEdit {
public:
    static constexpr int kDefaultMaxChars = 110;
    static QColor TextColorStandard() { return QColor(84, 244, 240); }
    static QColor BkColorStandard() { return QColor(0, 0, 0); }

    CInCabEdit(QColor text, QColor background, QWidget* parent = nullptr);

    void SetMaxChars(int maximum);
    int MaxChars() const { return m_maxChars; }
    void SetRemainingCharsWindow(QLabel* window, const std::string& prefix);
    void UpdateRemainingChars();
    int RemainingChars() const;

    // The text as stored (Windows-1252, "\r\n" line breaks), and back.
    std::string StoredText() const;
    void SetStoredText(const std::string& text);

private:
    void EnforceLimit();

    int m_maxChars = kDefaultMaxChars;
    QLabel* m_counter = nullptr;
    std::string m_prefix;
    QString m_lastGood;  // the last text within the limit
    int m_lastCursor = 0;
    bool m_enforcing = false;
};

}  // namespace drivermessages
