#pragma once
// The main window's commands, one row each: menu entries, tool bar button, status bar hint and
// the availability flag that enables it. The menus and tool bar of both modes are generated
// from the rows; the Qt side builds its actions from them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "database/availability.h"
#include "database/command_ids.h"

namespace mt6 {

// The modes a menu entry or a button shows in.
enum class Modes : uint8_t { Both, Advanced, Basic };

// Where a menu entry sits: on the menu bar itself or in one of its pop-ups.
enum class Menu : uint8_t { None, Bar, File, Hardware, Groups, Directory, Program, Help };

struct MenuPlace {
    Menu menu = Menu::None;
    Modes modes = Modes::Both;
    const char* text = "";  // with '&' access key and an optional "\t" accelerator text
    const char* keys = "";  // shortcuts, "; " between two
};

struct Command {
    int id = 0;
    MenuPlace menu[2] = {};       // at most two entries: a second place, or a text per mode
    const char* icon = nullptr;   // the tool bar button's picture; none: no button
    const char* buttonText = "";  // its tool tip: the menu text without its access key
    Modes button = Modes::Both;
    int gapBefore = 0;      // width of the separator in front of the button, 0 for none
    const char* hint = "";  // status bar hint
    uint8_t AvailabilityFlags::*enabledBy = nullptr;  // none: always available
};

std::span<const Command> CommandTable();
const Command* FindCommand(int id);

// The availability flag that enables a command; commands without one are always available.
bool CommandAvailable(int id, const AvailabilityFlags& f);

// Status bar hint of a command, or "" when it has none.
const char* CommandHint(int id);

struct MenuItem {
    std::string text;  // with '&' access key and an optional "\t" accelerator text
    int id = 0;        // 0 for a pop-up
    std::vector<MenuItem> items;
    std::string keys;  // shortcuts, "; " between two
};
// The menu bar of Advanced (EXITMENU) or Basic (IDM_MENU1) mode.
std::vector<MenuItem> MenuBar(bool basic);

// A tool bar gadget: a button (id) or a separator of a given width.
struct Gadget {
    int id = 0;         // 0 for a separator
    int separator = 0;  // width in units
};
std::vector<Gadget> ToolBarGadgets(bool basic);

}  // namespace mt6
