// The Basic setup wizard without its window: every question's text and control, Next, Back
// and Yes, each check with its message, and the database it leaves when it is closed.

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "basic/wizard_core.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;
using S = WizardState;
using Step = WizardCore::Step;

namespace {

// The scan for the terminator stops at 256 bytes, so a record filled to its end is not read past.
std::string Dir(const Database& db, int d) {
    return std::string(db.dir[d].data, strnlen(db.dir[d].data, 256));
}
// Gives the raw bytes of an 8-byte code field. They can differ from what was typed: "20" is held
// as "2:". Tests that compare typed text go through CodeText instead.
std::string Stored(const char (&f)[8]) {
    return std::string(f, strnlen(f, 8));
}

const char* const kExitQ =
    "Exiting the Basic Wizard will result in the default Basic configuration.  Do you still want to exit?";
const char* const kComplete =
    "The Basic Wizard is finished.\nYou will be returned to the main screen where all of the settings can be "
    "viewed and changed.";

// Shared state and shorthand for the tests. GoogleTest builds a new fixture for each TEST_F, so
// the session, the queued prompts and the recorded questions do not leak between tests. Loops
// inside one test share them and must restore what they change.
struct WizardFixture : ::testing::Test {
    Session s;
    ScriptedPrompter p;
    // Copy of the database just after clearing, used as the baseline for "nothing changed"
    // comparisons and to reset the session between passes of a loop.
    Database cleared{};
    // States in which a helper gave an answer. Calls made directly on the wizard, such as back(),
    // are not recorded.
    std::set<S> seen;
    WizardFixture() {
        // The mode is set before the clearing, and the snapshot is taken after it, so the baseline
        // is the cleared state the wizards in these tests start from.
        s.db.gen.mode = 1;
        ClearDatabase(s, false);
        cleared = s.db;
    }
    // Queues an expected message with a lone OK button. Call it before the answer that triggers
    // it, because the prompt appears inside the wizard's next().
    void error(const std::string& t) { p.expect("Error", t, Buttons::Ok, Icon::Stop); }
    // Queues a Yes/No warning and the reply to give. What a reply means depends on the wording:
    // Yes to "Do you want to change it?" refuses the entry, while Yes to "Is this what you want?"
    // accepts it.
    void warn(const std::string& t, Answer a) {
        p.expect("Warning", t, Buttons::YesNo, Icon::Exclamation, a);
    }
    void notice(const std::string& t) { p.expect("Warning", t, Buttons::Ok, Icon::Exclamation); }
    // Answers a list question by index, with empty text. The state is recorded before the move, so
    // it is the question answered and not the one reached.
    Step sel(WizardCore& w, int i) {
        seen.insert(w.state());
        return w.next({"", i}, p);
    }
    // Answers an edit question. The index is -1 because there is no list selection to pass.
    Step text(WizardCore& w, const std::string& t) {
        seen.insert(w.state());
        return w.next({t, -1}, p);
    }
    // Presses Next without touching the control, by handing the question's own text and selection
    // back. On a Yes question this declines the offer and keeps the current setting. The resulting
    // Step is dropped, so use it where the move is not in doubt.
    void next(WizardCore& w) {
        seen.insert(w.state());
        w.next({w.question().text, w.question().selected}, p);
    }
    // Presses the Yes button, which takes the offered change. It takes no prompter, unlike Next.
    void yes(WizardCore& w) {
        seen.insert(w.state());
        w.yes();
    }
    // From the first question with `alarms` alarms on A, Normally High, debounce kept and no
    // outputs, to the first directory question.
    void toDirectories(WizardCore& w, int alarms = 8, int outputs = 0) {
        sel(w, alarms);
        if (alarms == 0)
            warn("No alarms have been selected.  Are you sure that you want the unit to never call out?",
                 Answer::Yes);
        if (alarms) {
            next(w);  // all on A
            sel(w, 0);
            next(w);  // scale
            next(w);  // debounce 1 s
        }
        sel(w, outputs);
    }
    // Two alarms, the second moved to B, Normally High, debounce kept, `outputs` outputs.
    void secondAlarmOnB(WizardCore& w, int outputs = 0) {
        // The first Yes asks for Directory B as well, Next leaves alarm 1 on A, and the second Yes
        // moves alarm 2. Having an alarm on B is what makes the wizard ask B's questions after
        // A's.
        sel(w, 2);
        yes(w);
        next(w);
        yes(w);
        sel(w, 0);
        next(w);
        next(w);
        sel(w, outputs);
    }
    void codesOf(WizardCore& w, const std::string& ack, const std::string& intc) {
        // A fatal assertion leaves this helper but not the calling test, so later failures in the
        // same test may only be consequences of this one.
        ASSERT_EQ(w.state(), S::AskCycleTimer);
        // The cycle interval is an arbitrary valid value. Callers whose codes would clash must not
        // use this helper without queuing the warning first.
        text(w, "4");
        text(w, ack);
        text(w, intc);
    }
    // From the rings question to the finish.
    void toEnd(WizardCore& w, const std::string& access = "111", const std::string& modem = "222") {
        ASSERT_EQ(w.state(), S::AskRings);
        sel(w, 3);
        next(w);
        text(w, access);
        text(w, modem);
        // The completion message is shown while the last answer is being taken, so it has to be
        // queued before that answer. Closing afterwards asks nothing more.
        p.expect("COMPLETE", kComplete, Buttons::Ok, Icon::Information);
        EXPECT_EQ(text(w, "60"), Step::Finished);
        EXPECT_TRUE(w.canClose(p));
    }
};

}  // namespace

