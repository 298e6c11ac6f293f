#pragma once
// The ids of the main window's commands. Every subsystem registers the handlers of its own.

namespace mt6 {

enum CommandId : int {
    CM_FILEOPEN = 24332,
    CM_FILESAVE = 24333,
    CM_FILESAVEAS = 24334,
    CM_CLEARDATA = 24311,
    CM_EXIT = 24310,
    CM_PRINTDATA = 24312,  // Summary
    CM_MODE = 5722,
    CM_RUNWIZARD = 51679,
    CM_VOICEEDIT = 51687,
    CM_WAVEEDIT = 51688,
    CM_INPUTS = 5701,
    CM_OUTPUTS = 5700,
    CM_GENERAL = 5698,
    CM_GROUP1 = 5686,
    CM_GROUP2 = 5693,
    CM_GROUP3 = 5694,
    CM_GROUP4 = 5695,
    CM_GROUP5 = 5696,
    CM_GROUP6 = 5697,
    CM_POINTS = 5684,
    CM_DIRA = 5689,
    CM_DIRB = 5690,
    CM_DIRC = 5687,
    CM_DIRD = 5688,
    CM_DIRE = 5691,
    CM_DIRF = 5692,
    CM_ALARMS = 5719,
    CM_SIMOUT = 5718,
    CM_SIMGEN = 5720,
    CM_SIMDIR = 5721,
    CM_PROGRAM = 5699,
    CM_VERIFYUNIT = 5740,  // added with no resource of its own
    CM_FILEEXPORT = 5741,  // the configuration as text
    CM_FILEIMPORT = 5742,
    CM_LINKLOG = 5743,  // the link and modem trace
    CM_CELLPHONE = 51682,
    CM_HARDWARE = 5682,  // carried by no menu item or button
    CM_HELPCONTENTS = 2001,
    CM_HELPUSING = 2002,
    CM_HELPABOUT = 2009,
};

inline constexpr int kGroupCommands[6] = {CM_GROUP1, CM_GROUP2, CM_GROUP3, CM_GROUP4, CM_GROUP5, CM_GROUP6};
inline constexpr int kDirCommands[6] = {CM_DIRA, CM_DIRB, CM_DIRC, CM_DIRD, CM_DIRE, CM_DIRF};

}  // namespace mt6
