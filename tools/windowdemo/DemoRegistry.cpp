#include "tools/windowdemo/DemoRegistry.h"

#include <iostream>
#include <map>

namespace windowdemo {
namespace {

// Built on first use, so registrations from any file's static
// initialisation find it whatever the link order.
std::map<std::string, DemoFactory>& Registry()
{
    static std::map<std::string, DemoFactory> registry;
    return registry;
}

}  // namespace

bool RegisterDemoWindow(const std::string& name, DemoFactory factory)
{
    if (!Registry().emplace(name, std::move(factory)).second) {
        std::cerr << "windowdemo: window \"" << name << "\" registered twice\n";
        return false;
    }
    return true;
}

const DemoFactory* FindDemoWindow(const std::string& name)
{
    const auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : &found->second;
}

std::vector<std::string> DemoWindowNames()
{
    std::vector<std::string> names;
    for (const auto& entry : Registry())
        names.push_back(entry.first);
    return names;
}

}  // namespace windowdemo
