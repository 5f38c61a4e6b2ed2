// Helpers of the Qt control tests: one application object for the test
// program, a registry store in a folder of its own, and pictures of widgets
// taken offscreen.
#pragma once

#include "platform/registry/RegistryStore.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace uitest {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "kovra-ui-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* created = new QApplication(argc, argv);
        QApplication::setFont(QFont("DejaVu Sans", 9));
        return created;
    }();
    return *app;
}

// A base for fixtures holding widgets as members: the application exists
// before they are built.
struct WithApp {
    WithApp() { App(); }
};

// Points the registry store at an empty folder for the lifetime of the object.
class TempConfig {
public:
    TempConfig()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kovra-ui-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_dir = pattern;
        }
        const char* old = std::getenv("KOVRA_CONFIG_DIR");
        m_old = old != nullptr ? old : "";
        setenv("KOVRA_CONFIG_DIR", (m_dir / "config").c_str(), 1);
        platform::RegistryStore::Instance().Reload();
    }
    ~TempConfig()
    {
        if (m_old.empty()) {
            unsetenv("KOVRA_CONFIG_DIR");
        } else {
            setenv("KOVRA_CONFIG_DIR", m_old.c_str(), 1);
        }
        platform::RegistryStore::Instance().Reload();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    TempConfig(const TempConfig&) = delete;
    TempConfig& operator=(const TempConfig&) = delete;

    const std::filesystem::path& Dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::string m_old;
};

// The widget as drawn offscreen; with $KOVRA_UI_SHOTS set, also saved there
// as <name>.png for a person to look at.
inline QImage Shot(QWidget& widget, const char* name)
{
    widget.ensurePolished();
    QImage image = widget.grab().toImage();
    if (const char* dir = std::getenv("KOVRA_UI_SHOTS")) {
        image.save(QString::fromUtf8(dir) + "/" + name + ".png");
    }
    return image;
}

// How many pixels of the box (clipped to the image) pass the test.
inline int CountPixels(const QImage& image, const QRect& box, const std::function<bool(QRgb)>& test)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (image.rect().contains(x, y) && test(image.pixel(x, y))) {
                ++count;
            }
        }
    }
    return count;
}

// How many pixels of the rectangle differ from the colour.
inline int InkIn(const QImage& image, const QRect& rect, const QColor& background)
{
    int ink = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y).rgb() != background.rgb()) {
                ++ink;
            }
        }
    }
    return ink;
}

// Runs the action once the next modal dialog is up (from inside its loop).
inline void WhenModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer(&App());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

}  // namespace uitest
