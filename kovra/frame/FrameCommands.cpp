/*
 * Holds the fixed tables behind the frame's commands: the menu tree, the keys, the toolbar and the
 * prompt texts. The command number is the one link between them: 48210 is the Map Screen item, the
 * key Alt+M, the first toolbar button and an entry among the strings. Each table is built on the
 * first call that needs it and then kept, and callers get const references to the menu, keys and
 * toolbar. The set of commands and the split strings are worked out afresh at each call.
 */
#include "kovra/frame/FrameCommands.h"

#include <map>

namespace kovra {

namespace {

// The empty entry, with id 0 and no items; CollectCommands passes over it.
const MenuEntry kSeparator {};

MenuEntry Item(const char* text, unsigned id) { return {text, id, {}}; }
// A popup is no command itself, so its id is 0 and only its items carry numbers.
MenuEntry Popup(const char* text, std::vector<MenuEntry> items) { return {text, 0, std::move(items)}; }

// Wording does not identify a command, the number does. "Send SMS Message..." is 48200 under Unit
// and 42021 under Messaging, and "Level 1" is 48115 under Set Zoom but 48117 under Apply Zoom.
// Handlers are bound by number, so an item can be renamed or moved freely, while a new number
// needs a handler of its own. An ampersand marks the letter after it as the item's mnemonic, so
// "E&xit" answers to X.
std::vector<MenuEntry> BuildMenu()
{
    return {
        Popup("&File", {Item("&New", 57600), Item("&Open...", 57601), Item("&Save", 57603),
                        Item("Save &As...", 57604), Item("Adopt &Database File...", 42003), kSeparator,
                        Item("&Print", 57607), kSeparator, Item("&Recent File", 57616), kSeparator,
                        Item("E&xit", 57665)}),
        Popup("&Edit", {Item("&Copy To Clipboard", 57634)}),
        Popup("&View", {Item("T&ote Screen", 48211), Item("&Map Screen", 48210),
                        Item("Message Screen", 42001), Item("&Diagnostic Screen", 42000), kSeparator,
                        Item("E&vent Viewer", 42067), Item("SMS History", 42070), kSeparator,
                        Item("All Call Windows", 42065), Item("&Modem Status", 42068),
                        Item("Call &Request Queue", 42074), Item("Call N&otification Queue", 42072),
                        Item("Call Request &History", 42073), Item("Call &Notification History", 42071),
                        kSeparator, Item("Map &Scale", 48190), Item("Overview/Track", 42069)}),
        Popup("&Group",
              {Item("&Units...", 42007), Item("&Schedules...", 42006), Item("&Drivers...", 42004),
               kSeparator,
               Popup("Organise Groups In Tote", {Item("New Group...", 48060), Item("Rename Group...", 48061),
                                                 kSeparator, Item("Delete Group...", 48062)}),
               Popup("Selected Group",
                     {Item("Call All Units In Group...", 48063), Item("Send Message To Group...", 48064),
                      Item("Select Schedule For Group...", 48065), kSeparator,
                      Item("Enable Group Scheduling", 48066), Item("Disable Group Scheduling...", 48067)}),
               Item("Enable all scheduling", 48070), Item("Disable all scheduling...", 48069)}),
        Popup("&Unit", {Item("&Call Unit Now", 48180), Item("&Goto Latest Location", 48181),
                        kSeparator, Item("Send In-Cab Message...", 48184), Item("Send SMS Message...", 48200),
                        Item("View Unread Message", 48029), kSeparator, Item("Edit Selected Schedule...", 48050),
                        Item("Edit Selected Unit...", 48051)}),
        Popup("Me&ssaging", {Item("&Preset Messages To Send...", 42019), Item("&Driver Presets...", 42017),
                             kSeparator, Item("&Send In-Cab Message...", 42020), Item("Send SMS Message...", 42021),
                             kSeparator, Item("P&ending Messages...", 42018), Item("Delete All Messages", 42066)}),
        Popup("&Map",
              {Popup("Tool", {Item("&Select Unit", 48080), Item("&Pan", 48081), Item("Zoom &In", 48082),
                              Item("Zoom &Out", 48083), Item("Centre Map", 48084), Item("Measure Distance", 48085)}),
               Popup("Zoom Level", {Item("Local Map", 48086), Item("District Map", 48087), Item("Regional Map", 48088),
                                    Item("National Map", 48089), kSeparator, Item("Entire Map", 48090)}),
               Popup("Overview",
                     {Popup("Overview Tool", {Item("&Select Area", 48110), Item("&Pan", 48111),
                                              Item("Zoom &In", 48112), Item("Zoom &Out", 48113)}),
                      Item("Auto-Pan", 48114), kSeparator,
                      Popup("Set Zoom", {Item("Level 1", 48115), Item("Level 2", 48116)}),
                      Popup("Apply Zoom", {Item("Level 1", 48117), Item("Level 2", 48118)}),
                      Item("View Entire Overview", 48121), kSeparator,
                      Popup("Startup Overview", {Item("Set", 48120), Item("Revert", 48122)}),
                      Item("Select Overview Map", 48119)}),
               Item("Map Presets...", 48094), Item("Previous Map", 48091), kSeparator,
               Item("&Goto Home Location", 48098), Item("Set &Home Location", 48097), kSeparator,
               Item("Map P&roperties...", 48092)}),
        Popup("&Tools", {Item("Test Alarms", 48130), kSeparator, Item("G&eofence Sets...", 48139),
                         Item("P&honebook Sets...", 48140), kSeparator, Item("&Gazetteer...", 48136),
                         Item("User Place &Labels /  Geofences...", 48138),
                         Item("Master Phone&book...", 48135), Item("&Reports...", 48137),
                         Item("Bene&fon Configuration...", 48141), kSeparator,
                         Item("&Preferences...", 42005)}),
        Popup("&Help", {Item("KOVRA User Guide...", 42009), Item("&About KOVRA...", 42008)}),
    };
}

// Each command's string: the prompt, then after a newline the tool tip.
const std::map<unsigned, const char*>& CommandStrings()
{
    // Not every command has an entry: 48180, for one, is in the menu and on the toolbar but has no
    // string. An entry may also have no menu item, as 48074, 2100 and 2101 do. Numbers must not
    // repeat, since the map keeps one text for each.
    static const std::map<unsigned, const char*> strings = {
        {42000, "Change to diagnostic view\nDiagnostics"},
        {42001, "Change to message view\nMessages"},
        {42003, "Show current cursor location"},
        {42004, "Edit the list of Drivers and PINs"},
        {42005, "View and Modify KOVRA Preferences."},
        {42006, "Manage schedule details"},
        {42007, "Manage unit details"},
        {42009, "Displays the KOVRA User Guide\nUser Guide"},
        {42017, "Edit messages that drivers can send via the in-cab display"},
        {42018, "Check whether there are messages awaiting upload to units"},
        {42019, "Edit default messages that can be sent  to drivers"},
        {42020, "Sends an In-Cab message to one or more Trovex units"},
        {42021, "Sends a SMS message to one ore more units"},
        {42065, "Toggle modem status, queue and history windows."},
        {42066, "Deletes all completed messages"},
        {42067, "View events history"},
        {42068, "Monitor all modem activity"},
        {42069, "View overview map and track analyser\nOverview and Track"},
        {42070, "View the text messaging history"},
        {42071, "View list of call notifications"},
        {42072, "View list of completed calls awaiting attention of call scheduler"},
        {42073, "View history of call requests "},
        {42074, "View list of calls that are awaiting an available modem"},
        {48074, "Save the current map view as a preset map"},
        {48190, "View map scale on main map"},
        {48210, "Change to main map view\nMap"},
        {48211, "Change to tote view\nTote"},
        {2100, "Cellphone moves when there are calls in progress\nCalls In Progress Monitor"},
        {2101, "Mailbox opens on unread mail\nIncoming Mail Indicator"},
    };
    return strings;
}

// Walks the tree depth first and adds to the set without clearing it, so a caller can gather from
// several sources. A popup gives its contents, not itself: 48110 is reached through Map, Overview
// and Overview Tool, each one call deeper.
void CollectCommands(const std::vector<MenuEntry>& entries, std::set<unsigned>& commands)
{
    for (const MenuEntry& entry : entries) {
        if (entry.IsPopup()) {
            CollectCommands(entry.items, commands);
        } else if (!entry.IsSeparator()) {
            commands.insert(entry.id);
        }
    }
}

// Splits a command's string at its first newline. For 42001 the newline is at index 22, so the
// prompt is the 22 characters "Change to message view" and the tool tip is what follows from index
// 23, "Messages". A number without an entry gives an empty string for either part.
std::string StringPart(unsigned id, bool toolTip)
{
    const auto& strings = CommandStrings();
    const auto found = strings.find(id);
    if (found == strings.end()) {
        return {};
    }
    const std::string text = found->second;
    const auto newline = text.find('\n');
    // A string without a newline is all prompt. It has to be handled before the split: npos + 1
    // wraps round to 0, and the tool tip would come out as the whole prompt.
    if (newline == std::string::npos) {
        return toolTip ? std::string() : text;
    }
    return toolTip ? text.substr(newline + 1) : text.substr(0, newline);
}

}  // namespace

// The tree is built once and never changed, so references to its entries stay good until the
// program's statics are destroyed.
const std::vector<MenuEntry>& MainMenu()
{
    static const std::vector<MenuEntry> menu = BuildMenu();
    return menu;
}

// Each key stands here once, but a command may have several: Ctrl+C and Ctrl+Ins both give 57634,
// so a search by command can find more than one row. Some commands are reached by key without
// being in the menu or on the toolbar, such as 57643 by Ctrl+Z and 57680 by F6;
// MenuAndToolbarCommands does not report those.
const std::vector<Accelerator>& Accelerators()
{
    static const std::vector<Accelerator> keys = {
        {"Ctrl+\\", 42020},  {"Alt+A", 42065},     {"Alt+B", 48135},         {"Alt+C", 48180},
        {"Alt+D", 42000},    {"Alt+G", 48136},     {"Alt+I", 42001},         {"Alt+L", 48138},
        {"Alt+M", 48210},    {"Alt+P", 42005},     {"Alt+R", 48137},         {"Alt+S", 42006},
        {"Alt+T", 48211},    {"Alt+U", 42007},     {"Alt+Backspace", 57643}, {"Ctrl+Z", 57643},
        {"Ctrl+C", 57634},   {"Ctrl+Ins", 57634},  {"Ctrl+L", 48181},        {"Ctrl+S", 57603},
        {"Ctrl+V", 57637},   {"Shift+Ins", 57637}, {"Ctrl+X", 57635},        {"Shift+Del", 57635},
        {"F6", 57680},       {"Shift+F6", 57681},
    };
    return keys;
}

// The names match the pictures that CommandIcon looks up: "map-screen" stands for
// :/icons/map-screen.svg, so renaming a picture means changing its row here. Rows with number 0
// part the groups. 2100 and 2101 have no menu item, so this table is the only one that places them
// in the frame.
const std::vector<ToolbarEntry>& ToolbarCommands()
{
    static const std::vector<ToolbarEntry> toolbar = {
        {48210, "map-screen"},
        {48211, "tote-screen"},
        {42001, "message-screen"},
        {0, ""},
        {48181, "goto-location"},
        {48180, "call-unit"},
        {48137, "reports"},
        {0, ""},
        {48080, "tool-select"},
        {48081, "tool-pan"},
        {48082, "zoom-in"},
        {48083, "zoom-out"},
        {48084, "centre-map"},
        {48085, "measure-distance"},
        {0, ""},
        {48091, "previous-map"},
        {48098, "home"},
        {48086, "zoom-local"},
        {48087, "zoom-district"},
        {48088, "zoom-regional"},
        {48089, "zoom-national"},
        {48090, "zoom-entire"},
        {48094, "map-presets"},
        {0, ""},
        {42069, "overview"},
        {0, ""},
        {2100, ""},
        {0, ""},
        {2101, ""},
    };
    return toolbar;
}

// The set merges what the two tables share: 48210 is both a menu item and a button but is held
// once. It is built anew and returned by value, so a caller may change its copy.
std::set<unsigned> MenuAndToolbarCommands()
{
    std::set<unsigned> commands;
    CollectCommands(MainMenu(), commands);
    for (const ToolbarEntry& button : ToolbarCommands()) {
        commands.insert(button.id);
    }
    return commands;
}

// For 2101 the prompt is "Mailbox opens on unread mail" and the tool tip "Incoming Mail
// Indicator"; for 42006, which has no newline, the tool tip is empty.
std::string CommandPrompt(unsigned id) { return StringPart(id, false); }
std::string CommandToolTip(unsigned id) { return StringPart(id, true); }

}  // namespace kovra
