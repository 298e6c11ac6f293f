/*
 * Decides whether a database fits the fixed arrangement of Basic mode and words the misfits for
 * the user. CheckForSimple compares inputs, points, groups and directories with that arrangement
 * and leaves item flags and a kind list in Problems; its caller stores the returned mask there.
 * IncompatibleRows then reads mask and flags to build the rows, so the check has to run first on
 * the same database, and DetailText explains a row from its kind alone. CheckForSimpleDir looks at
 * the directories only and needs no Problems. Both checks and the rows read directories through
 * scanDirectory, so they agree on what counts as a command.
 */
#include "basic/basic_check.h"

#include <cstring>
#include <string>
#include <vector>

#include "database/encodings.h"

namespace mt6 {

namespace {

// What a directory string holds, scanned to its zero, to "&" and a zero, or to byte 256.
struct DirContents {
    bool dialOrVoice = false;
    bool otherCommand = false;
    std::string others;  // the letters of the other commands, in the order found
};

// Walks the bytes once and sorts them three ways: 'P' and 'V' set dialOrVoice, other command
// letters set otherCommand, and the rest, such as digits, is passed over. An empty string gives a
// result with both flags false.
DirContents scanDirectory(const DirectoryRecord& d) {
    DirContents out;
    for (int i = 0; i < int(sizeof d.data); ++i) {
        const char c = d.data[i];
        if (c == 0) break;
        // An '&' ends the text only when nothing follows it; before another character it is
        // skipped and the scan goes on. The bounds test stands first so that an '&' in the last
        // byte does not read past the array.
        if (c == '&' && (i + 1 >= int(sizeof d.data) || d.data[i + 1] == 0)) break;
        if (c == 'P' || c == 'V') {
            out.dialOrVoice = true;
        } else if (IsCommandLetter(c)) {
            out.otherCommand = true;
            // Each letter is kept once, however often the directory uses it, so the row text names
            // a command a single time.
            if (out.others.find(c) == std::string::npos) out.others += c;
        }
    }
    return out;
}

// "WAIT" for " [WAIT]".
std::string shortCommandName(char letter) {
    // A letter without a name stands for itself, so the caller gets a printable text in that case
    // too.
    std::string name = CommandName(letter) ? CommandName(letter) : std::string(1, letter);
    const auto open = name.find('[');
    const auto close = name.find(']');
    // For " [WAIT]" open is 1 and close is 6, so the cut takes 4 characters from position 2. A
    // name without a bracket pair in this order stays whole; the close > open test also keeps the
    // length from going negative.
    if (open != std::string::npos && close != std::string::npos && close > open)
        name = name.substr(open + 1, close - open - 1);
    return name;
}

bool latchedOf(const PointRecord& p) {
    return p.latched != 0;
}

}  // namespace

// The bits do not follow the kind numbers: kind 5 gives 0x80 while kind 8 gives 0x20, so a shift
// by the kind would be wrong. A number outside the enum, such as 6, gives 0, which sets nothing in
// a mask and matches nothing when tested against one.
uint32_t KindBit(int kind) {
    switch (kind) {
        case kKindInputType:
            return 0x1;
        case kKindInputDebounce:
            return 0x2;
        case kKindInputPolarity:
            return 0x4;
        case kKindPointNotDigital:
            return 0x8;
        case kKindPointGroup:
            return 0x10;
        case kKindHighPointUsed:
            return 0x80;
        case kKindHighPointEnabled:
            return 0x400;
        case kKindLatchMix:
            return 0x20;
        case kKindOutputPoint:
            return 0x40;
        case kKindGroupEnabled:
            return 0x100;
        case kKindAlarmIsOutput:
            return 0x200;
        case kKindOtherDirectories:
            return 0x10000;
        case kKindDirCommands:
            return 0x20000;
        default:
            return 0;
    }
}

// Runs the tests in ascending order of kind, which is therefore the order of pr.kinds. Every test
// runs even after one has failed, so that the dialog can list all misfits at once. pr.mask is left
// alone here and still holds its old value until the caller stores the result.
uint32_t CheckForSimple(const Database& db, Problems& pr) {
    std::memset(pr.flags, 0, sizeof pr.flags);
    std::memset(pr.kinds, 0, sizeof pr.kinds);
    pr.count = 0;
    uint32_t mask = 0;

    // One kind over its items in index order; `fails` says whether item i misfits.
    auto kind = [&](int k, int first, int last, auto fails) {
        // Each misfitting item gets its own flag, but the kind enters the mask and the list just
        // once, after the loop. With inputs 2 and 5 failing, flags[k][1] and flags[k][4] are set
        // and count grows by one.
        bool found = false;
        for (int i = first; i <= last; ++i) {
            if (!fails(i)) continue;
            pr.flags[k][i] = 1;
            found = true;
        }
        if (!found) return;
        mask |= KindBit(k);
        // The bound matches the size of pr.kinds; the 13 kinds tested below stay well under it.
        if (pr.count < 32) pr.kinds[pr.count++] = uint32_t(k);
    };
    // A kind without items.
    auto whole = [&](int k, bool fails) {
        if (!fails) return;
        mask |= KindBit(k);
        if (pr.count < 32) pr.kinds[pr.count++] = uint32_t(k);
    };

    // Input 1 is the reference for debounce and polarity, which is why those two loops start at
    // index 1: it cannot differ from itself.
    const HardwareSlot& in1 = db.hardware[0];
    kind(kKindInputType, 0, 7, [&](int i) { return (db.hardware[i].kind & 0x1F) != InputDigital; });
    // Number and unit must both agree: a debounce of 1 with the minutes flag differs from a 1
    // without it.
    kind(kKindInputDebounce, 1, 7, [&](int i) {
        const HardwareSlot& h = db.hardware[i];
        return h.debounce.get() != in1.debounce.get() ||
               (h.flags & kFlagDebounceMinutes) != (in1.flags & kFlagDebounceMinutes);
    });
    kind(kKindInputPolarity, 1, 7,
         [&](int i) { return (db.hardware[i].kind & kInputPolarityBit) != (in1.kind & kInputPolarityBit); });
    // An output point among the alarms is told once, by its own kind below.
    kind(kKindPointNotDigital, 0, 7,
         [&](int i) { return db.alm[i].pointType != kPointDigital && db.alm[i].isOutput == 0; });
    // Values 1 and 2 pass, and so does 0; a mask of 3, with both low bits set, is a misfit.
    kind(kKindPointGroup, 0, 7, [&](int i) { return int8_t(db.alm[i].groupMask) > 2; });
    // Use and enabling of the high points are separate kinds, so a point that is both used and
    // enabled appears in two rows.
    kind(kKindHighPointUsed, 16, 29, [&](int i) { return db.alm[i].pointType != kPointUnused; });
    kind(kKindHighPointEnabled, 16, 29, [&](int i) { return db.alm[i].disabled == 0; });
    kind(kKindLatchMix, 1, 7, [&](int i) { return db.alm[i].latched != db.alm[0].latched; });
    kind(kKindOutputPoint, 8, 10, [&](int i) { return db.alm[i].isOutput == 0; });
    kind(kKindGroupEnabled, 2, 7, [&](int i) { return db.group[i].enabled != 0; });
    kind(kKindAlarmIsOutput, 0, 7, [&](int i) { return db.alm[i].isOutput != 0; });

    bool otherDirs = false, commands = false;
    // Dial and Voice belong in A and B and count only from index 2 (directory C) on, whereas
    // another command is a misfit in any directory. These two kinds set no item flags, so the rows
    // have to scan the directories again to name them.
    for (int d = 0; d < kDirectories; ++d) {
        const DirContents c = scanDirectory(db.dir[d]);
        if (d >= 2 && c.dialOrVoice) otherDirs = true;
        if (c.otherCommand) commands = true;
    }
    whole(kKindOtherDirectories, otherDirs);
    whole(kKindDirCommands, commands);
    return mask;
}

// The bits are not quite those of CheckForSimple: 0x20000 there means a command in any directory,
// here in directory A alone, with 0x40000 for B to F. The two masks must not be mixed. Several
// bits can be set together, and 0 means the directories fit.
uint32_t CheckForSimpleDir(const Database& db) {
    uint32_t mask = 0;
    for (int d = 0; d < kDirectories; ++d) {
        const DirContents c = scanDirectory(db.dir[d]);
        if (c.otherCommand) mask |= d == 0 ? kDirACommands : kDirBFCommands;
        if (d >= 2 && c.dialOrVoice) mask |= kDirCFEntries;
    }
    return mask;
}

// The plural form is used for every count but one, so an empty list would give the bare "Points ";
// the callers here ask only for kinds whose mask bit is set.
std::string ItemList(const char* word, const std::vector<int>& numbers) {
    std::string out = word;
    if (numbers.size() == 1) return out + " " + std::to_string(numbers[0]);
    out += "s ";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The last number is joined with " and ", the ones before it with commas, so two items
        // give "Points 2 and 5" without a comma.
        if (i > 0) out += i + 1 == numbers.size() ? " and " : ", ";
        out += std::to_string(numbers[i]);
    }
    return out;
}

