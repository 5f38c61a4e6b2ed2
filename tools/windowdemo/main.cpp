// windowdemo: shows any window or dialog of the program by name, over
// generated data, for tests and for people to look at.
//
//   windowdemo --window NAME [ARGUMENT...] [--units N] [--quit-after MS] [--screenshot FILE] [--smallest]
//   windowdemo --list
//
// Data and settings go to fresh temporary folders (KOVRA_HOME and
// KOVRA_CONFIG_DIR) unless the caller set those variables, so a demo never
// touches a user's files. Words that are not options go to the window
// (e.g. "--window report-viewer 21 report.sqlite"). --screenshot saves a picture of the window once it
// is up; --quit-after ends the program that many milliseconds after the
// window was shown; --smallest shrinks the window as far as its layout lets
// it before the screenshot. An unknown window name, or bad arguments, exit with
// status 2; a screenshot that cannot be saved with status 1.
#include "tools/windowdemo/DemoRegistry.h"

#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

struct Arguments {
    std::string window;
    windowdemo::DemoOptions options;
    std::optional<int> quitAfterMs;
    QString screenshot;
    bool list = false;
    bool smallest = false;
};

void Usage()
{
    std::cerr << "usage: windowdemo --window NAME [ARGUMENT...] [--units N] [--quit-after MS] "
                 "[--screenshot FILE] [--smallest]\n       windowdemo --list\n";
}

bool ReadNumber(const char* text, int& value)
{
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < 0 || number > 1000000)
        return false;
    value = static_cast<int>(number);
    return true;
}

std::optional<Arguments> ParseArguments(int argc, char** argv)
{
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        const bool hasValue = i + 1 < argc;
        int number = 0;
        if (std::strcmp(option, "--list") == 0) {
            args.list = true;
        } else if (std::strcmp(option, "--window") == 0 && hasValue) {
            args.window = argv[++i];
        } else if (std::strcmp(option, "--units") == 0 && hasValue && ReadNumber(argv[++i], number)) {
            args.options.units = number;
        } else if (std::strcmp(option, "--quit-after") == 0 && hasValue && ReadNumber(argv[++i], number)) {
            args.quitAfterMs = number;
        } else if (std::strcmp(option, "--smallest") == 0) {
            args.smallest = true;
        } else if (std::strcmp(option, "--screenshot") == 0 && hasValue) {
            args.screenshot = QString::fromLocal8Bit(argv[++i]);
        } else if (!args.window.empty() && std::strncmp(option, "--", 2) != 0) {
            args.options.arguments.emplace_back(option);
        } else {
            return std::nullopt;
        }
    }
    if (!args.list && args.window.empty())
        return std::nullopt;
    return args;
}

// Points the data root and the settings at a temporary folder for this run,
// unless the caller chose them.
void UseTemporaryFolders(const QTemporaryDir& folder)
{
    const std::string root = folder.path().toStdString();
    setenv("KOVRA_HOME", (root + "/data").c_str(), 0);
    setenv("KOVRA_CONFIG_DIR", (root + "/config").c_str(), 0);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<Arguments> args = ParseArguments(argc, argv);
    if (!args) {
        Usage();
        return 2;
    }
    if (args->list) {
        for (const std::string& name : windowdemo::DemoWindowNames())
            std::cout << name << '\n';
        return 0;
    }
    const windowdemo::DemoFactory* factory = windowdemo::FindDemoWindow(args->window);
    if (factory == nullptr) {
        std::cerr << "windowdemo: no window named \"" << args->window << "\"\n";
        return 2;
    }

    QTemporaryDir folder;
    UseTemporaryFolders(folder);
    QApplication app(argc, argv);
    platform::ui::CScreenFitter screenFitter;  // as in the program
    std::unique_ptr<QWidget> window((*factory)(args->options));
    if (!window) {
        std::cerr << "windowdemo: window \"" << args->window << "\" could not be made\n";
        return 1;
    }
    window->show();

    int result = 0;
    QTimer::singleShot(0, window.get(), [&] {
        if (args->smallest) {
            window->resize(1, 1);  // the layout keeps it at its minimum
            QApplication::processEvents();
        }
        if (!args->screenshot.isEmpty() && !window->grab().save(args->screenshot)) {
            std::cerr << "windowdemo: cannot save " << args->screenshot.toStdString() << '\n';
            result = 1;
        }
        if (args->quitAfterMs)
            QTimer::singleShot(*args->quitAfterMs, &app, &QApplication::quit);
    });
    const int loop = app.exec();
    return result != 0 ? result : loop;
}
