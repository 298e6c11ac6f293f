// Clear Data and the Basic setup wizard: in Basic mode the wizard is offered after the clearing,
// in Advanced mode it is not.

#include <gtest/gtest.h>

#include "database/defaults.h"
#include "shell/main_commands.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::ScriptedPrompter;

TEST(ClearDataWizard, OffersTheWizardInBasicModeOnly) {
    const char* clear = "All data will be erased - Continue?";
    const char* offer = "Do you want to use the Basic Wizard for configuration?";
    struct Case {
        uint8_t mode;
        Answer answer;  // to the offer
        int runs;
    } cases[] = {{1, Answer::Yes, 1}, {1, Answer::No, 0}, {1, Answer::Cancel, 0}, {0, Answer::Yes, 0}};
    for (const auto& c : cases) {
        Session s;
        s.db.gen.mode = c.mode;
        s.db.alm[3].disabled = 7;
        ScriptedPrompter p;
        p.expect("Query", clear, Buttons::YesNoDefaultNo, Icon::Question, Answer::Yes);
        if (c.mode) p.expect("Query", offer, Buttons::YesNo, Icon::Question, c.answer);
        int runs = 0;
        bool clearedFirst = false;
        EXPECT_TRUE(CmClearData(s, p, [&] {
            ++runs;
            clearedFirst = s.db.alm[3].disabled != 7;
        }));
        EXPECT_EQ(runs, c.runs);
        if (runs) {
            EXPECT_TRUE(clearedFirst) << "the wizard starts on the cleared database";
        }
        EXPECT_FALSE(s.DatabaseChanged);
    }
}
