// "phone-user-settings": the phone tool's "User settings" page over a generated store.
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/PhonePageDemo.h"

KOVRA_DEMO_WINDOW("phone-user-settings", [](const windowdemo::DemoOptions& options) {
    return new phonedemo::PhoneToolDemo(options.units, MptpPage::kUser);
});
