// controlsdemo: shows every shared control in one window.
//
//   controlsdemo [--close] [--grab picture.png]
//
// --grab saves a picture of the window once it is up; --close ends the
// program as soon as the window has been shown (the start-up test uses
// both, offscreen).
#include "DemoWindow.h"

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool closeAtOnce = false;
    QString grabPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--close") == 0) {
            closeAtOnce = true;
        } else if (std::strcmp(argv[i], "--grab") == 0 && i + 1 < argc) {
            grabPath = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::cerr << "usage: controlsdemo [--close] [--grab picture.png]\n";
            return 2;
        }
    }
    DemoWindow window;
    window.show();
    int result = 0;
    QTimer::singleShot(0, &window, [&] {
        if (!grabPath.isEmpty() && !window.grab().save(grabPath)) {
            std::cerr << "controlsdemo: cannot save " << grabPath.toStdString() << '\n';
            result = 1;
        }
        if (closeAtOnce) {
            window.close();
            QApplication::quit();
        }
    });
    const int loop = app.exec();
    return result != 0 ? result : loop;
}
