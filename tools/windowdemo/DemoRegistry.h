// The windows the demo program can show, by name.
//
// Each window or dialog registers one factory under the name given to
// `windowdemo --window NAME`, from a file of its own under windows/, so that
// adding a window touches no shared file:
//
//   KOVRA_DEMO_WINDOW("tote", [](const DemoOptions& o) { return new ...; });
//
// A factory builds its window over generated data (sized by DemoOptions) in
// the temporary data and configuration folders the program set up, and
// returns it unshown; the program owns it from then on. Names are unique:
// a second registration of a name is refused and reported on stderr.
//
// The demo is compiled as unity sources (several window files in one
// translation unit), so the registration's variable is numbered by
// __COUNTER__, unique within a translation unit, not by the line.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace windowdemo {

struct DemoOptions {
    int units = 20;  // --units N: size of the generated fleet
    std::vector<std::string> arguments;  // words after the window's name, for the window to read
};

using DemoFactory = std::function<QWidget*(const DemoOptions&)>;

bool RegisterDemoWindow(const std::string& name, DemoFactory factory);
const DemoFactory* FindDemoWindow(const std::string& name);
std::vector<std::string> DemoWindowNames();  // sorted

}  // namespace windowdemo

#define KOVRA_DEMO_CONCAT2(a, b) a##b
#define KOVRA_DEMO_CONCAT(a, b) KOVRA_DEMO_CONCAT2(a, b)
#define KOVRA_DEMO_WINDOW(name, factory)                                        \
    static const bool KOVRA_DEMO_CONCAT(kDemoRegistered_, __COUNTER__) =          \
        ::windowdemo::RegisterDemoWindow(name, factory)
