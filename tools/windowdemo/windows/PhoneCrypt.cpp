// "phone-crypt": the phone tool's "Crypt settings" page over a generated store.
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/PhonePageDemo.h"

KOVRA_DEMO_WINDOW("phone-crypt", [](const windowdemo::DemoOptions& options) {
    return new phonedemo::PhoneToolDemo(options.units, MptpPage::kCrypt);
});
