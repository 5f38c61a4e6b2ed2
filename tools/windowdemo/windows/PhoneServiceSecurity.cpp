// "phone-service-security": the phone tool's "Service and security" page over a generated store.
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/PhonePageDemo.h"

KOVRA_DEMO_WINDOW("phone-service-security", [](const windowdemo::DemoOptions& options) {
    return new phonedemo::PhoneToolDemo(options.units, MptpPage::kServiceSecurity);
});
