// The painter's fill threads made ahead on a worker: the main window's
// first large fill then makes none on the user-interface thread.
#include "platform/ui/PaintThreads.h"

#include "UiTestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <thread>

namespace {

std::ptrdiff_t ThreadsOfThisProcess()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
}

// A fill of a window's size, as the first paint of a map's areas makes.
void FillAWindow()
{
    QImage window(1280, 800, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::white);
    QPainter painter(&window);
    painter.fillRect(window.rect(), QColor(40, 120, 200, 100));
}

TEST(PaintThreadsTest, ThreadsMadeAheadOnAWorkerLeaveTheFirstLargeFillNoneToMake)
{
    uitest::App();
    const std::ptrdiff_t before = ThreadsOfThisProcess();
    std::thread worker(platform::ui::MakePaintThreads);
    worker.join();
    const std::ptrdiff_t ahead = ThreadsOfThisProcess();
    EXPECT_GT(ahead, before) << "no fill thread was made ahead";

    FillAWindow();
    EXPECT_EQ(ThreadsOfThisProcess(), ahead);
}

}  // namespace
