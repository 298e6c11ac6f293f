/*
 * Holds the main window's commands as one constant table and answers questions about it.
 * FindCommand looks up a row by id, and CommandAvailable and CommandHint rest on it. MenuBar and
 * ToolBarGadgets instead walk the whole table for the requested mode and build fresh vectors, both
 * filtering through shows. The table does not change once built, so the functions can be called in
 * any order; the mode and the availability flags come from the caller.
 */
#include "shell/command_table.h"

#include <algorithm>

namespace mt6 {

namespace {

using F = AvailabilityFlags;
constexpr Modes kBoth = Modes::Both, kAdvanced = Modes::Advanced, kBasic = Modes::Basic;

// The pop-ups of the menu bar. "&Alarms" has the a in Basic mode, which has no Points menu to
// take the p; "&Help" keeps the h.
struct Popup {
    // The key MenuBar searches by. Every Menu value that a row uses, other than None and Bar,
    // needs an entry here, because the search result is dereferenced without a test for the end of
    // the array.
    Menu menu;
    // Titles must differ within one mode: MenuBar recognises a pop-up it has already made by its
    // title, so two menus sharing one would be merged into a single pop-up.
    const char* advanced;
    // Hardware, Groups and Directory have a Basic title too, but the rows under them are all for
    // Advanced mode, so MenuBar(true) does not create these pop-ups. The Directory on the Basic
    // bar is a plain command.
    const char* basic;
};
constexpr Popup kPopups[] = {
    {Menu::File, "&File", "&File"},          {Menu::Hardware, "Hard&ware", "Hard&ware"},
    {Menu::Groups, "&Groups", "&Groups"},    {Menu::Directory, "&Directory", "&Directory"},
    {Menu::Program, "Progr&am", "&Program"}, {Menu::Help, "&Help", "&Help"},
};

// The tool bar ends with a narrow separator.
constexpr int kToolBarEnd = 6;

bool shows(Modes m, bool basic) {
    // For a one-mode entry the two comparisons must agree. Modes::Advanced with basic false gives
    // false == false and shows; with basic true it gives false == true and is hidden.
    return m == kBoth || (m == kBasic) == basic;
}

}  // namespace

// To add a command: give it an id in command_ids.h and a row here, and register its handler
// with setHandler from the subsystem it belongs to. The rows' order is the order of the
// entries in each menu and of the buttons on the tool bar; a pop-up sits on the menu bar where
// its first entry comes. Every item of a menu has its own access key.
std::span<const Command> CommandTable() {
    // Built once, on the first call, and kept until the program ends. The initializers must follow
    // the order of the fields in Command, and a field left out keeps its default. A one-mode
    // command with an icon therefore has to set button as well as the mode of its menu place, as
    // CM_INPUTS does, or its button would show in the other mode too.
    static const Command table[] = {
        {.id = CM_FILEOPEN,
         .menu = {{Menu::File, kBoth, "&Open...", "Ctrl+O"}},
         .icon = "open",
         .buttonText = "Open",
         .gapBefore = 12,
         .hint = "Opens an existing document",
         .enabledBy = &F::fileon},
        {.id = CM_FILESAVE,
         .menu = {{Menu::File, kBoth, "&Save", "Ctrl+S"}},
         .icon = "save",
         .buttonText = "Save",
         .hint = "Saves the active document",
         .enabledBy = &F::fileon},
        {.id = CM_FILESAVEAS,
         .menu = {{Menu::File, kBoth, "Save &As...", "Ctrl+Shift+S"}},
         .icon = "saveas",
         .buttonText = "Save As",
         .hint = "Saves the active document with a new name",
         .enabledBy = &F::fileon},
        {.id = CM_FILEEXPORT,
         .menu = {{Menu::File, kBoth, "&Export..."}},
         .hint = "Writes the configuration as a text file",
         .enabledBy = &F::fileon},
        {.id = CM_FILEIMPORT,
         .menu = {{Menu::File, kBoth, "&Import..."}},
         .hint = "Applies a configuration text onto the open database",
         .enabledBy = &F::fileon},
        {.id = CM_EXIT, .menu = {{Menu::File, kBoth, "E&xit\tAlt+F4", "Alt+F4; Ctrl+Q"}}},
        {.id = CM_VOICEEDIT, .menu = {{Menu::File, kBoth, "&Voice Editor"}}},
        {.id = CM_WAVEEDIT, .menu = {{Menu::File, kBoth, "&Wave File Converter"}}},
        // Its key once, in the File menu.
        {.id = CM_PRINTDATA,
         .menu = {{Menu::File, kBoth, "Summar&y", "Ctrl+P"}, {Menu::Bar, kBoth, "&Summary"}},
         .icon = "summary",
         .buttonText = "Summary",
         .gapBefore = 12},
        // Changing the mode rebuilds the whole database (and the wizard clears it): not while an
        // editor window holds copies it would later write back into the other arrangement.
        {.id = CM_RUNWIZARD, .menu = {{Menu::File, kBasic, "&Run Basic Wizard"}}, .enabledBy = &F::fileon},
        {.id = CM_MODE,
         .menu = {{Menu::File, kBasic, "&Go to Advanced mode"}, {Menu::File, kAdvanced, "&Go to Basic Mode"}},
         .icon = "mode",
         .buttonText = "Change Mode",
         .gapBefore = 12,
         .hint = "Change the programming mode",
         .enabledBy = &F::fileon},
        {.id = CM_CLEARDATA,
         .menu = {{Menu::File, kBoth, "&Clear Data"}},
         .hint = "Creates a new database.",
         .enabledBy = &F::fileon},

        {.id = CM_ALARMS,
         .menu = {{Menu::Bar, kBasic, "&Alarms"}},
         .icon = "alarms",
         .buttonText = "Alarms",
         .button = kBasic,
         .gapBefore = 12,
         .hint = "Selects the dialog for editing the Alarm settings"},
        {.id = CM_SIMOUT,
         .menu = {{Menu::Bar, kBasic, "&Controls"}},
         .icon = "simout",
         .buttonText = "Controls",
         .button = kBasic,
         .gapBefore = 12,
         .hint = "Selects the dialog for editing the hardware output settings"},
        {.id = CM_SIMGEN,
         .menu = {{Menu::Bar, kBasic, "G&eneral"}},
         .icon = "simgen",
         .buttonText = "General",
         .button = kBasic,
         .gapBefore = 12,
         .hint = "Selects the dialog for edting the system settings"},
        {.id = CM_SIMDIR,
         .menu = {{Menu::Bar, kBasic, "&Directory"}},
         .icon = "simdir",
         .buttonText = "Directory",
         .button = kBasic,
         .gapBefore = 12,
         .hint = "Selects the dialog for editing directories A and B"},

        {.id = CM_INPUTS,
         .menu = {{Menu::Hardware, kAdvanced, "&Inputs"}},
         .icon = "inputs",
         .buttonText = "Inputs",
         .button = kAdvanced,
         .gapBefore = 12,
         .hint = "Edit input port hardware settings",
         .enabledBy = &F::inputson},
        {.id = CM_OUTPUTS,
         .menu = {{Menu::Hardware, kAdvanced, "&Outputs"}},
         .icon = "outputs",
         .buttonText = "Outputs",
         .button = kAdvanced,
         .gapBefore = 12,
         .hint = "Edit output port hardware settings",
         .enabledBy = &F::outputson},
        {.id = CM_GENERAL,
         .menu = {{Menu::Bar, kAdvanced, "G&eneral"}},
         .icon = "general",
         .buttonText = "General",
         .button = kAdvanced,
         .gapBefore = 12,
         .hint = "Set up the general operating parameters"},
        {.id = CM_GROUP1,
         .menu = {{Menu::Groups, kAdvanced, "Group &1"}},
         .icon = "group1",
         .buttonText = "Group 1",
         .button = kAdvanced,
         .gapBefore = 12,
         .hint = "Edit group 1 settings",
         .enabledBy = &F::grp1on},
        {.id = CM_GROUP2,
         .menu = {{Menu::Groups, kAdvanced, "Group &2"}},
         .icon = "group2",
         .buttonText = "Group 2",
         .button = kAdvanced,
         .hint = "Edit group 2 settings",
         .enabledBy = &F::grp2on},
        {.id = CM_GROUP3,
         .menu = {{Menu::Groups, kAdvanced, "Group &3"}},
         .icon = "group3",
         .buttonText = "Group 3",
         .button = kAdvanced,
         .hint = "Edit group 3 settings",
         .enabledBy = &F::grp3on},
        {.id = CM_GROUP4,
         .menu = {{Menu::Groups, kAdvanced, "Group &4"}},
         .icon = "group4",
         .buttonText = "Group 4",
         .button = kAdvanced,
         .hint = "Edit group 4 settings",
         .enabledBy = &F::grp4on},
        {.id = CM_GROUP5,
         .menu = {{Menu::Groups, kAdvanced, "Group &5"}},
         .icon = "group5",
         .buttonText = "Group 5",
         .button = kAdvanced,
         .hint = "Edit group 5 settings",
         .enabledBy = &F::grp5on},
        {.id = CM_GROUP6,
         .menu = {{Menu::Groups, kAdvanced, "Group &6"}},
         .icon = "group6",
         .buttonText = "Group 6",
         .button = kAdvanced,
         .hint = "Edit group 6 settings",
         .enabledBy = &F::grp6on},
        {.id = CM_POINTS,
         .menu = {{Menu::Bar, kAdvanced, "&Points"}},
         .icon = "points",
         .buttonText = "Points",
         .button = kAdvanced,
         .gapBefore = 12,
         .hint = "Configure how alarms are generated",
         .enabledBy = &F::pointson},
        {.id = CM_DIRA,
         .menu = {{Menu::Directory, kAdvanced, "Directory &A"}},
         .icon = "dirA",
         .buttonText = "Directory A",
         .button = kAdvanced,
         .gapBefore = 12,
         .hint = "Edit directory A settings",
         .enabledBy = &F::dirAon},
        {.id = CM_DIRB,
         .menu = {{Menu::Directory, kAdvanced, "Directory &B"}},
         .icon = "dirB",
         .buttonText = "Directory B",
         .button = kAdvanced,
         .hint = "Edit directory B settings",
         .enabledBy = &F::dirBon},
        {.id = CM_DIRC,
         .menu = {{Menu::Directory, kAdvanced, "Directory &C"}},
         .icon = "dirC",
         .buttonText = "Directory C",
         .button = kAdvanced,
         .hint = "Edit directory C settings",
         .enabledBy = &F::dirCon},
        {.id = CM_DIRD,
         .menu = {{Menu::Directory, kAdvanced, "Directory &D"}},
         .icon = "dirD",
         .buttonText = "Directory D",
         .button = kAdvanced,
         .hint = "Edit directory D settings",
         .enabledBy = &F::dirDon},
        {.id = CM_DIRE,
         .menu = {{Menu::Directory, kAdvanced, "Directory &E"}},
         .icon = "dirE",
         .buttonText = "Directory E",
         .button = kAdvanced,
         .hint = "Edit directory E settings",
         .enabledBy = &F::dirEon},
        {.id = CM_DIRF,
         .menu = {{Menu::Directory, kAdvanced, "Directory &F"}},
         .icon = "dirF",
         .buttonText = "Directory F",
         .button = kAdvanced,
         .hint = "Edit directory F settings",
         .enabledBy = &F::dirFon},

        {.id = CM_PROGRAM,
         .menu = {{Menu::Program, kBoth, "M&t6"}},
         .icon = "program",
         .buttonText = "Program",
         .gapBefore = 12,
         .hint = "Move the database to and from the MT6",
         .enabledBy = &F::pgmon},
        {.id = CM_VERIFYUNIT,
         .menu = {{Menu::Program, kBoth, "&Verify Unit"}},
         .hint = "Compare the database in the MT6 with the open one",
         .enabledBy = &F::pgmon},
        {.id = CM_CELLPHONE, .menu = {{Menu::Program, kBoth, "&Cellphone"}}, .enabledBy = &F::pgmon},

        {.id = CM_HELPCONTENTS, .menu = {{Menu::Help, kBoth, "&Contents"}}},
        {.id = CM_HELPUSING, .menu = {{Menu::Help, kBoth, "&Using help"}}},
        {.id = CM_LINKLOG,
         .menu = {{Menu::Help, kBoth, "&Link Log"}},
         .hint = "Shows the packets and modem lines of the transfers"},
        {.id = CM_HELPABOUT, .menu = {{Menu::Help, kBoth, "&About..."}}},

        {.id = CM_HARDWARE, .enabledBy = &F::hardwareon},  // carried by no menu item or button
    };
    return table;
}

// Scans from the top, so with a duplicate id the first row wins. The result points into the static
// table and stays valid; it is null for an id without a row, which callers have to test.
const Command* FindCommand(int id) {
    for (auto& c : CommandTable())
        if (c.id == id) return &c;
    return nullptr;
}

// An id without a row counts as available too. The order of the tests keeps a null row or a null
// member pointer from being followed. For CM_FILESAVE the last step reads f.fileon, where a
// nonzero value means enabled; CM_EXIT names no flag, so f does not matter.
bool CommandAvailable(int id, const AvailabilityFlags& f) {
    const Command* c = FindCommand(id);
    return !c || !c->enabledBy || f.*(c->enabledBy);
}

// Gives "" for an unknown id as well as for a row that sets no hint, such as CM_EXIT, so the
// caller needs no null test.
const char* CommandHint(int id) {
    const Command* c = FindCommand(id);
    return c ? c->hint : "";
}

// One pass over the rows. In Advanced mode it gives File, Summary, Hardware, General, Groups,
// Points, Directory, Program, Help. Summary comes second because CM_PRINTDATA also has a place on
// the bar, while the File rows after it still join the File pop-up.
std::vector<MenuItem> MenuBar(bool basic) {
    std::vector<MenuItem> bar;
    // Returns the pop-up for m, adding it at the end of the bar on first use. The reference points
    // into bar and is only good until bar grows again, so it must be used at once and not kept.
    auto popup = [&](Menu m) -> MenuItem& {
        const auto* p =
            std::find_if(std::begin(kPopups), std::end(kPopups), [m](auto& p) { return p.menu == m; });
        const std::string title = basic ? p->basic : p->advanced;
        // The id test keeps a command that sits on the bar from being taken for a pop-up of the
        // same title: "&Directory" is both a Basic command and a pop-up title.
        for (auto& top : bar)
            if (top.id == 0 && top.text == title) return top;
        return bar.emplace_back(MenuItem{title, 0, {}, {}});
    };
    for (const Command& c : CommandTable()) {
        for (const MenuPlace& place : c.menu) {
            // An unused slot holds Menu::None and must be skipped before popup is asked for it,
            // since kPopups has no such entry. CM_MODE fills both slots with one id and a text per
            // mode, so exactly one of them passes in either mode.
            if (place.menu == Menu::None || !shows(place.modes, basic)) continue;
            MenuItem item{place.text, c.id, {}, place.keys};
            if (place.menu == Menu::Bar)
                bar.push_back(item);
            else
                popup(place.menu).items.push_back(item);
        }
    }
    return bar;
}

std::vector<Gadget> ToolBarGadgets(bool basic) {
    std::vector<Gadget> g;
    for (const Command& c : CommandTable()) {
        if (!c.icon || !shows(c.button, basic)) continue;
        // Added only after the row has passed the test above, so a button hidden in this mode
        // takes its gap with it and no two separators meet. Basic mode ends with Directory, a gap
        // of 12, Program and the closing separator of 6.
        if (c.gapBefore) g.push_back({0, c.gapBefore});
        g.push_back({c.id});
    }
    g.push_back({0, kToolBarEnd});
    return g;
}

}  // namespace mt6
