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

std::string Dir(const Database& db, int d) {
    return std::string(db.dir[d].data, strnlen(db.dir[d].data, 256));
}
std::string Stored(const char (&f)[8]) {
    return std::string(f, strnlen(f, 8));
}

const char* const kExitQ =
    "Exiting the Basic Wizard will result in the default Basic configuration.  Do you still want to exit?";
const char* const kComplete =
    "The Basic Wizard is finished.\nYou will be returned to the main screen where all of the settings can be "
    "viewed and changed.";

struct WizardFixture : ::testing::Test {
    Session s;
    ScriptedPrompter p;
    Database cleared{};
    std::set<S> seen;
    WizardFixture() {
        s.db.gen.mode = 1;
        ClearDatabase(s, false);
        cleared = s.db;
    }
    void error(const std::string& t) { p.expect("Error", t, Buttons::Ok, Icon::Stop); }
    void warn(const std::string& t, Answer a) {
        p.expect("Warning", t, Buttons::YesNo, Icon::Exclamation, a);
    }
    void notice(const std::string& t) { p.expect("Warning", t, Buttons::Ok, Icon::Exclamation); }
    Step sel(WizardCore& w, int i) {
        seen.insert(w.state());
        return w.next({"", i}, p);
    }
    Step text(WizardCore& w, const std::string& t) {
        seen.insert(w.state());
        return w.next({t, -1}, p);
    }
    void next(WizardCore& w) {
        seen.insert(w.state());
        w.next({w.question().text, w.question().selected}, p);
    }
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
    void codesOf(WizardCore& w, const std::string& ack, const std::string& intc) {
        ASSERT_EQ(w.state(), S::AskCycleTimer);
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
        p.expect("COMPLETE", kComplete, Buttons::Ok, Icon::Information);
        EXPECT_EQ(text(w, "60"), Step::Finished);
        EXPECT_TRUE(w.canClose(p));
    }
};

}  // namespace

TEST_F(WizardFixture, FirstQuestionsAfterClear) {
    WizardCore w(s, false);
    WizardQuestion q = w.question();
    EXPECT_EQ(q.question, "How many Alarms would you like to have?");
    EXPECT_EQ(q.control, WizardControl::NarrowList);
    EXPECT_EQ(q.items, (std::vector<std::string>{"None", "1", "2", "3", "4", "5", "6", "7", "8"}));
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
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.work().alm[i].groupMask, 1);
    q = w.question();
    EXPECT_EQ(q.control, WizardControl::WideList);
    EXPECT_EQ(q.selected, 0);
    EXPECT_EQ(q.focus, "401");
}

TEST_F(WizardFixture, ThreeAlarmsAndTheirDirectories) {
    WizardCore w(s, false);
    sel(w, 3);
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
    w.back();
    EXPECT_EQ(w.question().top, "There is a mixture of Alarms using Directories A and B.");
    EXPECT_EQ(w.question().question, "Do you want to set them all to use Directory A?");
    next(w);  // mixture: each alarm again
    EXPECT_EQ(w.state(), S::AskAlarmDirectory);
    EXPECT_EQ(w.number(), 1);
    yes(w);
    yes(w);  // alarm 2 back to A
    yes(w);  // alarm 3 to B
    EXPECT_EQ(w.state(), S::AskInputFormat);
    w.back();
    EXPECT_EQ(w.question().top, "There is a mixture of Alarms using Directories A and B.");
    yes(w);  // all to A
    EXPECT_EQ(w.state(), S::AskInputFormat);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.work().alm[i].groupMask, 1);
    w.back();
    w.back();
    EXPECT_EQ(w.question().selected, 3) << "the count is kept going back";
}

TEST_F(WizardFixture, NoAlarms) {
    WizardCore w(s, false);
    const char* q = "No alarms have been selected.  Are you sure that you want the unit to never call out?";
    warn(q, Answer::No);
    sel(w, 0);
    EXPECT_EQ(w.state(), S::AskAlarmCount);
    warn(q, Answer::Yes);
    sel(w, 0);
    EXPECT_EQ(w.state(), S::AskOutputCount);
    EXPECT_TRUE(w.question().backShown);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.work().alm[i].disabled, 1);
    sel(w, 0);
    EXPECT_EQ(w.state(), S::AskInterrogateCode);
    EXPECT_EQ(w.question().question,
              "What Interrogate code would you like for the output controls in Directory A");
    w.back();
    EXPECT_EQ(w.state(), S::AskOutputCount);
    w.back();
    EXPECT_EQ(w.state(), S::AskAlarmCount);
    warn(q, Answer::Yes);
    sel(w, 0);
    sel(w, 0);
    text(w, "5");
    EXPECT_EQ(w.state(), S::AskRings) << "directory B and phone numbers never asked";
    toEnd(w);
    EXPECT_EQ(Dir(s.db, 0), "&");
    EXPECT_EQ(CodeText(s.db.group[0].interrogateCode), "5");
}

