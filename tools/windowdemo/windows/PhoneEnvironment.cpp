// "phone-environment": the phone tool's "Environment settings" page over a generated store.
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/PhonePageDemo.h"

KOVRA_DEMO_WINDOW("phone-environment", [](const windowdemo::DemoOptions& options) {
    return new phonedemo::PhoneToolDemo(options.units, MptpPage::kEnvironment);
});