// Checks the first three questions and the defaults they show on a cleared database.
TEST_F(WizardFixture, FirstQuestionsAfterClear) {
    WizardCore w(s, false);
    WizardQuestion q = w.question();
    EXPECT_EQ(q.question, "How many Alarms would you like to have?");
    EXPECT_EQ(q.control, WizardControl::NarrowList);
    EXPECT_EQ(q.items, (std::vector<std::string>{"None", "1", "2", "3", "4", "5", "6", "7", "8"}));
    // Index 0 is "None", so the index equals the alarm count: a cleared database starts with all
    // eight alarms in use.
    EXPECT_EQ(q.selected, 8);
    EXPECT_FALSE(q.backShown);
    EXPECT_EQ(q.focus, "402");
    sel(w, 8);
    q = w.question();
    EXPECT_EQ(q.top, "All of the Alarms are set to use Directory A.");
    EXPECT_EQ(q.question, "Do you want to use Directory B as well?");
    EXPECT_EQ(q.control, WizardControl::Yes);
    EXPECT_EQ(q.focus, "703");
    EXPECT_TRUE(q.backShown);
    next(w);
    EXPECT_EQ(w.state(), S::AskInputFormat);
    // groupMask holds one bit per directory: 1 stands for A and 2 for B.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.work().alm[i].groupMask, 1);
    q = w.question();
    EXPECT_EQ(q.control, WizardControl::WideList);
    EXPECT_EQ(q.selected, 0);
    EXPECT_EQ(q.focus, "401");
}

// Follows the directory choice through Yes, Next and Back. Yes on an alarm's question swaps its
// directory, whichever it is on.
TEST_F(WizardFixture, ThreeAlarmsAndTheirDirectories) {
    WizardCore w(s, false);
    sel(w, 3);
    // Choosing 3 enables indexes 0 to 2 and disables the other five.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.work().alm[i].disabled, i < 3 ? 0 : 1) << i;
    yes(w);  // use B as well: ask each alarm
    EXPECT_EQ(w.state(), S::AskAlarmDirectory);
    EXPECT_EQ(w.question().top, "Alarm 1 is using Directory A.");
    EXPECT_EQ(w.question().question, "Do you want this alarm to use B instead?");
    next(w);
    yes(w);  // alarm 2 to B
    next(w);
    EXPECT_EQ(w.state(), S::AskInputFormat);
    EXPECT_EQ(w.work().alm[1].groupMask, 2);
    // Back from the input format goes to the summary question, not to the last alarm asked. The
    // wording has changed because alarm 2 is now on B while 1 and 3 are on A.
    w.back();
    EXPECT_EQ(w.question().top, "There is a mixture of Alarms using Directories A and B.");
    EXPECT_EQ(w.question().question, "Do you want to set them all to use Directory A?");
    next(w);  // mixture: each alarm again
    EXPECT_EQ(w.state(), S::AskAlarmDirectory);
    EXPECT_EQ(w.number(), 1);
    // Alarm 1 goes from A to B here. With the two answers that follow, the masks run 2, 1, 2, so
    // the alarms are still mixed and the summary question must say so again.
    yes(w);
    yes(w);  // alarm 2 back to A
    yes(w);  // alarm 3 to B
    EXPECT_EQ(w.state(), S::AskInputFormat);
    w.back();
    EXPECT_EQ(w.question().top, "There is a mixture of Alarms using Directories A and B.");
    // At a mixture, Yes moves all the alarms to A and skips the questions for single alarms; Next
    // would have gone through them.
    yes(w);  // all to A
    EXPECT_EQ(w.state(), S::AskInputFormat);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.work().alm[i].groupMask, 1);
    w.back();
    w.back();
    EXPECT_EQ(w.question().selected, 3) << "the count is kept going back";
}

// A count of zero has to be confirmed, and then shortens the walk: no alarm directories, input
// format or debounce, and later no phone numbers, cycle timer or Acknowledge code.
TEST_F(WizardFixture, NoAlarms) {
    WizardCore w(s, false);
    const char* q = "No alarms have been selected.  Are you sure that you want the unit to never call out?";
    warn(q, Answer::No);
    // Answering No to the confirmation leaves the wizard on the count question.
    sel(w, 0);
    EXPECT_EQ(w.state(), S::AskAlarmCount);
    warn(q, Answer::Yes);
    sel(w, 0);
    EXPECT_EQ(w.state(), S::AskOutputCount);
    EXPECT_TRUE(w.question().backShown);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.work().alm[i].disabled, 1);
    // With no outputs either, the next stop is Directory A's Interrogate code, the one directory
    // setting still asked for.
    sel(w, 0);
    EXPECT_EQ(w.state(), S::AskInterrogateCode);
    EXPECT_EQ(w.question().question,
              "What Interrogate code would you like for the output controls in Directory A");
    w.back();
    EXPECT_EQ(w.state(), S::AskOutputCount);
    w.back();
    EXPECT_EQ(w.state(), S::AskAlarmCount);
    // The confirmation comes up again each time zero is chosen, even after an earlier Yes, so it
    // is queued once more.
    warn(q, Answer::Yes);
    sel(w, 0);
    sel(w, 0);
    text(w, "5");
    EXPECT_EQ(w.state(), S::AskRings) << "directory B and phone numbers never asked";
    toEnd(w);
    // An empty directory is a single "&", the closing mark with no entries before it.
    EXPECT_EQ(Dir(s.db, 0), "&");
    EXPECT_EQ(CodeText(s.db.group[0].interrogateCode), "5");
}

