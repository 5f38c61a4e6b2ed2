// Helpers of the Qt control tests: one application object for the test
// program, a registry store in a folder of its own, and pictures of widgets
// taken offscreen.
//
// Every test program that shows a window makes its application here, so
// every window in the tests is drawn with the same fonts: the fontconfig
// configuration beside this file (the DejaVu faces that scripts/setup
// installs, fixed anti-aliasing), whatever other fonts the machine has.
#pragma once

#include "platform/registry/RegistryStore.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace uitest {

inline constexpr const char* kTestFonts = KOVRA_SOURCE_ROOT "/platform/ui/tests/fonts/test-fonts.conf";

// The fontconfig configuration the application starts with (FontTestSupport.h
// may give another before the application starts).
inline std::string& FontConfigFile()
{
    static std::string file = kTestFonts;
    return file;
}

inline bool& AppStarted()
{
    static bool started = false;
    return started;
}

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "kovra-ui-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Read by fontconfig when Qt first asks it for fonts, which is after this.
        setenv("FONTCONFIG_FILE", FontConfigFile().c_str(), 1);
        AppStarted() = true;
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

// The folder of a test program's pictures for a person to look at:
// $KOVRA_TEST_ARTIFACTS when set, else a folder of the program's own in the
// temporary folder, removed when the program ends.
inline std::filesystem::path ArtifactsDir()
{
    if (const char* kept = std::getenv("KOVRA_TEST_ARTIFACTS"); kept != nullptr && *kept != '\0') {
        return kept;
    }
    struct OwnFolder {
        std::filesystem::path path;
        OwnFolder()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "kovra-pictures-XXXXXX").string();
            if (mkdtemp(pattern.data()) != nullptr) {
                path = pattern;
            }
        }
        ~OwnFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const OwnFolder own;
    return own.path;
}

// Saves the picture as <name>.png in the artifacts folder.
inline void KeepPicture(const QImage& image, const std::string& name)
{
    image.save(QString::fromStdString((ArtifactsDir() / (name + ".png")).string()));
}

// The widget as drawn offscreen; with $KOVRA_TEST_ARTIFACTS set, also saved
// there as <name>.png for a person to look at.
// The application's font while it lives, put back when it ends.
class AppFontKept {
public:
    AppFontKept() : m_font(QApplication::font()) {}
    ~AppFontKept() { QApplication::setFont(m_font); }
    AppFontKept(const AppFontKept&) = delete;
    AppFontKept& operator=(const AppFontKept&) = delete;
    const QFont& Font() const { return m_font; }

private:
    QFont m_font;
};

// Fonts a list is drawn in on machines as they are: the system's own; the
// narrow font the lists' widths were chosen for, asked for by name, which
// the system puts one of its own in place of; and the system's at a large
// size. `system` is the application's font as it was.
inline std::vector<QFont> FontsMachinesDraw(const QFont& system)
{
    QFont large = system;
    large.setPointSize(16);
    return {system, QFont("MS Sans Serif", 8), large};
}

inline QImage Shot(QWidget& widget, const char* name)
{
    widget.ensurePolished();
    QImage image = widget.grab().toImage();
    if (std::getenv("KOVRA_TEST_ARTIFACTS") != nullptr) {
        KeepPicture(image, name);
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

// Whether the colour is of the hue (degrees, 0 red, 120 green, 240 blue):
// coloured enough to be no grey, and within a twelfth of the circle of it.
// Anti-aliased text of that colour blends with its background along the
// edges of every glyph; the blends keep the hue, so a count of them does not
// hang on how many pixels a font fills completely.
constexpr int kRedHue = 0;
constexpr int kGreenHue = 120;
constexpr int kBlueHue = 240;

inline bool IsOfHue(const QColor& colour, int hue)
{
    constexpr int kMinSaturation = 80;  // of 255: greys, black and white are below
    constexpr int kHueTolerance = 30;
    const int own = colour.hsvHue();
    if (own < 0 || colour.hsvSaturation() < kMinSaturation || colour.value() < kMinSaturation) {
        return false;
    }
    const int apart = std::abs(own - hue) % 360;
    return std::min(apart, 360 - apart) <= kHueTolerance;
}

// How many pixels of the box are of the hue.
inline int InkOfHue(const QImage& image, const QRect& box, int hue)
{
    return CountPixels(image, box, [hue](QRgb pixel) { return IsOfHue(QColor::fromRgb(pixel), hue); });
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
