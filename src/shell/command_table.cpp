#include "shell/command_table.h"

namespace mt6 {

const std::vector<CommandInfo>& CommandTable() {
    static const std::vector<CommandInfo> table = {
        {CM_FILEOPEN, "CmFileOpen", Handler::Main},
        {CM_FILESAVE, "CmFileSave", Handler::Main},
        {CM_FILESAVEAS, "CmFileSaveAs", Handler::Main},
        {CM_FILEEXPORT, "CmFileExport", Handler::Main},
        {CM_FILEIMPORT, "CmFileImport", Handler::Main},
        {CM_CLEARDATA, "CmClearData", Handler::Main},
        {CM_EXIT, "cmExit", Handler::BaseWindow},
        {CM_PRINTDATA, "CmPrintData", Handler::BaseWindow},
        {CM_MODE, "CmMode", Handler::BaseWindow},
        {CM_RUNWIZARD, "CmRunWizard", Handler::BaseWindow},
        {CM_VOICEEDIT, "CmVoiceEdit", Handler::Main},
        {CM_WAVEEDIT, "CmWaveEdit", Handler::Main},
        {CM_INPUTS, "CmInputs", Handler::BaseWindow},
        {CM_OUTPUTS, "CmOutputs", Handler::BaseWindow},
        {CM_GENERAL, "CmGeneral", Handler::BaseWindow},
        {CM_GROUP1, "CmGroup1", Handler::BaseWindow},
        {CM_GROUP2, "CmGroup2", Handler::BaseWindow},
        {CM_GROUP3, "CmGroup3", Handler::BaseWindow},
        {CM_GROUP4, "CmGroup4", Handler::BaseWindow},
        {CM_GROUP5, "CmGroup5", Handler::BaseWindow},
        {CM_GROUP6, "CmGroup6", Handler::BaseWindow},
        {CM_POINTS, "CmPoints", Handler::BaseWindow},
        {CM_DIRA, "CmDirA", Handler::BaseWindow},
        {CM_DIRB, "CmDirB", Handler::BaseWindow},
        {CM_DIRC, "CmDirC", Handler::BaseWindow},
        {CM_DIRD, "CmDirD", Handler::BaseWindow},
        {CM_DIRE, "CmDirE", Handler::BaseWindow},
        {CM_DIRF, "CmDirF", Handler::BaseWindow},
        {CM_ALARMS, "CmAlarms", Handler::BaseWindow},
        {CM_SIMOUT, "CmSimout", Handler::BaseWindow},
        {CM_SIMGEN, "CmSimGen", Handler::BaseWindow},
        {CM_SIMDIR, "CmSimDir", Handler::BaseWindow},
        {CM_PROGRAM, "CmProgram", Handler::Main},
        {CM_VERIFYUNIT, "CmVerifyUnit", Handler::Main},
        {CM_CELLPHONE, "CmCellphone", Handler::Main},
        {CM_HELPCONTENTS, "CmHelpContents", Handler::Main},
        {CM_HELPUSING, "CmHelpUsing", Handler::Main},
        {CM_HELPABOUT, "CmHelpAbout", Handler::Main},
        {CM_LINKLOG, "CmLinkLog", Handler::Main},
    };
    return table;
}

const CommandInfo* FindCommand(int id) {
    for (auto& c : CommandTable())
        if (c.id == id) return &c;
    return nullptr;
}

bool CommandAvailable(int id, const AvailabilityFlags& f) {
    switch (id) {
    case CM_FILEOPEN:
    case CM_FILESAVE:
    case CM_FILESAVEAS:
    case CM_FILEEXPORT:
    case CM_FILEIMPORT:
    case CM_CLEARDATA:
        return f.fileon;
    // Changing the mode rebuilds the whole database (and the wizard clears it): not while an
    // editor window holds copies it would later write back into the other arrangement.
    case CM_MODE:
    case CM_RUNWIZARD:
        return f.fileon;
    case CM_PROGRAM:
    case CM_VERIFYUNIT:
    case CM_CELLPHONE:
        return f.pgmon;
    case CM_INPUTS:
        return f.inputson;
    case CM_OUTPUTS:
        return f.outputson;
    case CM_HARDWARE:
        return f.hardwareon;
    case CM_POINTS:
        return f.pointson;
    default:
        break;
    }
    for (int i = 0; i < 6; ++i) {
        if (id == kGroupCommands[i]) return f.grpOn(i);
        if (id == kDirCommands[i]) return f.dirOn(i);
    }
    return true;
}

const char* CommandHint(int id) {
    switch (id) {
    case CM_CLEARDATA: return "Creates a new database.";
    case CM_FILEOPEN: return "Opens an existing document";
    case CM_FILESAVE: return "Saves the active document";
    case CM_FILESAVEAS: return "Saves the active document with a new name";
    case CM_FILEEXPORT: return "Writes the configuration as a text file";
    case CM_FILEIMPORT: return "Applies a configuration text onto the open database";
    case CM_POINTS: return "Configure how alarms are generated";
    case CM_GROUP1: return "Edit group 1 settings";
    case CM_GROUP2: return "Edit group 2 settings";
    case CM_GROUP3: return "Edit group 3 settings";
    case CM_GROUP4: return "Edit group 4 settings";
    case CM_GROUP5: return "Edit group 5 settings";
    case CM_GROUP6: return "Edit group 6 settings";
    case CM_DIRA: return "Edit directory A settings";
    case CM_DIRB: return "Edit directory B settings";
    case CM_DIRC: return "Edit directory C settings";
    case CM_DIRD: return "Edit directory D settings";
    case CM_DIRE: return "Edit directory E settings";
    case CM_DIRF: return "Edit directory F settings";
    case CM_GENERAL: return "Set up the general operating parameters";
    case CM_PROGRAM: return "Move the database to and from the MT6";
    case CM_VERIFYUNIT: return "Compare the database in the MT6 with the open one";
    case CM_OUTPUTS: return "Edit output port hardware settings";
    case CM_INPUTS: return "Edit input port hardware settings";
    case CM_SIMOUT: return "Selects the dialog for editing the hardware output settings";
    case CM_ALARMS: return "Selects the dialog for editing the Alarm settings";
    case CM_SIMGEN: return "Selects the dialog for edting the system settings";
    case CM_SIMDIR: return "Selects the dialog for editing directories A and B";
    case CM_MODE: return "Change the programming mode";
    default: return "";
    }
}

std::vector<MenuItem> MenuBar(bool basic) {
    std::vector<MenuItem> file = {
        {"&Open...", CM_FILEOPEN, {}},
        {"&Save", CM_FILESAVE, {}},
        {"Save &As...", CM_FILESAVEAS, {}},
        {"&Export...", CM_FILEEXPORT, {}},
        {"&Import...", CM_FILEIMPORT, {}},
        {"E&xit\tAlt+F4", CM_EXIT, {}},
        {"&Voice Editor", CM_VOICEEDIT, {}},
        {"&Wave File Converter", CM_WAVEEDIT, {}},
        {"Summar&y", CM_PRINTDATA, {}},
    };
    // Every item has its own access key; the texts otherwise read as before.
    if (basic) {
        file.push_back({"&Run Basic Wizard", CM_RUNWIZARD, {}});
        file.push_back({"&Go to Advanced mode", CM_MODE, {}});
    } else {
        file.push_back({"&Go to Basic Mode", CM_MODE, {}});
    }
    file.push_back({"&Clear Data", CM_CLEARDATA, {}});

    std::vector<MenuItem> bar;
    bar.push_back({"&File", 0, file});
    bar.push_back({"&Summary", CM_PRINTDATA, {}});
    if (basic) {
        bar.push_back({"&Alarms", CM_ALARMS, {}});
        bar.push_back({"&Controls", CM_SIMOUT, {}});
        bar.push_back({"G&eneral", CM_SIMGEN, {}});
        bar.push_back({"&Directory", CM_SIMDIR, {}});
    } else {
        // "&Help" keeps the h.
        bar.push_back({"Hard&ware", 0, {{"&Inputs", CM_INPUTS, {}}, {"&Outputs", CM_OUTPUTS, {}}}});
        bar.push_back({"G&eneral", CM_GENERAL, {}});
        MenuItem groups{"&Groups", 0, {}};
        for (int g = 0; g < 6; ++g)
            groups.items.push_back({"Group &" + std::to_string(g + 1), kGroupCommands[g], {}});
        bar.push_back(groups);
        bar.push_back({"&Points", CM_POINTS, {}});
        MenuItem dirs{"&Directory", 0, {}};
        for (int d = 0; d < 6; ++d)
            dirs.items.push_back({std::string("Directory &") + char('A' + d), kDirCommands[d], {}});
        bar.push_back(dirs);
    }
    // "&Alarms" has the a in Basic mode, which has no Points menu to take the p.
    bar.push_back({basic ? "&Program" : "Progr&am",
                   0,
                   {{"M&t6", CM_PROGRAM, {}}, {"&Verify Unit", CM_VERIFYUNIT, {}}, {"&Cellphone", CM_CELLPHONE, {}}}});
    bar.push_back({"&Help",
                   0,
                   {{"&Contents", CM_HELPCONTENTS, {}},
                    {"&Using help", CM_HELPUSING, {}},
                    {"&Link Log", CM_LINKLOG, {}},
                    {"&About...", CM_HELPABOUT, {}}}});
    return bar;
}

std::vector<Gadget> ToolBarGadgets(bool basic) {
    const Gadget sep{0, 12};
    std::vector<Gadget> g = {sep, {CM_FILEOPEN}, {CM_FILESAVE}, {CM_FILESAVEAS}, sep, {CM_PRINTDATA}, sep,
                             {CM_MODE}, sep};
    if (basic) {
        for (int id : {CM_ALARMS, CM_SIMOUT, CM_SIMGEN, CM_SIMDIR}) {
            g.push_back({id});
            g.push_back(sep);
        }
    } else {
        for (int id : {CM_INPUTS, CM_OUTPUTS, CM_GENERAL}) {
            g.push_back({id});
            g.push_back(sep);
        }
        for (int id : kGroupCommands) g.push_back({id});
        g.push_back(sep);
        g.push_back({CM_POINTS});
        g.push_back(sep);
        for (int id : kDirCommands) g.push_back({id});
        g.push_back(sep);
    }
    g.push_back({CM_PROGRAM});
    g.push_back({0, 6});
    return g;
}

}  // namespace mt6