// Debounce is held in steps of 1/40 second on the seconds scale and in whole minutes on the other,
// so the limits and the conversion depend on the scale.
TEST_F(WizardFixture, DebounceScaleAndTimes) {
    WizardCore w(s, false);
    sel(w, 8);
    next(w);
    sel(w, 3);  // Normally Low, Latching
    // The chosen format is written to all eight alarms.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w.work().alm[i].latched, 1);
        EXPECT_TRUE(w.work().hardware[i].kind & kInputPolarityBit);
    }
    EXPECT_EQ(w.question().top, "The Debounce time scale is set for seconds.");
    EXPECT_EQ(w.question().question, "Do you want the time scale to be minutes instead?");
    EXPECT_EQ(w.question().focus, "701");
    next(w);
    EXPECT_EQ(w.question().text, "1") << "40 steps on the seconds scale";
    EXPECT_EQ(w.question().question, "Enter the number of seconds that the input will be debounced.");
    error("The debounce interval cannot be less than 1 sec.");
    EXPECT_EQ(text(w, "0"), Step::Refused);
    // 1638 s is 65520 steps, which fits a 16-bit value; 1639 s would be 65560, above 65535. In
    // minutes the number is stored as typed, so that limit is 65535 itself.
    error("The debounce interval cannot be more than 1638 sec.");
    EXPECT_EQ(text(w, "1639"), Step::Refused);
    // The refused entries were not stored, so on changing scale the original 40 steps are
    // converted to 1 minute.
    w.back();
    yes(w);  // to minutes
    EXPECT_EQ(w.question().text, "1");
    EXPECT_EQ(w.work().hardware[7].flags & kFlagDebounceMinutes, kFlagDebounceMinutes);
    EXPECT_EQ(w.question().question, "Enter the number of minutes that the input will be debounced.");
    error("The debounce interval cannot be greater than 65535 min.");
    EXPECT_EQ(text(w, "65536"), Step::Refused);
    // This message has an OK button and no choice: it informs, and the value 1 is still accepted.
    notice(
        "Setting the debounce interval to 1 minute with 1 minute resolution will result in a time between "
        "zero "
        "and 1 minute.  Use the Seconds setting for short times.");
    EXPECT_EQ(text(w, "1"), Step::Moved);
    EXPECT_EQ(w.state(), S::AskOutputCount);
    // Two steps back: from the output count to the debounce time, then to the scale.
    w.back();
    w.back();
    EXPECT_EQ(w.question().top, "The Debounce time scale is set for minutes.");
    // Converting the other way multiplies: 1 minute on the minutes scale becomes 1 second, 1 x 40
    // = 40 steps. The number shown is kept, not the duration.
    yes(w);  // back to seconds: x 40
    EXPECT_EQ(w.work().hardware[0].debounce, 40);
    EXPECT_EQ(w.question().text, "1");
}

// The wizard is built with phone numbers skipped, so the cycle timer is the first directory
// question.
TEST_F(WizardFixture, CycleTimerBounds) {
    WizardCore w(s, true);
    toDirectories(w);
    ASSERT_EQ(w.state(), S::AskCycleTimer);
    EXPECT_EQ(w.question().question,
              "How many minutes would you like between callout cycles for Directory A?");
    error("The Cycle interval cannot be less than 1 min.");
    EXPECT_EQ(text(w, "0"), Step::Refused);
    error("The Cycle interval cannot be greater than 255 min.");
    EXPECT_EQ(text(w, "256"), Step::Refused);
    EXPECT_EQ(w.state(), S::AskCycleTimer);
    // The single answer fills both the short and the long timer. shortCycles reads 5 although no
    // answer here supplies it.
    text(w, "255");
    EXPECT_EQ(w.work().group[0].shortTimer, 255);
    EXPECT_EQ(w.work().group[0].longTimer, 255);
    EXPECT_EQ(w.work().group[0].shortCycles, 5);
}

// Checks the stored form of a directory: each number is wrapped as P...V and followed by "&", and
// one more "&" closes the list.
TEST_F(WizardFixture, TwoNumbersInAAndNoneInB) {
    WizardCore w(s, false);
    toDirectories(w);
    ASSERT_EQ(w.state(), S::AskPhoneNumber);
    EXPECT_EQ(w.question().question, "Enter the first phone number in Directory A");
    EXPECT_EQ(w.question().maxLength, 40);
    // The dash is accepted in the entry but dropped when the number is stored, as the final
    // "P5551234V" shows.
    text(w, "555-1234");
    EXPECT_EQ(w.question().question, "Do you want to add another phone number to Directory A?");
    yes(w);
    EXPECT_EQ(w.question().question, "Enter the second phone number in Directory A");
    text(w, "5559876");
    next(w);
    codesOf(w, "12", "34");
    EXPECT_EQ(w.state(), S::AskRings) << "no alarm on B";
    toEnd(w);
    EXPECT_EQ(Dir(s.db, 0), "P5551234V&P5559876V&&");
    EXPECT_EQ(Dir(s.db, 1), "&");
}