// The rows follow the order of the calls below, not the mask or pr.kinds. Texts that name the
// setting of input 1 or point 1 read it from db, so db must still be as it was when checked: after
// a conversion they would describe other values than the flags do.
std::vector<ProblemRow> IncompatibleRows(const Database& db, Problems& pr, WarningCaller caller) {
    std::vector<ProblemRow> rows;
    // Flags are 0-based and the user counts from 1, so flags[k][16] is shown as point 17. All 30
    // columns are read for each kind; those outside its range were cleared by the check.
    auto items = [&](int k) {
        std::vector<int> n;
        for (int i = 0; i < 30; ++i)
            if (pr.flags[k][i]) n.push_back(i + 1);
        return n;
    };
    // A row of the items of kind k: singular or plural text after the item list.
    auto add = [&](int k, const char* word, const char* one, const char* many) {
        if (!(pr.mask & KindBit(k))) return;
        const auto n = items(k);
        rows.push_back({k, ItemList(word, n) + (n.size() == 1 ? one : many)});
    };
    // As add, with a whole row in place of the list from `limit` items on.
    auto addUpTo = [&](int k, std::size_t limit, const char* one, const char* many, const char* several) {
        if (!(pr.mask & KindBit(k))) return;
        const auto n = items(k);
        // At the limit the numbers give way to a general sentence. With limit 6, five points are
        // still listed and six are not; with limit 11, ten are listed, which is what the "More
        // than 10" text relies on.
        if (n.size() >= limit)
            rows.push_back({k, several});
        else
            rows.push_back({k, ItemList("Point", n) + (n.size() == 1 ? one : many)});
    };

    add(kKindInputType, "Input", " is not a digital type.", " are not digital types.");
    add(kKindInputDebounce, "Input", " has a debounce setting that is different than input 1",
        " have a debounce setting that is different than input 1.");
    // The flagged inputs differ from input 1 in this very bit, so its value in input 1 settles the
    // wording for all of them.
    if (db.hardware[0].kind & kInputPolarityBit)
        add(kKindInputPolarity, "Input", " is set for Normally Open but input 1 is set for Normally Closed.",
            " are set for Normally Open but input 1 is set for Normally Closed.");
    else
        add(kKindInputPolarity, "Input", " is set for Normally Closed but input 1 is set for Normally Open.",
            " are set for Normally Closed but input 1 is set for Normally Open.");
    add(kKindPointNotDigital, "Point", " is not set for digital operation.",
        " are not set for digital operation.");
    addUpTo(kKindPointGroup, 6, " is using a group other than 1 or 2.",
            " are using groups other than 1 or 2.", "Several points are using groups other than 1 or 2.");
    addUpTo(kKindHighPointUsed, 11, " is being used.", " are being used.",
            "Several points above point 16 are not set as unused.");
    addUpTo(kKindHighPointEnabled, 11, " is enabled.", " are enabled.",
            "More than 10 points above point 16 are enabled.");
    // As with polarity, the state of point 1 picks the sentence and the flagged points are
    // described as the opposite.
    if (latchedOf(db.alm[0]))
        add(kKindLatchMix, "Point", " is set for Momentary but point 1 is set for Latched.",
            " are set for Momentary but point 1 is set for Latched.");
    else
        add(kKindLatchMix, "Point", " is set for Latched but point 1 is set for Momentary.",
            " are set for Latched but point 1 is set for Momentary.");
    add(kKindOutputPoint, "Point", " is not set up as an output.", " are not set up as outputs.");
    add(kKindGroupEnabled, "Group", " is enabled and should not be.", " are enabled and should not be.");
    add(kKindAlarmIsOutput, "Point", " is set as an output instead of an input.",
        " are set for outputs instead of inputs.");
    if (pr.mask & KindBit(kKindOtherDirectories))
        rows.push_back({kKindOtherDirectories, "Directories other than A or B have entries in them."});
    // The commands that keep directories from Basic, named in one row, so that directories
    // whose only misfit they are are listed too.
    if (pr.mask & KindBit(kKindDirCommands)) {
        std::vector<int> dirs;
        std::string letters;
        // Letters are gathered over all directories without repeats, in the order first met. If A
        // uses one command and C uses the same one and another, the row names A and C and two
        // commands.
        for (int d = 0; d < kDirectories; ++d) {
            const std::string others = scanDirectory(db.dir[d]).others;
            if (others.empty()) continue;
            dirs.push_back(d);
            for (char c : others)
                if (letters.find(c) == std::string::npos) letters += c;
        }
        auto joined = [](const std::vector<std::string>& parts) {
            std::string out;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
                out += parts[i];
            }
            return out;
        };
        // The list can be empty although the bit is set: the warning further down sets that bit as
        // well, so a second call on the same pr may come here with no such command in any
        // directory. Then no row is made.
        if (!dirs.empty()) {
            std::vector<std::string> dirNames, commandNames;
            for (int d : dirs) dirNames.emplace_back(1, char('A' + d));
            for (char c : letters) commandNames.push_back(shortCommandName(c));
            // Directories and commands are counted apart, so two directories sharing one command
            // read "Directories A and C have a command other than ...".
            const bool one = dirs.size() == 1;
            rows.push_back({kKindDirCommands, (one ? "Directory " : "Directories ") + joined(dirNames) +
                                                  (one ? " has " : " have ") +
                                                  (letters.size() == 1 ? "a command" : "commands") +
                                                  " other than Dial or Voice (" + joined(commandNames) +
                                                  ")."});
        }
    }
    // This row depends on A or B being in use, not on the mask, and comes last. It shares its kind
    // with the row above, so both can be listed and both open the same detail text.
    if (caller == WarningCaller::ModeCommand && (IsDirectoryUsed(db, 0) || IsDirectoryUsed(db, 1))) {
        rows.push_back(
            {kKindDirCommands,
             "Directory A or B have commands present (Warning only - These can be left unchanged)."});
        pr.mask |= KindBit(kKindDirCommands);
    }
    return rows;
}

