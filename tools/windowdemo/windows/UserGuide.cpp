// "user-guide": the help window over the user guide the program ships, as
// Help > User Guide shows it where the desktop cannot open the page.
#include "tools/windowdemo/DemoRegistry.h"

#include "kovra/frame/DocumentOpener.h"
#include "platform/paths/ShippedFiles.h"

#include <QLabel>
#include <QTextBrowser>

namespace {

QWidget* MakeUserGuide(const windowdemo::DemoOptions&)
{
    const std::string guide = platform::ShippedFile("guide/UserGuide.html").string();
    if (QTextBrowser* window = kovra::ShowHelpWindow(guide, nullptr)) {
        return window;
    }
    return new QLabel("The user guide was not found among the shipped files.");
}

}  // namespace

KOVRA_DEMO_WINDOW("user-guide", MakeUserGuide);
