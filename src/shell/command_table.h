#pragma once
// The main window's commands: ids, handlers, what enables them, the menus and tool bar of
// both modes and the status bar hints. The Qt side builds its actions from these tables.

#include <string>
#include <vector>

#include "database/availability.h"
#include "database/command_ids.h"

namespace mt6 {

enum class Handler { Main, BaseWindow };

struct CommandInfo {
    int id;
    const char* handler;  // e.g. "CmFileOpen"
    Handler owner;
};

const std::vector<CommandInfo>& CommandTable();
const CommandInfo* FindCommand(int id);

// The availability flag that enables a command; commands without one are always available.
bool CommandAvailable(int id, const AvailabilityFlags& f);

// Status bar hint of a command, or "" when it has none.
const char* CommandHint(int id);

struct MenuItem {
    std::string text;  // with '&' access key and an optional "\t" accelerator text
    int id = 0;        // 0 for a pop-up
    std::vector<MenuItem> items;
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
