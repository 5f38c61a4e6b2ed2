// A static text that opens its target when clicked, as the shell's "open"
// verb would (a web address, a mail address, a file).
//
// Invariants: an empty target does nothing; the link cursor shows over the
// text. The opener can be replaced (tests record what would be opened).
#pragma once

#include <QLabel>

#include <functional>
#include <string>

namespace platform::ui {

class CStaticLink : public QLabel {
public:
    using Opener = std::function<bool(const std::string& target)>;

    explicit CStaticLink(QWidget* parent = nullptr);

    void SetLink(const std::string& target) { m_target = target; }
    const std::string& GetLink() const { return m_target; }
    void SetLinkCursor(const QCursor& cursor) { setCursor(cursor); }

    // Opens the target; false for an empty target or when nothing opened it.
    bool Open() const;

    // Null restores the desktop's opener.
    static void SetOpener(Opener opener);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string m_target;
};

}  // namespace platform::ui