// Runs each entry through a new wizard standing at the first phone number. None of these wizards
// is closed, so the session they share stays cleared from one case to the next.
TEST_F(WizardFixture, PhoneNumberChecks) {
    // One entry, the prompts it must raise in order, and whether the wizard then moves on.
    struct Case {
        const char* typed;
        std::vector<ExpectedPrompt> prompts;
        bool accepted;
    };
    const auto err = [](const char* t) { return ExpectedPrompt{"Error", t, Buttons::Ok, Icon::Stop}; };
    const char* shortQ = "The phone number has less than 7 digits.  Do you want to change it?";
    // "55512" appears three times to cover the three replies: No keeps the short number, Yes and
    // Cancel both return to the question. "555 12ab" raises no prompt because the space is ignored
    // and the lower-case letters count as digits, making seven.
    const Case cases[] = {
        {"2115551234",
         {err("Not a valid phone number -  The first digits cannot be 211.\nThis is a reserved number "
              "sequence.")},
         false},
        {"0115551234", {}, true},
        {"555", {err("The phone number is only 3 digits.  This is not a valid number.")}, false},
        {"55512", {{"Warning", shortQ, Buttons::YesNo, Icon::Exclamation, Answer::Yes}}, false},
        {"55512", {{"Warning", shortQ, Buttons::YesNo, Icon::Exclamation, Answer::No}}, true},
        {"55512", {{"Warning", shortQ, Buttons::YesNo, Icon::Exclamation, Answer::Cancel}}, false},
        {"555 12ab", {}, true},
        {"555x123",
         {err("Invalid digit found in the Phone Number, use 0-9, *, #, !, A, B, C and D only.")},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        WizardCore w(s, false);
        toDirectories(w);
        // Queued after the walk to the question, so the prompts belong to the entry under test.
        for (const auto& e : c.prompts) p.expect(e);
        EXPECT_EQ(text(w, c.typed), c.accepted ? Step::Moved : Step::Refused);
        EXPECT_EQ(w.state(), c.accepted ? S::AskAnotherNumber : S::AskPhoneNumber);
    }
}

// Two separate limits on a directory: twenty entries, and the size of its 256-byte record.
TEST_F(WizardFixture, TwentiethNumberAndRoom) {
    WizardCore w(s, false);
    toDirectories(w);
    for (int i = 0; i < 20; ++i) {
        text(w, "555" + std::to_string(1000 + i));
        // Yes is pressed 19 times, which leaves the wizard at the "another number" question of the
        // twentieth entry. entry() counts from zero, hence 19.
        if (i < 19) yes(w);
    }
    EXPECT_EQ(w.question().question, "Do you want to add another phone number to Directory A?");
    EXPECT_EQ(w.entry(), 19);
    yes(w);
    EXPECT_EQ(w.state(), S::AskAnotherNumber) << "Yes at the twentieth does nothing";
    EXPECT_EQ(w.entry(), 19);
    w.back();
    EXPECT_EQ(w.question().question, "Enter the twentyth phone number in Directory A");

    // The room rule: six 35-digit numbers need 228 bytes, leaving 23 characters.
    WizardCore r(s, false);
    toDirectories(r);
    // The sixth Yes opens a seventh entry. A number costs its digits plus three bytes for P, V and
    // "&", so these six take 6 x 38 = 228.
    for (int i = 0; i < 6; ++i) {
        text(r, std::string(35, '5'));
        yes(r);
    }
    error("There are too many entries in this directory - this line is not allowed.");
    // 24 digits would need 228 + 27 + 1 for the closing "&" + 1 for the terminator = 257 bytes,
    // one too many. 23 digits come to exactly 256.
    EXPECT_EQ(text(r, std::string(24, '6')), Step::Refused);
    EXPECT_EQ(text(r, std::string(23, '6')), Step::Moved);
    // Replacing an entry counts the others only.
    r.back();
    r.back();
    ASSERT_EQ(r.entry(), 5);
    // The other entries take 5 x 38 + 26 = 216 bytes, and the new one 38, for 254 in all. If the
    // old sixth number were counted too, this replacement would be refused.
    EXPECT_EQ(text(r, std::string(35, '7')), Step::Moved);
    EXPECT_EQ(r.entry(), 6) << "the next entry holds a number: asked again";
    // The first Next keeps the 23-digit number, the second declines another one.
    next(r);
    next(r);
    codesOf(r, "1", "2");
    toEnd(r);
    const std::string d = Dir(s.db, 0);
    EXPECT_EQ(d.size(), 255u) << "the record is full to its last byte, terminator included";
    EXPECT_EQ(d.substr(d.size() - 2), "&&");
}

// Codes are checked as they are entered. A clash between directory codes asks, while a clash with
// the Access or Modem Enable code is refused outright.
TEST_F(WizardFixture, CodeChecks) {
    WizardCore w(s, true);
    secondAlarmOnB(w);
    ASSERT_EQ(w.state(), S::AskCycleTimer);
    text(w, "4");
    // "!" is allowed in a phone number but not in a code, so the two checks have different digit
    // sets.
    error("Invalid digit found in the Acknowledge code, use 0-9, *, #, A, B, C and D only.");
    EXPECT_EQ(text(w, "12!"), Step::Refused);
    const char* emptyAck =
        "The Acknowledge code is empty.  You will not be able to stop the alarm sequence.  Do you want to "
        "change it?";
    // The question offers to change the code, so Yes refuses the empty entry. Cancel has the same
    // effect.
    warn(emptyAck, Answer::Yes);
    EXPECT_EQ(text(w, ""), Step::Refused);
    warn(emptyAck, Answer::Cancel);
    EXPECT_EQ(text(w, ""), Step::Refused) << "Escape backs out to the question";
    text(w, "12");
    // Here the question is whether the clash is intended, so No is the reply that refuses.
    warn(
        "The Interrogate Code [12] for Directory A is the same as the Acknowledge Code for Directory A.  "
        "Both "
        "actions will occur with this code. Is this what you want?",
        Answer::No);
    EXPECT_EQ(text(w, "12"), Step::Refused);
    text(w, "34");
    // After A's last code the wizard goes on to B, because alarm 2 uses it and phone numbers are
    // skipped.
    ASSERT_EQ(w.state(), S::AskCycleTimer);
    ASSERT_EQ(w.directory(), 1);
    EXPECT_EQ(w.question().question,
              "How many minutes would you like between callout cycles for Directory B?");
    text(w, "5");
    const std::string same =
        "The Acknowledge Code [12] for Directory B is the same as the Acknowledge Code for Directory A.  "
        "Both "
        "Directories will be acknowledged with the same code.  Is this what you want?";
    warn(same, Answer::No);
    EXPECT_EQ(text(w, "12"), Step::Refused);
    EXPECT_EQ(w.state(), S::AskAckCode);
    warn(same, Answer::Yes);
    EXPECT_EQ(text(w, "12"), Step::Moved);
    warn(
        "The Interrogate Code [34] for Directory B is the same as the Interrogate Code for Directory A.  "
        "Both "
        "Directories will be interrogated with the same code.  Is this what you want?",
        Answer::Yes);
    text(w, "34");
    ASSERT_EQ(w.state(), S::AskRings);
    sel(w, 0);
    next(w);
    // Both directories now have Interrogate code 34 and Acknowledge code 12. One message is shown
    // per entry, and it names Directory A.
    error(
        "The Access Code [34] is the same as the Interrogate Code for Directory A.  These codes cannot be "
        "the same.");
    EXPECT_EQ(text(w, "34"), Step::Refused);
    error(
        "The Access Code [12] is the same as the Acknowledge Code for Directory A.  These codes cannot be "
        "the same.");
    EXPECT_EQ(text(w, "12"), Step::Refused);
    text(w, "777");
    error("The Modem Enable Code [777] is the same as the Access Code.  These codes cannot be the same.");
    EXPECT_EQ(text(w, "777"), Step::Refused);
    EXPECT_EQ(w.state(), S::AskModemEnableCode);
    warn(
        "The Modem Enable code is empty.  Remote data transfer will not be possible.  Do you want to change "
        "it?",
        Answer::No);
    EXPECT_EQ(text(w, ""), Step::Moved) << "No takes the empty code";
    EXPECT_EQ(w.state(), S::AskModemTimer);
}

// Takes both ends of the accepted range and checks where the timer and the Modem Enable code are
// stored.
TEST_F(WizardFixture, ModemTimerBoundsAndModemCode) {
    // The timer is stored in steps of 1/40 second: 60 x 40 = 2400 and 1638 x 40 = 65520.
    for (auto [typed, stored] : {std::pair{"60", 2400}, std::pair{"1638", 65520}}) {
        // The first pass writes its answers into the session on closing, so the second needs the
        // cleared database back.
        s.db = cleared;
        WizardCore w(s, true);
        toDirectories(w);
        codesOf(w, "1", "2");
        sel(w, 0);
        next(w);
        text(w, "3");
        text(w, "4");
        EXPECT_EQ(w.question().question, "What Modem Timer value (seconds) would you like for the unit?");
        EXPECT_EQ(w.question().text, "60");
        error("The Modem Timer cannot be less than 60 seconds.");
        EXPECT_EQ(text(w, "59"), Step::Refused);
        error("The Modem Timer cannot be greater than 1638 seconds.");
        EXPECT_EQ(text(w, "1639"), Step::Refused);
        p.expect("COMPLETE", kComplete, Buttons::Ok, Icon::Information);
        EXPECT_EQ(text(w, typed), Step::Finished);
        EXPECT_TRUE(w.canClose(p));
        EXPECT_EQ(s.db.hardware[11].timer, stored);
        EXPECT_EQ(CodeText(s.db.alm[11].code), "4") << "the modem enable code is point 12's ON code";
        EXPECT_EQ(CodeText(s.db.gen.modemEnableCode), "4");
    }
}

// Leaving early asks first and drops the answers, but leaving at the last question saves them
// without asking.
TEST_F(WizardFixture, ExitFirstAndAtModemTimer) {
    {
        WizardCore w(s, false);
        p.expect("Exit the Basic Wizard", kExitQ, Buttons::YesNoDefaultNo, Icon::Question, Answer::No);
        EXPECT_FALSE(w.canClose(p));
        p.expect("Exit the Basic Wizard", kExitQ, Buttons::YesNoDefaultNo, Icon::Question, Answer::Cancel);
        EXPECT_FALSE(w.canClose(p));
        // One answer is given before leaving, so the comparison below shows that answers stay in
        // the wizard's working copy and do not reach the session.
        sel(w, 3);
        p.expect("Exit the Basic Wizard", kExitQ, Buttons::YesNoDefaultNo, Icon::Question, Answer::Yes);
        EXPECT_TRUE(w.canClose(p));
        EXPECT_EQ(std::memcmp(&s.db, &cleared, sizeof cleared), 0) << "the cleared Basic database stays";
        EXPECT_FALSE(s.DatabaseChanged);
    }
    WizardCore w(s, false);
    toDirectories(w, 2);
    text(w, "5551234");
    next(w);
    codesOf(w, "1", "2");
    // The list starts at one ring, so index 4 is stored as 5.
    sel(w, 4);
    yes(w);  // call progress on
    text(w, "3");
    text(w, "4");
    ASSERT_EQ(w.state(), S::AskModemTimer);
    // No prompt is queued and the last question is unanswered, yet closing stores the answers
    // given so far.
    EXPECT_TRUE(w.canClose(p)) << "no question at the last one";
    EXPECT_EQ(Dir(s.db, 0), "P5551234V&&");
    EXPECT_EQ(s.db.gen.ringsBeforeAnswer, 5);
    EXPECT_EQ(s.db.gen.callProgress, 1);
    EXPECT_EQ(CodeText(s.db.gen.accessCode), "3");
    EXPECT_EQ(s.db.hardware[11].timer, 2400) << "the modem timer keeps its value";
    EXPECT_EQ(s.db.alm[2].disabled, 1);
}

// Back across directory boundaries when phone numbers are skipped. Each directory then begins at
// its cycle timer.
TEST_F(WizardFixture, BackWithoutPhoneNumbers) {
    WizardCore w(s, true);
    secondAlarmOnB(w, 1);
    next(w);
    text(w, "1");
    text(w, "2");  // output 1: ON/OFF, last question AskOffCode
    ASSERT_EQ(w.state(), S::AskCycleTimer);
    w.back();
    EXPECT_EQ(w.state(), S::AskOffCode) << "the question before directory A";
    text(w, "2");
    codesOf(w, "3", "4");
    ASSERT_EQ(w.state(), S::AskCycleTimer);
    ASSERT_EQ(w.directory(), 1);
    // B's first question leads back to A's last one, and directory() goes back with it.
    w.back();
    EXPECT_EQ(w.state(), S::AskInterrogateCode);
    EXPECT_EQ(w.directory(), 0);
    // Entering A's own code again raises no warning: a code is not compared with the value it
    // replaces.
    text(w, "4");
    codesOf(w, "5", "6");
    ASSERT_EQ(w.state(), S::AskRings);
    w.back();
    EXPECT_EQ(w.state(), S::AskOffCode)
        << "with skipPhoneNumbers the rings question leads back to the outputs";
}

// The same boundaries with phone numbers in the walk, where the way back depends on which entries
// hold a number.
TEST_F(WizardFixture, BackThroughThePhoneNumbers) {
    WizardCore w(s, false);
    secondAlarmOnB(w);
    w.back();
    EXPECT_EQ(w.state(), S::AskOutputCount) << "first entry of A without outputs";
    sel(w, 0);
    text(w, "5551111");
    yes(w);
    text(w, "5552222");
    next(w);
    codesOf(w, "1", "2");
    ASSERT_EQ(w.state(), S::AskPhoneNumber);
    ASSERT_EQ(w.directory(), 1);
    // From B's first number Back goes to A's "another number" question, at the last number entered
    // there, index 1.
    w.back();
    EXPECT_EQ(w.state(), S::AskAnotherNumber);
    EXPECT_EQ(w.directory(), 0);
    EXPECT_EQ(w.entry(), 1) << "on A's last number";
    next(w);
    codesOf(w, "1", "2");
    warn("The phone number has less than 7 digits.  Do you want to change it?", Answer::No);
    // An empty number counts as a short one, so it gets the same warning, and No accepts it.
    text(w, "");
    ASSERT_EQ(w.state(), S::AskAnotherNumber);
    // Since B's first entry is empty, Back does not stop at B's number question but goes straight
    // to A.
    w.back();
    EXPECT_EQ(w.directory(), 0) << "B's first entry empty: back to A";
    next(w);
    codesOf(w, "1", "2");
    text(w, "5553333");
    next(w);
    codesOf(w, "7", "8");
    w.back();
    EXPECT_EQ(w.state(), S::AskInterrogateCode);
    EXPECT_EQ(w.directory(), 1) << "of the last directory asked";
}

// Every question once, and the database left field by field.
TEST_F(WizardFixture, WalkThroughEveryQuestion) {
    WizardCore w(s, false);
    sel(w, 3);
    yes(w);     // ask each alarm
    next(w);    // 1 on A
    yes(w);     // 2 on B
    next(w);    // 3 on A
    sel(w, 1);  // Normally Low
    yes(w);     // debounce in minutes
    text(w, "3");
    sel(w, 2);  // two outputs
    // Yes changes output 1 from ON/OFF to Timed. A timed output is then asked for a scale and a
    // time, an ON/OFF output for an OFF code.
    yes(w);     // output 1 Timed
    text(w, "11");
    EXPECT_EQ(w.state(), S::AskOutputScale);
    yes(w);  // minutes
    EXPECT_EQ(w.question().question, "Enter the number of minutes that Output 1 will be on");
    text(w, "7");
    EXPECT_EQ(w.question().top, "Output 2 is set as an ON/OFF type.");
    next(w);
    text(w, "21");
    text(w, "20");
    text(w, "5551234");
    next(w);
    text(w, "9");
    text(w, "1A");
    text(w, "2b");
    ASSERT_EQ(w.directory(), 1);
    text(w, "5559876");
    yes(w);
    text(w, "5550000");
    next(w);
    text(w, "30");
    text(w, "3");
    text(w, "4");
    // Index 1 stands for two rings.
    sel(w, 1);
    next(w);
    text(w, "#55");
    text(w, "*66");
    p.expect("COMPLETE", kComplete, Buttons::Ok, Icon::Information);
    EXPECT_EQ(text(w, "120"), Step::Finished);
    // A set holds repeated questions once, so 22 is the number of different states answered.
    EXPECT_EQ(seen.size(), 22u) << "every question";
    EXPECT_TRUE(w.canClose(p));

    const Database& db = s.db;
    EXPECT_EQ(Dir(db, 0), "P5551234V&&");
    // In the stored form the digit 0 becomes ":". The codes below show the others: A is "=", B is
    // ">", "#" is "<" and "*" is ";", with letters taken in either case.
    EXPECT_EQ(Dir(db, 1), "P5559876V&P555::::V&&");
    // Input format and debounce reach all eight alarms, including the five that are disabled.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(db.alm[i].disabled, i < 3 ? 0 : 1);
        EXPECT_EQ(db.alm[i].latched, 0);
        EXPECT_EQ(db.hardware[i].kind & kInputPolarityBit, kInputPolarityBit);
        EXPECT_EQ(db.hardware[i].flags & kFlagDebounceMinutes, kFlagDebounceMinutes);
        EXPECT_EQ(db.hardware[i].debounce, 3);
    }
    EXPECT_EQ(db.alm[1].groupMask, 2);
    EXPECT_EQ(db.alm[0].groupMask, 1);
    EXPECT_EQ(db.alm[2].groupMask, 1);
    // Points 0 to 7 are the alarms, so output 1 is index 8 and output 2 is index 9.
    EXPECT_EQ(db.alm[8].pointType, kPointTimerOut);
    EXPECT_EQ(Stored(db.alm[8].code), "11");
    EXPECT_EQ(db.alm[8].disabled, 0) << "a configured output with an ON code is enabled";
    EXPECT_EQ(db.hardware[8].kind, 1);
    EXPECT_EQ(db.hardware[8].flags & kFlagTimerMinutes, kFlagTimerMinutes);
    // On the minutes scale the number is stored as typed, without the factor of 40.
    EXPECT_EQ(db.hardware[8].timer, 7);
    EXPECT_EQ(db.alm[9].pointType, kPointOnOffOut);
    EXPECT_EQ(Stored(db.alm[9].code), "21");
    EXPECT_EQ(Stored(db.alm[9].offCode), "2:") << "stored DTMF form";
    EXPECT_EQ(db.hardware[9].kind, 0);
    EXPECT_EQ(db.alm[10].disabled, 1) << "an output not asked keeps the cleared state";
    EXPECT_EQ(db.group[0].shortTimer, 9);
    EXPECT_EQ(db.group[0].longTimer, 9);
    EXPECT_EQ(Stored(db.group[0].ackCode), "1=");
    EXPECT_EQ(Stored(db.group[0].interrogateCode), "2>");
    EXPECT_EQ(db.group[1].shortTimer, 30);
    EXPECT_EQ(db.group[1].shortCycles, 5);
    EXPECT_EQ(Stored(db.group[1].ackCode), "3");
    EXPECT_EQ(Stored(db.group[1].interrogateCode), "4");
    EXPECT_EQ(db.gen.ringsBeforeAnswer, 2);
    EXPECT_EQ(db.gen.callProgress, 0);
    EXPECT_EQ(Stored(db.gen.accessCode), "<55");
    EXPECT_EQ(Stored(db.gen.modemEnableCode), ";66");
    // The Modem Enable code is kept in two places, and they must agree: the general settings and
    // the ON code of point 12.
    EXPECT_EQ(Stored(db.alm[11].code), ";66");
    // 120 s x 40 = 4800 steps.
    EXPECT_EQ(db.hardware[11].timer, 4800);
    EXPECT_EQ(db.hardware[11].kind, 1);
    EXPECT_EQ(db.gen.mode, 1);
    EXPECT_TRUE(s.DatabaseChanged);
    // What the wizard does not ask stays as the clearing left it.
    EXPECT_EQ(std::memcmp(&db.group[2], &cleared.group[2], sizeof(GroupRecord) * 6), 0);
    EXPECT_EQ(std::memcmp(&db.alm[12], &cleared.alm[12], sizeof(PointRecord) * 18), 0);
    EXPECT_EQ(std::memcmp(db.dir[2].data, cleared.dir[2].data, 256 * 4), 0);
}

