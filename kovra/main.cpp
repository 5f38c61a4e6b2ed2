// Kovra: the office side of the vehicle-tracking service.
//
// The program starts the user interface over the back end. With --version it
// prints the version of every deliverable and exits.
#include "platform/version/VersionInfo.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"

#include <QApplication>
#include <QMainWindow>

#include <clocale>
#include <cstring>
#include <iostream>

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
    // Report runs make their report objects through the report calculations.
    CReportObjectFactory::Register();
    QApplication app(argc, argv);
    // Qt adopts the user's locale; numbers in records, sentences and files
    // are always written with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QMainWindow window;
    window.setWindowTitle("Kovra");
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
