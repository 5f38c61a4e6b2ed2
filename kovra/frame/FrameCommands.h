// The main frame's command resources: the menu bar, the accelerator keys,
// the toolbar's entries and the commands' status-bar prompts and tool tips.
//
// Commands are the numbers the rest of the system sends the main window
// (48210 shows the map screen, 57603 saves the document, ...). The tables
// are data only; what a command does is registered with the frame.
//
// Invariants: a menu item's text carries its access key ("&") and no
// shortcut; the accelerator table alone decides which keys run which
// command, and a menu item shows the first key bound to its command (none
// when none is), so that a key the menu shows always does what it says.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace kovra {

// The command numbers the frame itself serves or refers to by name.
namespace command {
inline constexpr unsigned kFileNew = 57600;
inline constexpr unsigned kFileOpen = 57601;
inline constexpr unsigned kFileSave = 57603;
inline constexpr unsigned kFileSaveAs = 57604;
inline constexpr unsigned kFileExit = 57665;
inline constexpr unsigned kEditCopy = 57634;
inline constexpr unsigned kCallUnitNow = 48180;
inline constexpr unsigned kMapScreen = 48210;
inline constexpr unsigned kToteScreen = 48211;
inline constexpr unsigned kDiagnosticScreen = 42000;
inline constexpr unsigned kMessageScreen = 42001;
inline constexpr unsigned kOverviewAndTrack = 42069;
inline constexpr unsigned kAbout = 42008;
inline constexpr unsigned kMapPresets = 48094;
inline constexpr unsigned kDriverPresets = 42017;
inline constexpr unsigned kPendingMessages = 42018;
inline constexpr unsigned kPresetMessages = 42019;
inline constexpr unsigned kUnits = 42007;
inline constexpr unsigned kSchedules = 42006;
inline constexpr unsigned kSaveCurrentMap = 48074;
inline constexpr unsigned kPanTool = 48081;
inline constexpr unsigned kMapScale = 48190;
inline constexpr unsigned kFirstPresetMap = 42023;
inline constexpr unsigned kMaxPresetMaps = 40;
inline constexpr unsigned kPhoneAnimationPlace = 2100;
inline constexpr unsigned kMailAnimationPlace = 2101;
}  // namespace command

// A menu entry: a command (id and text), a popup (text and items) or a
// separator (no text).
struct MenuEntry {
    const char* text = nullptr;
    unsigned id = 0;
    std::vector<MenuEntry> items {};

    bool IsSeparator() const { return text == nullptr; }
    bool IsPopup() const { return !items.empty(); }
};

// The program's menu bar, top-level popups in order.
const std::vector<MenuEntry>& MainMenu();

struct Accelerator {
    const char* keys;  // in QKeySequence's portable form
    unsigned id;
};

const std::vector<Accelerator>& Accelerators();

// The toolbar in order; 0 is a separator. Each button names its picture,
// an SVG of resources/icons ("" for the two animation places).
struct ToolbarEntry {
    unsigned id;
    const char* icon;
};

const std::vector<ToolbarEntry>& ToolbarCommands();

// Every command of the menu bar and the toolbar, each once.
std::set<unsigned> MenuAndToolbarCommands();

// The status-bar prompt of a command (text before the newline of its
// string) and its tool tip (after it); empty when it has none.
std::string CommandPrompt(unsigned id);
std::string CommandToolTip(unsigned id);

}  // namespace kovra