// Checks what is asked before the wizard starts and what is cleared. The callback takes the
// wizard's place, so no wizard question is involved.
TEST_F(WizardFixture, RunBasicWizardQuestions) {
    const std::string head = "Running the Basic Wizard will erase all current entries";
    const std::string tail = "\nDo you want the wizard to leave the Directories unchanged?";
    // a and b are the stored texts of Directories A and B, line is the sentence expected about
    // them, runs is how often the wizard must start, and skip is the flag it must receive.
    struct Case {
        const char *a, *b;
        std::string line;
        Answer answer;
        int runs;
        bool skip;
    };
    // Yes keeps the directories and starts the wizard without phone numbers, No clears them too,
    // and Cancel does not start it.
    const Case cases[] = {
        {"P5551234VG&", "&", "\nThere are Advanced commands in Directory A.", Answer::Yes, 1, true},
        {"P5551234VG&", "GN&", "\nThere are Advanced commands in Directories A and B.", Answer::No, 1, false},
        {"&", "GN&", "\nThere are Advanced commands in Directory B.", Answer::Cancel, 0, false},
        {"P5551234V&", "P5551234V&", "\nThere are Basic commands in Directories A and B.", Answer::Yes, 1,
         true},
        {"&", "P5551234V&", "\nThere are Basic commands in Directory B.", Answer::No, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        s.db = cleared;
        std::strcpy(s.db.dir[0].data, c.a);
        std::strcpy(s.db.dir[1].data, c.b);
        // A marker that differs from the cleared value, so the callback can tell that the clearing
        // came before it.
        s.db.group[0].shortTimer = 77;
        const std::string dirA = c.a;
        ScriptedPrompter q;
        q.expect("Warning", head + c.line + tail, Buttons::YesNoCancel, Icon::Exclamation, c.answer);
        if (c.skip)
            q.expect("Information",
                     "The wizard will not ask you to enter any telephone numbers.\nUse the Directory editor "
                     "to change "
                     "the numbers.",
                     Buttons::Ok, Icon::Information);
        int runs = 0;
        bool skipped = false;
        CmRunWizard(s, q, [&](Session& ss, bool skip) {
            ++runs;
            skipped = skip;
            EXPECT_EQ(ss.db.group[0].shortTimer, cleared.group[0].shortTimer) << "cleared before the wizard";
        });
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(skipped, c.skip);
        if (c.runs) {
            // Not checked after Cancel, where nothing has run.
            EXPECT_EQ(Dir(s.db, 0), c.skip ? dirA : "&");
        }
    }
    s.db = cleared;
    ScriptedPrompter q;
    // With both directories empty there is nothing to keep, so a plain question with No as its
    // default replaces the three-way one.
    q.expect("Warning", "Running the Basic Wizard will erase all current entries.  Proceed?",
             Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::No);
    int runs = 0;
    CmRunWizard(s, q, [&](Session&, bool) { ++runs; });
    EXPECT_EQ(runs, 0);
}

// Back from every question of a full walk: a copy of the wizard steps back while the walk goes
// on, and lands on the question before it with its alarm, output, directory and entry.
TEST_F(WizardFixture, BackFromEveryQuestion) {
    WizardCore w(s, false);
    // number 0 means the alarm or output number is not compared; directory and entry are compared
    // in each case.
    struct Where {
        S state;
        int number, directory, entry;
    };
    auto backTo = [&](Where want) {
        SCOPED_TRACE(int(w.state()));
        // Back is pressed on a copy, so the walk itself does not move and needs no answer
        // repeated.
        WizardCore b = w;
        b.back();
        EXPECT_EQ(b.state(), want.state);
        if (want.number) {
            EXPECT_EQ(b.number(), want.number);
        }
        EXPECT_EQ(b.directory(), want.directory);
        EXPECT_EQ(b.entry(), want.entry);
    };
    // Back on the first question stays there.
    backTo({S::AskAlarmCount, 0, 0, 0});
    EXPECT_FALSE(w.question().backShown);
    sel(w, 3);
    backTo({S::AskAlarmCount, 0, 0, 0});
    yes(w);
    backTo({S::AskAlarmDirectories, 0, 0, 0});
    next(w);
    yes(w);
    next(w);
    // Alarm questions are passed over on the way back, even though each alarm was just asked.
    backTo({S::AskAlarmDirectories, 0, 0, 0});  // from the input format
    sel(w, 1);
    backTo({S::AskInputFormat, 0, 0, 0});
    yes(w);
    backTo({S::AskDebounceScale, 0, 0, 0});
    text(w, "3");
    backTo({S::AskDebounceTime, 0, 0, 0});
    sel(w, 2);
    backTo({S::AskOutputCount, 0, 0, 0});
    yes(w);
    backTo({S::AskOutputType, 1, 0, 0});
    text(w, "11");
    backTo({S::AskOnCode, 1, 0, 0});
    yes(w);
    backTo({S::AskOutputScale, 1, 0, 0});
    text(w, "7");
    backTo({S::AskOutputTime, 1, 0, 0});  // output 1 is timed
    next(w);
    text(w, "21");
    backTo({S::AskOnCode, 2, 0, 0});
    text(w, "20");
    backTo({S::AskOffCode, 2, 0, 0});  // the last output question
    text(w, "5551234");
    backTo({S::AskPhoneNumber, 0, 0, 0});
    next(w);
    backTo({S::AskAnotherNumber, 0, 0, 0});
    text(w, "9");
    backTo({S::AskCycleTimer, 0, 0, 0});
    text(w, "1A");
    backTo({S::AskAckCode, 0, 0, 0});
    text(w, "2b");
    ASSERT_EQ(w.directory(), 1);
    backTo({S::AskAnotherNumber, 0, 0, 0});  // A's last number
    text(w, "5559876");
    backTo({S::AskPhoneNumber, 0, 1, 0});
    yes(w);
    // Within a directory, Back from the second number goes to the first number itself, not to the
    // "another number" question.
    backTo({S::AskPhoneNumber, 0, 1, 0});
    text(w, "5550000");
    next(w);
    text(w, "30");
    text(w, "3");
    text(w, "4");
    // Directory and entry keep their last values, 1 and 1, through the remaining questions, which
    // belong to no directory.
    backTo({S::AskInterrogateCode, 0, 1, 1});
    sel(w, 1);
    backTo({S::AskRings, 0, 1, 1});
    next(w);
    backTo({S::AskCallProgress, 0, 1, 1});
    text(w, "#55");
    backTo({S::AskAccessCode, 0, 1, 1});
    text(w, "*66");
    backTo({S::AskModemEnableCode, 0, 1, 1});
}

// Directory B's Acknowledge and Interrogate codes against every code they are compared with:
// the other directory's codes ask, the unit's Access and Modem Enable codes refuse.
TEST_F(WizardFixture, DirectoryCodesAgainstEveryOtherCode) {
    // Set before the wizard is built, so both codes are already there when the directory codes are
    // checked, although their own questions come later.
    SetCode(s.db.gen.accessCode, "55");
    SetCode(s.db.gen.modemEnableCode, "66");
    WizardCore w(s, true);
    secondAlarmOnB(w);
    codesOf(w, "11", "22");
    ASSERT_EQ(w.directory(), 1);
    text(w, "4");
    const std::string ack = "The Acknowledge Code [", intc = "The Interrogate Code [";
    const std::string both = ".  Both actions will occur with this code. Is this what you want?";
    const std::string cannot = ".  These codes cannot be the same.";
    // asks tells a Yes/No warning from a plain refusal.
    struct Case {
        S state;
        std::string typed, message;
        bool asks;
    };
    // The order matters: the Acknowledge cases must come before the Interrogate ones, because the
    // loop moves forward once and does not go back.
    const Case cases[] = {
        {S::AskAckCode, "22",
         ack + "22] for Directory B is the same as the Interrogate Code for Directory A" + both, true},
        {S::AskAckCode, "66",
         ack + "66] for Directory B is the same as the Modem Enable Code for remote data access" + cannot,
         false},
        {S::AskAckCode, "55", ack + "55] for Directory B is the same as the Access Code" + cannot, false},
        {S::AskInterrogateCode, "11",
         intc + "11] for Directory B is the same as the Acknowledge Code for Directory A" + both, true},
        {S::AskInterrogateCode, "33",
         intc + "33] for Directory B is the same as the Acknowledge Code for Directory B" + both, true},
        {S::AskInterrogateCode, "66",
         intc + "66] for Directory B is the same as the Modem Enable Code for remote data access" + cannot,
         false},
        {S::AskInterrogateCode, "55", intc + "55] for Directory B is the same as the Access Code" + cannot,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // 33 clashes with none of 11, 22, 55 and 66, so it is accepted without a prompt. It also
        // sets up the later case in which B's two codes are equal.
        if (w.state() != c.state) text(w, "33");  // B's Acknowledge code, then on
        ASSERT_EQ(w.state(), c.state);
        // No is the reply that refuses here, so both kinds of case leave the wizard on the same
        // question for the next row.
        if (c.asks)
            warn(c.message, Answer::No);
        else
            error(c.message);
        EXPECT_EQ(text(w, c.typed), Step::Refused);
        EXPECT_EQ(w.state(), c.state);
    }
    warn(intc + "11] for Directory B is the same as the Acknowledge Code for Directory A" + both,
         Answer::Yes);
    EXPECT_EQ(text(w, "11"), Step::Moved) << "Yes takes the clashing code";
    EXPECT_EQ(w.state(), S::AskRings);
}
