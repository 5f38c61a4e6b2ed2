// "phone-telematic": the phone tool's "General telematic settings" page over a generated store.
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/PhonePageDemo.h"

KOVRA_DEMO_WINDOW("phone-telematic", [](const windowdemo::DemoOptions& options) {
    return new phonedemo::PhoneToolDemo(options.units, MptpPage::kTelematic);
});
