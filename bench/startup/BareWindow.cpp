// The reference of the start-up benchmark: a bare Qt window started as the
// program is, in a process of its own, linking nothing but Qt's widgets. A
// main window of the program's size holding a tree of the units' rows beside
// a picture of their symbols and labels, shown, until its first paint.
//
// Usage: bench_startup_bare UNITS. Prints the counters of StartupChild.h.
#include "StartupChild.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QSplitter>
#include <QTreeWidget>

#include <chrono>
#include <cstdlib>

namespace {

constexpr std::chrono::seconds kPictureLimit {60};

// The units' symbols and labels, drawn on every paint.
class Picture final : public QWidget {
public:
    explicit Picture(int units) : m_units(units) {}
    bool Painted() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int n = 0; n < m_units; ++n) {
            const int x = (n * 37) % std::max(1, width() - 10), y = (n * 53) % std::max(1, height() - 10);
            painter.setBrush(QColor::fromRgb(0x40 + n));
            painter.drawEllipse(x, y, 10, 10);
            painter.drawText(x + 12, y + 10, QString("UNIT%1").arg(n));
        }
        m_painted = true;
    }

private:
    int m_units;
    bool m_painted = false;
};

}  // namespace

int main(int argc, char** argv)
{
    const double entered = startupbench::MonotonicNs();
    const int units = argc == 2 ? std::atoi(argv[1]) : 0;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QMainWindow window;
    auto* splitter = new QSplitter;
    auto* tree = new QTreeWidget(splitter);
    tree->setColumnCount(6);
    for (int n = 0; n < units; ++n) {
        new QTreeWidgetItem(tree, QStringList {QString("UNIT%1").arg(n), "Idle", "", "", "", ""});
    }
    auto* picture = new Picture(units);
    splitter->addWidget(picture);
    window.setCentralWidget(splitter);
    window.resize(1280, 800);
    window.show();
    const auto limit = std::chrono::steady_clock::now() + kPictureLimit;
    while (!picture->Painted() && std::chrono::steady_clock::now() < limit) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    startupbench::PrintCounter(startupbench::kFirstPicture, startupbench::MonotonicNs());
    startupbench::PrintCounter(startupbench::kMainEntered, entered);
    startupbench::PrintCounter(startupbench::kPeakMemory, startupbench::PeakMemoryMb());
    startupbench::PrintCounter(startupbench::kLibraries, startupbench::SharedLibraries());
    return picture->Painted() ? 0 : 1;
}