// Works from the kind alone, so rows of the same kind get the same text whatever items they list.
std::string DetailText(int kind) {
    static const char* const kHighPoints =
        "Points above 17 and above are not used with the Basic mode."
        "\nChanging to Basic mode will eliminate these points."
        "\nIn Basic mode:"
        "\n   8 inputs correspond to 8 alarms"
        "\n   Outputs 1 to 4 are user controlled"
        "\n   Outputs 5 to 8 are hardware controlled";
    switch (kind) {
        case kKindInputType:
            return "Hardware Inputs 1 to 8 must be set as Digital types. \nOther types such as Analog, "
                   "Totalizer, etc. "
                   "are not allowed."
                   "\nChanging to Basic mode will make the 8 inputs digital types";
        case kKindInputDebounce:
            return "All of the Hardware Inputs must have the same debounce setting."
                   "\nChanging to Basic mode will make all of the inputs have the same debounce settings."
                   "\nThe default debounce is 1 second.";
        case kKindInputPolarity:
            return "A mixture of Normally Open and Normally Closed Hardware input settings is not allowed in "
                   "Basic "
                   "mode."
                   "\nAll of the inputs will be set to Normally Open.";
        case kKindPointNotDigital:
            return "Points 1 to 8 must be set as Digital Inputs."
                   "\nChanging to Basic mode will make the 8 points digital types";
        // Alarms on other groups have no text of their own; they share the one of the high points.
        case kKindPointGroup:
        case kKindHighPointUsed:
        case kKindHighPointEnabled:
            return kHighPoints;
        case kKindLatchMix:
            return "There is a mix of momentary and latched points."
                   "\nChanging to Basic mode will make them all the same."
                   "\nIn Basic mode:"
                   "\n   Alarms are either all momentary or all latched";
        case kKindOutputPoint:
            return "Points between 8 and 16 must all be outputs."
                   "\nChanging to Basic mode will make them all outputs."
                   "\nIn Basic mode:"
                   "\n   Outputs can be either ON/OFF or Timed";
        case kKindGroupEnabled:
            return "Only Groups 1 and 2 are used in Basic mode."
                   "\nChanging to Basic mode will eliminate Groups 3 - 6."
                   "\nIn Basic mode:"
                   "\n   Group 1 is always mapped to Directory A"
                   "\n   Group 2 is always mapped to Directory B"
                   "\n   Groups assignment automatic and not visible";
        case kKindAlarmIsOutput:
            return "Points between 1 and 8 must all be inputs."
                   "\nChanging to Basic mode will make them all alarm inputs."
                   "\nIn Basic mode:"
                   "\n   Alarms Normally High or Normally Low"
                   "\n   Alarms Latched or Momentary";
        case kKindOtherDirectories:
            return "Only Directory A and Directory B are used in Basic mode."
                   "\nChanging to Basic mode will eliminate Directories C to F.";
        case kKindDirCommands:
            return "Basic Directories can only contain phone numbers.\n"
                   "Converting with the Convert All button will clear all directories."
                   "\nConverting with Directories stay Unchanged will leave the directories as the are.";
        // A kind without a text gives an empty string instead of failing.
        default:
            return {};
    }
}

}  // namespace mt6
