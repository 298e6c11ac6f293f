/*
 * Settles whether a write may go ahead, maps the stored port choice to a device and merges a
 * finished transfer into the session. Questions go through the Prompter and come back as a
 * WriteCheck or a bool for the caller to act on; nothing is sent to the unit from here. The port
 * functions and ApplyTransferResult work directly on the caller's Session.
 */
#include "link/pgm_commands.h"

#include "database/data_file.h"
#include "link/wire_image.h"

namespace mt6 {

// Yes goes on, No stops, a box closed without an answer backs out.
static WriteCheck ContinueProgramming(Prompter& p) {
    switch (p.ask("Question", "Do you want to continue with programming?", Buttons::YesNo, Icon::Question)) {
        case Answer::Yes:
            return WriteCheck::Go;
        case Answer::No:
            return WriteCheck::Stop;
        default:
            return WriteCheck::BackOut;
    }
}

WriteCheck CheckWarnings(const Session& s, Prompter& p, const std::function<void()>& openGeneral,
                         const std::function<void()>& openSummary) {
    // A missing access code matters only when a security level is set. No goes on to the summary
    // question; Yes opens the editor and must then pass ContinueProgramming, so one call can ask
    // up to four questions.
    if (s.db.gen.accessCode[0] == 0 && s.db.gen.securityLevel != 0) {
        const Answer change =
            p.ask("Warning",
                  "The Access Code has not been entered in the General section.\nRemote programming will not "
                  "be available without an Access Code.\nDo you want to change this?",
                  Buttons::YesNo, Icon::Exclamation);
        if (change != Answer::Yes && change != Answer::No) return WriteCheck::BackOut;
        if (change == Answer::Yes) {
            if (openGeneral) openGeneral();
            if (WriteCheck w = ContinueProgramming(p); w != WriteCheck::Go) return w;
        }
    }
    const Answer summary =
        p.ask("Question", "Do you want to check the Summary for warnings before programming?", Buttons::YesNo,
              Icon::Question);
    if (summary != Answer::Yes && summary != Answer::No) return WriteCheck::BackOut;
    if (summary == Answer::Yes) {
        if (openSummary) openSummary();
        return ContinueProgramming(p);
    }
    return WriteCheck::Go;
}

bool ConfirmVocabularyWrite(Prompter& p) {
    if (p.ask("WARNING",
              " Writing the vocabulary will destroy all of the stored voices in the Mt6!    Do you want to "
              "proceed?",
              Buttons::YesNoDefaultNo, Icon::Stop) != Answer::Yes)
        return false;
    return p.ask("WARNING", "          ARE YOU SURE?          ", Buttons::YesNoDefaultNo, Icon::Stop) ==
           Answer::Yes;
}

std::vector<std::string> PortLabels() {
    std::vector<std::string> v;
    for (int i = 1; i <= kComPorts; ++i) v.push_back("COM " + std::to_string(i));
    return v;
}

// The stored number may lie outside the port table, so anything but 0 to kComPorts - 1 falls back
// to the first port: -1 gives 0, the device of COM 1.
static int PortIndex(const Session& s) {
    int i = s.cfg.comPort;
    return i >= 0 && i < kComPorts ? i : 0;
}

std::string SelectedDevice(const Session& s) {
    return s.settings.comPorts[size_t(PortIndex(s))];
}

void StorePortSelection(Session& s, int index, Prompter& p) {
    if (index < 0 || index >= kComPorts) return;
    s.cfg.comPort = int8_t(index);
    SaveConfig(s, p);
}

bool ApplyTransferResult(Session& s, const TransferResult& r, bool basicAtStart) {
    if (r.preparedSecondPass) {
        PrepareDatabase(s.db, *r.preparedSecondPass, s.settings.transferDigit);
        s.notify(SessionEvent::DataChanged);
    }
    if (!r.database) return false;
    s.db = *r.database;
    s.markChanged();
    // Taken from the image just stored, so the mode before the read has to come in as
    // basicAtStart. Started with true and read mode 0: basic is false, the two differ and the mode
    // is switched.
    bool basic = s.db.gen.mode != 0;
    if (basic == basicAtStart) return false;
    ChangeUiMode(s, basic);
    return true;
}

}  // namespace mt6
