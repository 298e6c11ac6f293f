#pragma once
// The general settings editor ("GENERAL"): the general record in a working copy, the clash of
// the ring and carrier detect outputs that blocks every way out, OK's claims, code checks and
// the empty access code question, and the call progress warning of its check box.

#include <string>
#include <vector>

#include "database/editor.h"
#include "database/records.h"

namespace mt6 {

struct GeneralForm {
    std::string siteName;
    int tempAck = 0;    // position in kTempAckItems
    int security = -1;  // 0 to 2 for Level 1 to 3, -1 none checked
    std::string accessCode;
    int rings = -1;  // position in kRingsItems, -1 none selected
    std::string shiftChangeCode, modemEnableCode;
    bool callProgress = false;
    int modemCd = 0, ring = 0;  // 0 "None", 1 to 8
};

class GeneralEditor {
public:
    static constexpr const char* kCaption = "GENERAL";

    GeneralForm load(const Session& s);
    // Every close first refuses a ring output equal to the carrier detect output.
    CloseResult close(GeneralForm& f, CloseKind kind, Session& s, Prompter& p);
    // "Enable Call Progress" changed; warns when it is now checked and some directory has an
    // ANSWER right after a DIAL.
    void progressChanged(bool checked, const Database& db, Prompter& p) const;

    const GeneralRecord& copy() const { return *copy_; }

    static const std::vector<std::string>& tempAckItems();
    static const std::vector<std::string>& ringsItems();
    static const std::vector<std::string>& outputItems();

    // The controls' ids, also the form's field names.
    static constexpr const char* kSiteName = "501";
    static constexpr const char* kTempAck = "408";
    static constexpr const char* kSecurity = "216";  // Level 1; 217 and 218 follow
    static constexpr const char* kAccessCode = "505";
    static constexpr const char* kRings = "402";
    static constexpr const char* kShiftChangeCode = "515";
    static constexpr const char* kModemEnableCode = "525";
    static constexpr const char* kCallProgress = "328";
    static constexpr const char* kModemCd = "425";
    static constexpr const char* kRing = "424";

private:
    CloseResult ok(const GeneralForm& f, Session& s, Prompter& p);

    WorkingCopy<GeneralRecord> copy_;
};

// The directories (0 to 5) in which some line has a DIAL directly followed by an ANSWER.
std::vector<int> DirectoriesWithAnswerAfterDial(const Database& db);
// The call progress warning for those directories (at least one).
std::string CallProgressWarning(const std::vector<int>& directories);

}  // namespace mt6