TEST_F(WizardFixture, DebounceScaleAndTimes) {
    WizardCore w(s, false);
    sel(w, 8);
    next(w);
    sel(w, 3);  // Normally Low, Latching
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
    error("The debounce interval cannot be more than 1638 sec.");
    EXPECT_EQ(text(w, "1639"), Step::Refused);
    w.back();
    yes(w);  // to minutes
    EXPECT_EQ(w.question().text, "1");
    EXPECT_EQ(w.work().hardware[7].flags & kFlagDebounceMinutes, kFlagDebounceMinutes);
    EXPECT_EQ(w.question().question, "Enter the number of minutes that the input will be debounced.");
    error("The debounce interval cannot be greater than 65535 min.");
    EXPECT_EQ(text(w, "65536"), Step::Refused);
    notice(
        "Setting the debounce interval to 1 minute with 1 minute resolution will result in a time between "
        "zero "
        "and 1 minute.  Use the Seconds setting for short times.");
    EXPECT_EQ(text(w, "1"), Step::Moved);
    EXPECT_EQ(w.state(), S::AskOutputCount);
    w.back();
    w.back();
    EXPECT_EQ(w.question().top, "The Debounce time scale is set for minutes.");
    yes(w);  // back to seconds: x 40
    EXPECT_EQ(w.work().hardware[0].debounce, 40);
    EXPECT_EQ(w.question().text, "1");
}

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
    text(w, "255");
    EXPECT_EQ(w.work().group[0].shortTimer, 255);
    EXPECT_EQ(w.work().group[0].longTimer, 255);
    EXPECT_EQ(w.work().group[0].shortCycles, 5);
}

TEST_F(WizardFixture, TwoNumbersInAAndNoneInB) {
    WizardCore w(s, false);
    toDirectories(w);
    ASSERT_EQ(w.state(), S::AskPhoneNumber);
    EXPECT_EQ(w.question().question, "Enter the first phone number in Directory A");
    EXPECT_EQ(w.question().maxLength, 40);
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

TEST_F(WizardFixture, PhoneNumberChecks) {
    struct Case {
        const char* typed;
        std::vector<ExpectedPrompt> prompts;
        bool accepted;
    };
    const auto err = [](const char* t) { return ExpectedPrompt{"Error", t, Buttons::Ok, Icon::Stop}; };
    const char* shortQ = "The phone number has less than 7 digits.  Do you want to change it?";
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
        for (const auto& e : c.prompts) p.expect(e);
        EXPECT_EQ(text(w, c.typed), c.accepted ? Step::Moved : Step::Refused);
        EXPECT_EQ(w.state(), c.accepted ? S::AskAnotherNumber : S::AskPhoneNumber);
    }
}

TEST_F(WizardFixture, TwentiethNumberAndRoom) {
    WizardCore w(s, false);
    toDirectories(w);
    for (int i = 0; i < 20; ++i) {
        text(w, "555" + std::to_string(1000 + i));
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
    for (int i = 0; i < 6; ++i) {
        text(r, std::string(35, '5'));
        yes(r);
    }
    error("There are too many entries in this directory - this line is not allowed.");
    EXPECT_EQ(text(r, std::string(24, '6')), Step::Refused);
    EXPECT_EQ(text(r, std::string(23, '6')), Step::Moved);
    // Replacing an entry counts the others only.
    r.back();
    r.back();
    ASSERT_EQ(r.entry(), 5);
    EXPECT_EQ(text(r, std::string(35, '7')), Step::Moved);
    EXPECT_EQ(r.entry(), 6) << "the next entry holds a number: asked again";
    next(r);
    next(r);
    codesOf(r, "1", "2");
    toEnd(r);
    const std::string d = Dir(s.db, 0);
    EXPECT_EQ(d.size(), 255u) << "the record is full to its last byte, terminator included";
    EXPECT_EQ(d.substr(d.size() - 2), "&&");
}
