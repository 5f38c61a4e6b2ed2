// "phonetool": the whole phone tool over a generated store, as a host runs
// it; the host prints each message it is asked to send, with its type.
// The first unit is selected so that the pages show its values.
#include "pallast/tool/MptpPallast.h"
#include "pallast/tool/dialogs/MptpBenefonDialog.h"
#include "platform/ui/QtUserServices.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/PhonePageDemo.h"

#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

class PrintingHost : public IPallastCallbacks {
public:
    bool IsEnabledSendSMS() const override { return true; }
    bool SendSMS(const std::string& unitName, const std::string& phoneNumber,
                 CMptpBenefonSettings::E_MessageType type, const std::string& text) override
    {
        std::cout << "SendSMS to '" << unitName << "' (" << phoneNumber << ") type " << static_cast<int>(type) << ": "
                  << text << std::endl;
        return true;
    }
};

std::filesystem::path StorePath(int units)
{
    const char* home = std::getenv("KOVRA_HOME");
    const std::filesystem::path folder = home != nullptr ? home : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(folder);
    const std::filesystem::path store = folder / "BenefonStore.dat";
    CMptpUnitCollection generated;
    phonedemo::Generate(generated, units);
    generated.Save(store);
    return store;
}

// What the tool needs before its window exists.
struct ToolParts {
    explicit ToolParts(int units) : tool(StorePath(units), &host) {}
    PrintingHost host;
    CMptpPallast tool;
};

class PhoneToolWindow : private ToolParts, public CMptpBenefonDialog {
public:
    explicit PhoneToolWindow(int units) : ToolParts(units), CMptpBenefonDialog(tool.GetModel())
    {
        platform::SetUserServices(&m_services);
        QTimer::singleShot(0, this, [this] {
            QTreeWidget& tree = UnitTree();
            if (tree.topLevelItemCount() == 0) return;
            QTreeWidgetItem* first = tree.topLevelItem(0);
            tree.setCurrentItem(first->childCount() > 0 ? first->child(0) : first);
        });
    }
    ~PhoneToolWindow() override { platform::SetUserServices(nullptr); }

private:
    platform::ui::QtUserServices m_services{this};
};

}  // namespace

KOVRA_DEMO_WINDOW("phonetool", [](const windowdemo::DemoOptions& options) {
    return new PhoneToolWindow(options.units);
});
