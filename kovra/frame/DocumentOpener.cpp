/*
 * Passes a file to the desktop and, for an HTML page the desktop refuses, falls back to a text
 * browser window that is found again by its object name under the parent.
 */
#include "kovra/frame/DocumentOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace kovra {

namespace {

constexpr const char* kHelpWindowName = "HelpWindow";
constexpr int kHelpWidth = 760;
constexpr int kHelpHeight = 640;

// Only the last suffix counts, in either case: GUIDE.HTM passes, guide.html.txt does not.
bool IsHtml(const QFileInfo& file)
{
    const QString suffix = file.suffix().toLower();
    return suffix == "html" || suffix == "htm";
}

}  // namespace

QTextBrowser* ShowHelpWindow(const std::string& path, QWidget* parent)
{
    const QFileInfo file(QString::fromLocal8Bit(path.c_str()));
    if (!file.isFile() || !file.isReadable()) {
        return nullptr;
    }
    // Without a parent there is nothing to search, so each such call makes a new window.
    auto* window = parent != nullptr ? parent->findChild<QTextBrowser*>(kHelpWindowName) : nullptr;
    if (window == nullptr) {
        window = new QTextBrowser(parent);
        window->setObjectName(kHelpWindowName);
        window->setWindowFlag(Qt::Window);
        window->setOpenExternalLinks(true);
        window->resize(kHelpWidth, kHelpHeight);
        // Connected before setSource below, so the first page sets the title too.
        QObject::connect(window, &QTextBrowser::sourceChanged, window,
                         [window] { window->setWindowTitle(window->documentTitle()); });
    }
    window->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool OpenDocument(const std::string& path, QWidget* parent)
{
    const QFileInfo file(QString::fromLocal8Bit(path.c_str()));
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))) {
        return true;
    }
    return IsHtml(file) && ShowHelpWindow(path, parent) != nullptr;
}

}  // namespace kovra
