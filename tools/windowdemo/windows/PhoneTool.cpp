// "phonetool": every settings page of the phone tool over a generated store.
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/PhonePageDemo.h"

KOVRA_DEMO_WINDOW("phonetool", [](const windowdemo::DemoOptions& options) {
    return new phonedemo::PhoneToolDemo(options.units);
});
