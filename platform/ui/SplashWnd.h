// The splash screen shown while the program starts: an image without a
// frame, centred on the screen, with a status line and an error line drawn
// along its bottom edge.
//
// Invariants: it lives on the user-interface thread and never waits for
// another thread; a null image is replaced by the program's own picture,
// so the window always shows something.
#pragma once

#include <QImage>
#include <QWidget>

#include <string>

namespace platform::ui {

class CSplashWnd : public QWidget {
public:
    explicit CSplashWnd(const QImage& image, QWidget* parent = nullptr);

    // The program's own splash picture.
    static QImage DefaultImage();

    void SetText(const std::string& text);
    void SetError(const std::string& text);
    void Reposition();  // centred and on top
    QString Text() const { return m_text; }
    QString Error() const { return m_error; }

    QSize sizeHint() const override { return m_image.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QString m_text;
    QString m_error;
};

}  // namespace platform::ui
