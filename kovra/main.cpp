// Kovra: the office side of the vehicle-tracking service.
//
// One copy runs per user session; a second start ends at once with 0. The
// program starts the back end and the main window over the fleet document
// and runs until the window closes, or until SIGTERM or SIGINT, which close
// it in order without asking (even over an open message box). With
// --version it prints the version of every deliverable and exits.
#include "kovra/app/OrbelApp.h"
#include "kovra/app/SingleInstanceGuard.h"
#include "platform/version/VersionInfo.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
bool g_terminating = false;

void OnTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT reach the event loop through a pipe, so the close runs
// on the user-interface thread.
void WatchTerminationSignals(kovra::COrbelApp& program)
{
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [&program] {
        char byte;
        while (::read(g_signalPipe[0], &byte, 1) > 0) {
        }
        // During start-up (a message box may be open) the close runs once
        // start-up has returned.
        g_terminating = true;
        program.CloseUnattended();
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            for (const auto& info : platform::AllVersions()) {
                std::cout << info.name << ' ' << info.fileVersion << '\n';
            }
            return 0;
        }
    }
    const kovra::CSingleInstanceGuard guard;
    if (!guard.IsFirstInstance()) {
        return 0;
    }
    // Report runs make their report objects through the report calculations.
    CReportObjectFactory::Register();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    int exitCode = 0;
    {
        kovra::COrbelApp program(QApplication::arguments());
        WatchTerminationSignals(program);
        if (const auto failed = program.Start()) {
            return *failed;
        }
        if (g_terminating) {
            program.CloseUnattended();
        } else {
            exitCode = app.exec();
        }
        program.Exit();
    }
    return exitCode;
}
