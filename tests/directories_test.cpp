// The directory window's core and the command dialog's core, with their prompts.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "database/encodings.h"
#include "editors/directories/dir_editor.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

// The names carry the leading space and brackets with which a painted line shows them. The
// dialog's rows hold the same strings, so a comparison without the space would fail. An empty name
// marks an unused row.
const std::string kDial = " [DIAL]", kVoice = " [VOICE]", kWait = " [WAIT]", kDtmf = " [DTMF]",
                  kAlert = " [ALERT]", kAutoAck = " [AUTO ACK]", kAnswer = " [ANSWER]";

// A refusal offers OK alone, so no answer is scripted for it; a warning takes the scripted answer
// that decides which way the dialog goes.
ExpectedPrompt err(std::string text) {
    return {"Error", std::move(text), Buttons::Ok, Icon::Stop};
}
ExpectedPrompt warn(std::string text, Answer a) {
    return {"Warning", std::move(text), Buttons::YesNo, Icon::Exclamation, a};
}

// The whole record is zeroed first, so nothing of an earlier directory remains after the new text.
// `stored` must fit the 256 bytes, because the copy has no bound of its own.
void setDir(Session& s, int d, const std::string& stored) {
    std::memset(s.db.dir[d].data, 0, 256);
    std::memcpy(s.db.dir[d].data, stored.data(), stored.size());
}

// The length is bounded at 256 because a record filled to its last byte need not contain a zero.
// Bytes after the first zero are left out, so tests that care about them look at the record
// itself.
std::string storedOf(const DirectoryRecord& r) {
    return std::string(r.data, strnlen(r.data, 256));
}

// The dialog as the user drives it: `steps` act on the form, then OK is pressed until it
// closes (each refusal a prompt of the script).
DirEditor::RunDialog dialog(Session& s, Prompter& p, int d,
                            std::function<void(DirDialogCore&, DirDialogForm&)> steps) {
    // The session and the prompter are captured by reference and must outlive the returned
    // function; the directory number and the steps are copied. The function runs later, when the
    // editor calls it with the line being edited, so Call Progress is read from the session at
    // that moment.
    return [&s, &p, d, steps](EditLine& e) {
        DirDialogCore core(e, d, 0, s.db.gen.callProgress != 0, s);
        DirDialogForm f = core.load();
        steps(core, f);
        // The scripted prompts must end with a form that OK accepts. A refused close is reported
        // here, as it would leave the line as it was.
        EXPECT_TRUE(core.close(f, CloseKind::Ok, p).close);
    };
}

// Builds the expected content of a table line from letter and value pairs, with values as the user
// sees them, not as they are stored.
DirLine line(std::initializer_list<DirCommand> c) {
    return DirLine(c);
}

}  // namespace

// Follows one line from an empty directory through the dialog into the record. The dialog changes
// the editor's table, and the session's record gets the result when the editor closes with OK.
TEST(DirEditor, EmptyDirectoryGetsDialAndVoice) {
    Session s;
    setDir(s, 0, "&");
    s.db.dir[0].data[20] = 'Z';  // bytes after the terminator stay
    ScriptedPrompter p;
    DirEditor ed(0);
    ed.open(s, p);
    auto rows = ed.lines();
    // The heading is row 0, so table line n is painted as row n + 1. With no line in use the list
    // still shows one empty line, the place for the first entry.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, " SEQUENCE            DESCRIPTION OF OPERATION           % USED = 0");
    EXPECT_FALSE(rows[0].selectable);
    // Five characters of line number and 115 blanks make the fixed width of 120.
    EXPECT_EQ(rows[1].text, "  1  " + std::string(115, ' '));
    EXPECT_EQ(ed.title(), "DIRECTORY A");

    ed.editLine(p, dialog(s, p, 0, [&](DirDialogCore& c, DirDialogForm& f) {
                    ASSERT_TRUE(c.command(f, 'P', p));
                    // A new DIAL starts with the placeholder 0000, which the checks on OK treat as
                    // not filled in; the test therefore types a number before going on.
                    EXPECT_EQ(f.values[0], "0000");
                    EXPECT_EQ(f.current, 1);  // the row after the new command was empty
                    f.values[0] = "1234567";
                    ASSERT_TRUE(c.command(f, 'V', p));
                }));
    rows = ed.lines();
    ASSERT_EQ(rows.size(), 3u);
    // P1234567V& takes 10 bytes, and one more is counted for the first empty line: 11 of 256 is
    // 4.3 percent, shown as 4.
    EXPECT_EQ(rows[0].text.substr(rows[0].text.size() - 2), " 4");
    EXPECT_EQ(rows[1].text.substr(0, 28), "  1   [DIAL]1234567 [VOICE] ");
    EXPECT_EQ(rows[1].text.size(), 120u);
    // Each span is a start column, a length and a colour, and covers a name with its leading space
    // but not its value. DIAL starts at 5 after the line number and is 7 long; its 7 digits fill
    // columns 12 to 18, so VOICE starts at 19.
    EXPECT_EQ(rows[1].spans,
              (std::vector<ColourSpan>{{5, 7, DirEditor::kNameColour}, {19, 8, DirEditor::kNameColour}}));

    ASSERT_TRUE(ed.close(CloseKind::Ok, s, p).close);
    // The length is given because the expected bytes contain a zero, at which a plain C string
    // would end. Ten bytes of text and the zero are compared.
    EXPECT_EQ(std::string(s.db.dir[0].data, 11), std::string("P1234567V&\0", 11));
    EXPECT_EQ(s.db.dir[0].data[20], 'Z');
    EXPECT_EQ(s.UniversalFlag, 1);
    EXPECT_TRUE(s.DatabaseChanged);
}

// In the stored form 0 is a colon, * a semicolon, # a less-than sign and A an equals sign, while 1
// to 9 stay. So 100*#0 becomes 1::;<: and 1A0# becomes 1=:<. The digit 0 needs another byte
// because a stored 0 stands for D.
TEST(DirEditor, DialValueIsStoredInDtmfForm) {
    Session s;
    setDir(s, 2, "&");
    ScriptedPrompter p;
    DirEditor ed(2);
    ed.open(s, p);
    // The table is handed out by reference, so this writes the line straight into the editor's
    // copy and goes round the dialog and its checks.
    ed.table()[0] = line({{'P', "100*#0"}, {'Q', "1A0#"}});
    ASSERT_TRUE(ed.close(CloseKind::Ok, s, p).close);
    EXPECT_EQ(storedOf(s.db.dir[2]), "P1::;<:Q1=:<&");
}

// A directory may begin with P, W, X, an ampersand or a zero byte. This one begins with V, so
// opening it reports the corruption and starts with an empty table.
TEST(DirEditor, CorruptFirstByteIsClearedAndAsksBeforeCancel) {
    Session s;
    setDir(s, 1, "VP123&");
    ScriptedPrompter p{{"Error", "The information in this directory is corrupt - the data will be cleared.",
                        Buttons::Ok, Icon::Stop}};
    DirEditor ed(1);
    ed.open(s, p);
    EXPECT_EQ(ed.linesInUse(), 0);
    // The clearing is a change of the copy only.
    p.expect(ExpectedPrompt::discard("this Directory", Answer::No));
    // The cleared table differs from the record, so Cancel has something to discard and asks. The
    // answer No keeps the window open with the record untouched, and OK then writes the empty
    // directory.
    EXPECT_FALSE(ed.close(CloseKind::Cancel, s, p).close);
    EXPECT_EQ(storedOf(s.db.dir[1]), "VP123&");
    ASSERT_TRUE(ed.close(CloseKind::Ok, s, p).close);
    EXPECT_EQ(std::string(s.db.dir[1].data, 2), std::string("&\0", 2));
}

// An unchanged directory closes without a question. A changed one closes on Cancel only after the
// answer Yes; No and Cancel both lead back to the window.
TEST(DirEditor, CancelAndDiscard) {
    Session s;
    setDir(s, 0, "P5551234V&");
    {
        ScriptedPrompter p;  // unchanged: no question
        DirEditor ed(0);
        ed.open(s, p);
        // Set beforehand so that the reset to 0 on a cancelled close can be seen.
        s.UniversalFlag = 1;
        EXPECT_TRUE(ed.close(CloseKind::Cancel, s, p).close);
        EXPECT_EQ(s.UniversalFlag, 0);
    }
    ScriptedPrompter p{ExpectedPrompt::discard("this Directory", Answer::No),
                       ExpectedPrompt::discard("this Directory", Answer::Cancel),
                       ExpectedPrompt::discard("this Directory", Answer::Yes)};
    DirEditor ed(0);
    ed.open(s, p);
    // Nothing has been selected since the window opened, so this removes the directory's first
    // line, the change that the three questions are about.
    ed.deleteLine();
    EXPECT_FALSE(ed.close(CloseKind::CloseBox, s, p).close);
    // The flag stays at 1 while the window remains open and falls to 0 when the discard is
    // confirmed. The record and DatabaseChanged show that the deletion did not leave the editor's
    // copy.
    EXPECT_EQ(s.UniversalFlag, 1);
    EXPECT_FALSE(ed.close(CloseKind::CloseBox, s, p).close);  // its close box backs out
    EXPECT_TRUE(ed.close(CloseKind::Cancel, s, p).close);
    EXPECT_EQ(s.UniversalFlag, 0);
    EXPECT_EQ(storedOf(s.db.dir[0]), "P5551234V&");
    EXPECT_FALSE(s.DatabaseChanged);
}

// AUTO ACK ends a directory. A line after it can be selected but not edited or pasted into, and
// turning a line into AUTO ACK drops the lines that follow.
TEST(DirEditor, AutoAckLines) {
    Session s;
    setDir(s, 0, "X&P5551234V&W10&");
    ScriptedPrompter p{err("Entries after AUTO ACK are not allowed.")};
    DirEditor ed(0);
    ed.open(s, p);
    ed.select(1);
    EXPECT_FALSE(ed.canPaste());
    bool ran = false;
    // The function would open the dialog. The flag shows that the refusal comes before it, not
    // after the user has typed something.
    ed.editLine(p, [&](EditLine&) { ran = true; });
    EXPECT_FALSE(ran);

    // A line made AUTO ACK clears every line after it.
    setDir(s, 0, "P5551234V&W10&P5559999N&");
    // The same editor is opened again and must take its table afresh from the changed record.
    ed.open(s, p);
    ed.select(1);
    ed.editLine(p, dialog(s, p, 0, [&](DirDialogCore& c, DirDialogForm& f) {
                    EXPECT_EQ(f.names[0], kWait);
                    // Back to the first row: AUTO ACK must be the first and only command of its
                    // line, so WAIT has to be removed before X is accepted there.
                    f.current = 0;
                    p.expect("Warning",
                             "Deleting the first entry will clear the entire directroy line - Proceed?.",
                             Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::Yes);
                    c.remove(f, p);
                    EXPECT_TRUE(c.command(f, 'X', p));
                }));
    // P5551234V and the new AUTO ACK line remain; P5559999N, which was the third line, is gone.
    EXPECT_EQ(ed.linesInUse(), 2);
    EXPECT_EQ(ed.table()[1], line({{'X', ""}}));
    EXPECT_TRUE(ed.table()[2].empty());
}

// Removing the first command clears the whole line, so it asks first, and No or Cancel leaves the
// form alone.
TEST(DirEditor, DeleteQuestionOfTheFirstRow) {
    Session s;
    ScriptedPrompter p;
    EditLine e;
    e.names = {kDial, kVoice};
    e.values = {"5551234", ""};
    DirDialogCore c(e, 0, 0, false, s);
    DirDialogForm f = c.load();
    for (Answer a : {Answer::No, Answer::Cancel, Answer::Yes}) {
        p.expect("Warning", "Deleting the first entry will clear the entire directroy line - Proceed?.",
                 Buttons::YesNoDefaultNo, Icon::Exclamation, a);
        c.remove(f, p);
        // After Yes the first row is empty. VOICE does not move up into it, as it would when a
        // later row is removed.
        EXPECT_EQ(f.names[0].empty(), a == Answer::Yes);
    }
    c.remove(f, p);  // an empty row 1: nothing, no question
    // OK with no command left: the window deletes the line.
    EXPECT_TRUE(c.close(f, CloseKind::Ok, p).close);
    // An empty first name with `accepted` false is what a deleted line looks like to the window. A
    // cancelled dialog also leaves `accepted` false but keeps the names, so the two must be told
    // apart by the name.
    EXPECT_TRUE(e.names[0].empty());
    EXPECT_FALSE(e.accepted);
}

// Removing a row after the first moves the later rows up by one, without a question, and empties
// the last.
TEST(DirEditor, DeletingTheThirdOfTwelveCommands) {
    Session s;
    ScriptedPrompter p;
    EditLine e;
    e.names[0] = kDial;
    e.values[0] = "5551234";
    // Odd rows get DTMF with their own number as value, even rows ALERT without one. Neighbours
    // thus differ in both name and value, and a row moved by the wrong distance shows up.
    for (int i = 1; i < kDirRows; ++i) {
        e.names[std::size_t(i)] = i % 2 ? kDtmf : kAlert;
        e.values[std::size_t(i)] = i % 2 ? std::to_string(i) : "";
    }
    DirDialogCore c(e, 0, 0, false, s);
    DirDialogForm f = c.load();
    f.current = 2;
    c.remove(f, p);
    for (int r = 2; r < 11; ++r) {
        // The form is compared with the untouched EditLine: the form is a copy, so `e` still holds
        // the order before the removal. Row 2 must now hold what was in row 3, and so on up to row
        // 10.
        EXPECT_EQ(f.names[std::size_t(r)], e.names[std::size_t(r + 1)]) << r;
        EXPECT_EQ(f.values[std::size_t(r)], e.values[std::size_t(r + 1)]) << r;
    }
    EXPECT_TRUE(f.names[11].empty());
    // The selection stays on the same row number, which now holds the command that followed the
    // removed one.
    EXPECT_EQ(f.current, 2);
    // Removing row 12 moves the selection up.
    f = c.load();
    f.current = 11;
    c.remove(f, p);
    // No command follows the twelfth, so staying would leave the selection on the emptied row; it
    // goes to the row above instead.
    EXPECT_EQ(f.current, 10);
    EXPECT_TRUE(f.names[11].empty());
}

// Which command may be inserted at which row, given the commands already there. A refusal has its
// own text and leaves `command` returning false.
TEST(DirEditor, CommandButtonRules) {
    struct Case {
        std::vector<std::string> names;
        // The row counted from 0. It may be one past the last command, which is the place for
        // adding at the end.
        int current;
        char letter;
        std::string message;  // empty: inserted without a question
        // Needed beside the message, because a command can also be refused silently: P on a first
        // row that already holds DIAL has no text and is not inserted.
        bool inserted;
    };
    // Rules overlap, so the expected text also fixes which one is reported. With WAIT in the first
    // row, VOICE and ALERT at the second get the text about WAIT; with nothing in the line, they
    // get the text about needing a dial first.
    const std::vector<Case> cases = {
        {{}, 0, 'P', "", true},
        {{kDial}, 0, 'P', "", false},  // row 1 holds DIAL already: nothing
        {{kDial}, 1, 'P', "Dial command must be first in the list.", false},
        {{kAutoAck}, 1, 'P', "The Auto Ack command must be the only entry on a directory line.", false},
        {{}, 0, 'X', "", true},
        {{kDial, kVoice},
         0,
         'X',
         "Auto Ack command cannot have commands following on the same directory line.",
         false},
        {{kDial}, 1, 'X', "Auto Ack command must be the first and only command on a directory line.", false},
        {{}, 0, 'V', "Voice cannot be the first command - possibly dial first?", false},
        {{kWait}, 1, 'V', "If Wait is the first entry no other commands can follow.", false},
        {{kWait}, 1, 'N', "If Wait is the first entry no other commands can follow.", false},
        {{}, 0, 'N', "Alert cannot be the first command - possibly dial first?", false},
        {{}, 0, 'Q', "DTMF cannot be the first command - possibly dial first?", false},
        {{}, 0, 'S', "Signal cannot be the first command - possibly dial first?", false},
        {{}, 0, 'M', "Answer cannot be the first command - possibly dial first?", false},
        {{kDial, kVoice, kAutoAck},
         1,
         'N',
         "Auto Ack command cannot have commands before it on the same directory line.",
         false},
        {{kAlert}, 1, 'M', "The Answer command can only be used after dialing.", false},
        {{kDial}, 1, 'M', "", true},
        {{kDial}, 0, 'W', "Wait cannot be used before a DIAL command.", false},
        {{}, 0, 'W', "", true},
        {{kDial, kVoice}, 1, 'Q', "", true},
    };
    Session s;
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(1, t.letter) + " at row " + std::to_string(t.current + 1));
        ScriptedPrompter p;
        if (!t.message.empty()) p.expect(err(t.message));
        EditLine e;
        for (std::size_t i = 0; i < t.names.size(); ++i) e.names[i] = t.names[i];
        DirDialogCore c(e, 0, 0, false, s);
        DirDialogForm f = c.load();
        f.current = t.current;
        EXPECT_EQ(c.command(f, t.letter, p), t.inserted);
        if (t.inserted) {
            // The name in the row is turned back into its letter, so one comparison serves every
            // command of the table.
            EXPECT_EQ(ShrinkCommand(f.names[std::size_t(t.current)]), t.letter);
            if (t.current + 1 < int(t.names.size()) + 1) {
                // An insertion pushes the command of that row down. The last case is the one that
                // shows it: DTMF goes in at row 2 and VOICE moves to row 3. The other accepted
                // cases insert into an empty row.
                EXPECT_EQ(f.names[std::size_t(t.current + 1)],
                          t.current < int(t.names.size()) ? t.names[std::size_t(t.current)] : "");
            }
        }
    }
}

// The warning depends on the Call Progress setting passed to the dialog and on ANSWER standing
// directly after DIAL. It informs and does not refuse: the command is inserted and VOICE moves
// down.
TEST(DirEditor, AnswerAfterDialWithCallProgressWarns) {
    Session s;
    ScriptedPrompter p{
        {"Warning",
         "Call Progress is enabled in the General section.\nUsing Call Progress and ANSWER immediately "
         "after a Dial command duplicates the requirement for a response by the called party.\nUse the "
         "What's This help for the ANSWER command to get a full explanation.",
         Buttons::Ok, Icon::Exclamation}};
    EditLine e;
    e.names = {kDial, kVoice};
    DirDialogCore c(e, 0, 0, true, s);
    DirDialogForm f = c.load();
    f.current = 1;
    ASSERT_TRUE(c.command(f, 'M', p));
    EXPECT_EQ(f.names[1], kAnswer);
    EXPECT_EQ(f.names[2], kVoice);
    f.current = 3;  // later rows: no warning
    ASSERT_TRUE(c.command(f, 'M', p));
}

// With all twelve rows taken, an insertion pushes the last command out, so it asks first.
TEST(DirEditor, TwelveCommandsQuestion) {
    Session s;
    EditLine e;
    e.names[0] = kDial;
    for (int i = 1; i < kDirRows; ++i) e.names[std::size_t(i)] = kAlert;
    e.names[11] = kVoice;
    DirDialogCore c(e, 0, 0, false, s);
    const char* q =
        "The maximum number of commands are presently entered, the last entry will be lost - Proceed?.";
    ScriptedPrompter p{{"Warning", q, Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::No},
                       {"Warning", q, Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::Yes}};
    DirDialogForm f = c.load();
    f.current = 1;
    EXPECT_FALSE(c.command(f, 'Q', p));
    // The answer No must leave every row in place, not just the twelfth.
    EXPECT_EQ(f.names, e.names);
    EXPECT_TRUE(c.command(f, 'Q', p));
    EXPECT_EQ(f.names[1], kDtmf);
    EXPECT_EQ(f.values[1], "0000");
    // Rows 2 to 11 held ALERT and moved down by one, so the last row now shows an ALERT.
    EXPECT_EQ(f.names[11], kAlert);  // the VOICE that was twelfth is gone
}

// The rows open to selection are those with a command and the first empty one after them, here
// rows 0, 1 and 2. A refused selection leaves the current row as it was.
TEST(DirEditor, RowSelection) {
    EditLine e;
    e.names = {kDial, kVoice};
    Session s;
    DirDialogCore c(e, 3, 6, false, s);
    EXPECT_EQ(c.caption(), "EDITING DIRECTORY D - LINE 7");
    DirDialogForm f = c.load();
    EXPECT_TRUE(DirDialogCore::rowShown(f, 2));
    EXPECT_FALSE(DirDialogCore::rowShown(f, 3));
    EXPECT_TRUE(DirDialogCore::selectRow(f, 2));  // the place for a new command
    EXPECT_FALSE(DirDialogCore::selectRow(f, 3));
    EXPECT_EQ(f.current, 2);
    EXPECT_FALSE(DirDialogCore::nextRow(f, true));  // Enter on an empty row stays
    EXPECT_TRUE(DirDialogCore::selectRow(f, 0));
    EXPECT_TRUE(DirDialogCore::nextRow(f, true));
    EXPECT_EQ(f.current, 1);
    // A length of 0 means that the command takes no value: DIAL has digits to type, VOICE has
    // none.
    EXPECT_EQ(DirDialogCore::valueLength(f, 0), kDirValueChars);
    EXPECT_EQ(DirDialogCore::valueLength(f, 1), 0);
}

// OK's checks on a line: each case the first row's command and value, a second row, the
// prompts in order and whether the dialog closes.
TEST(DirEditor, OkChecks) {
    // The check looks at the first digits, so it catches 9115551234 as well as 911 alone, while
    // 19115551 passes because its first digit is 1.
    const std::string n911 =
        "Not a valid phone number -  The first digits cannot be 911.\nThis will result in an Emergency call.";
    // A question, not a refusal: Yes goes back to the field, No lets the short number through to
    // the checks that follow.
    const std::string less7 =
        "Not a valid phone number -  The dial command has less than 7 digits.  Do you want to change it?";
    struct Case {
        std::string first, value, second, secondValue;
        // The order matters. For 0000 the length question comes first, and after a No the one
        // about the missing telephone number. For 123 the refusal of three digits comes instead of
        // the length question.
        std::vector<ExpectedPrompt> prompts;
        bool closes;
        std::string stored;  // the first value handed back when it closes
    };
    // Spaces and hyphens are dropped before the value is handed back, so 555-12 34 becomes 5551234
    // and has its seven digits. DIAL refuses the letter A, while DTMF takes A to D, in lower case
    // too. WAIT accepts 254 and refuses 255, and needs no second command, whereas DIAL does.
    const std::vector<Case> cases = {
        {kDial, "911", kVoice, "", {err(n911)}, false, ""},
        {kDial, "9115551234", kVoice, "", {err(n911)}, false, ""},
        {kDial, "19115551", kVoice, "", {}, true, "19115551"},
        {kDial, "0115551", kVoice, "", {}, true, "0115551"},
        {kDial,
         "5115551",
         kVoice,
         "",
         {err("Not a valid phone number -  The first digits cannot be 511.\nTThis is a reserved number "
              "sequence.")},
         false,
         ""},
        {kDial,
         "4115551",
         kVoice,
         "",
         {err("Not a valid phone number -  The first digits cannot be 411.\nThis will result in an Directory "
              "Assistance call.")},
         false,
         ""},
        {kDial, "*115551", kVoice, "", {}, false, ""},  // refused without a text
        {kDial, "555-12 34", kVoice, "", {}, true, "5551234"},
        {kDial,
         "123",
         kVoice,
         "",
         {err("Not a valid phone number -  Three digit numbers are not allowed.")},
         false,
         ""},
        {kDial, "12345", kVoice, "", {warn(less7, Answer::Yes)}, false, ""},
        {kDial, "12345", kVoice, "", {warn(less7, Answer::No)}, true, "12345"},
        {kDial,
         "0000",
         kVoice,
         "",
         {warn(less7, Answer::No),
          warn("The DIAL command requires a telephone number - Enter it now?", Answer::Yes)},
         false,
         ""},
        {kDial,
         "",
         kVoice,
         "",
         {warn(less7, Answer::No),
          warn("The DIAL command has no digits - Do you want to change it?", Answer::Yes)},
         false,
         ""},
        {kDial,
         "555A234",
         kVoice,
         "",
         {err("Invalid digit found in the DIAL command, Use 0-9, #, or *.")},
         false,
         ""},
        {kDial, "!", kVoice, "", {err("Dial command cannot be a single '!' delay.")}, false, ""},
        {kDial, "5551234", "", "", {err("Dial command must be followed by an action.")}, false, ""},
        {kWait, "254", "", "", {}, true, "254"},
        {kWait, "255", "", "", {err("The WAIT interval is too long, it must be less than 255.")}, false, ""},
        {kWait,
         "000",
         "",
         "",
         {warn("The WAIT command still has default values - Do you want to change it?", Answer::Yes)},
         false,
         ""},
        {kWait,
         "",
         "",
         "",
         {warn("The WAIT command has no time - Do you want to change it?", Answer::No)},
         true,
         ""},
        {kWait, "2a", "", "", {err("Invalid digit found in the WAIT command, use 0-9 only.")}, false, ""},
        {kDial,
         "5551234",
         kDtmf,
         "0000",
         {warn("The DTMF command still has default values - Do you want to change it?", Answer::Yes)},
         false,
         ""},
        {kDial,
         "5551234",
         kDtmf,
         "",
         {warn("The DTMF command has no digits - Do you want to change it?", Answer::Yes)},
         false,
         ""},
        {kDial, "5551234", kDtmf, "!", {err("DTMF command cannot be a single '!' delay.")}, false, ""},
        {kDial,
         "5551234",
         kDtmf,
         "12E",
         {err("Invalid DTMF digit found, Use 0-9, #, *, A, B, C, or D.")},
         false,
         ""},
        {kDial, "5551234", kDtmf, "1A*#!d", {}, true, "5551234"},
    };
    Session s;
    for (const Case& t : cases) {
        SCOPED_TRACE(t.first + t.value + t.second + t.secondValue);
        ScriptedPrompter p;
        for (const auto& e : t.prompts) p.expect(e);
        EditLine e;
        e.names = {t.first, t.second};
        e.values = {t.value, t.secondValue};
        DirDialogCore c(e, 0, 0, false, s);
        DirDialogForm f = c.load();
        const CloseResult r = c.close(f, CloseKind::Ok, p);
        EXPECT_EQ(r.close, t.closes);
        // `accepted` tells the window to take the line over, so it must be set exactly when the
        // dialog closes with OK.
        EXPECT_EQ(e.accepted, t.closes);
        if (t.closes) {
            EXPECT_EQ(e.values[0], t.stored);
        } else {
            // The field concerned gets the focus, its text selected.
            EXPECT_EQ(r.focus, t.prompts.empty() || t.second != kDtmf ? "501" : "502");
            EXPECT_TRUE(r.selectText);
        }
    }
}

// The form is a copy of the line. Cancel compares the two and asks when they differ, even if the
// change is text typed into a field and no command was inserted or removed.
TEST(DirEditor, DialogCancelAsksForChangedRows) {
    Session s;
    EditLine e;
    e.names = {kDial, kVoice};
    e.values = {"5551234", ""};
    DirDialogCore c(e, 0, 0, false, s);
    {
        ScriptedPrompter p;
        DirDialogForm f = c.load();
        EXPECT_TRUE(c.close(f, CloseKind::Cancel, p).close);
    }
    ScriptedPrompter p{ExpectedPrompt::discard("this Directory line", Answer::No),
                       ExpectedPrompt::discard("this Directory line", Answer::Yes)};
    DirDialogForm f = c.load();
    f.values[0] = "5559999";  // typed only
    EXPECT_FALSE(c.close(f, CloseKind::CloseBox, p).close);
    EXPECT_TRUE(c.close(f, CloseKind::Cancel, p).close);
    EXPECT_FALSE(e.accepted);
    // The discarded text stayed in the form; the line still has its old number.
    EXPECT_EQ(e.values[0], "5551234");
}

// When the chosen line has commands, paste asks: No inserts the copy before that line, Yes
// replaces the line, and Cancel does neither and drops the copy.
TEST(DirEditor, PasteLine) {
    const std::string six = "P5551111V&P5552222V&P5553333V&P5554444V&P5555555V&P5556666V&";
    Session s;
    setDir(s, 0, six);
    DirEditor ed(0);
    ScriptedPrompter p{{"Question",
                        "The selected line contains commands.  Do you want to replace these commands?",
                        Buttons::YesNoCancelDefaultCancel, Icon::Question, Answer::No}};
    ed.open(s, p);
    EXPECT_FALSE(ed.canPaste());
    ed.select(1);
    ed.copyLine();
    ed.select(4);
    ed.pasteLine(p);
    // A copy of the table, not a reference, since the later pastes are compared with this state.
    const DirTable t = ed.table();
    EXPECT_EQ(ed.linesInUse(), 7);
    // The copied second line now stands at index 4, and the lines ending in 5555 and 6666 have
    // moved from 4 and 5 to 5 and 6, which makes seven lines in use.
    EXPECT_EQ(t[4], line({{'P', "5552222"}, {'V', ""}}));
    EXPECT_EQ(t[5], line({{'P', "5555555"}, {'V', ""}}));
    EXPECT_EQ(t[6], line({{'P', "5556666"}, {'V', ""}}));

    // Yes replaces; Cancel forgets the copy.
    p.expect({"Question", "The selected line contains commands.  Do you want to replace these commands?",
              Buttons::YesNoCancelDefaultCancel, Icon::Question, Answer::Yes});
    ed.select(0);
    ed.pasteLine(p);
    // The copy survived the first paste, so the line ending in 2222 can be pasted again, this time
    // over the first line.
    EXPECT_EQ(ed.table()[0], t[1]);
    p.expect({"Question", "The selected line contains commands.  Do you want to replace these commands?",
              Buttons::YesNoCancelDefaultCancel, Icon::Question, Answer::Cancel});
    ed.select(2);
    ed.pasteLine(p);
    EXPECT_EQ(ed.table()[2], t[2]);
    EXPECT_FALSE(ed.canPaste());
    // Into the first empty line without a question.
    ed.copyLine();
    ed.select(19);
    // A selection beyond the first empty line is pulled back to it. With seven lines in use, 19
    // becomes 7, so a paste cannot leave a gap.
    EXPECT_EQ(ed.selected(), 7);
    ed.pasteLine(p);
    EXPECT_EQ(ed.table()[7], t[2]);
}

// Inserting needs a free line. With all twenty in use the user is asked first, and the answer No,
// which means insert, then meets the refusal.
TEST(DirEditor, PasteIntoAFullDirectoryIsRefused) {
    std::ifstream in(MT6_SOURCE_DIR "/tests/fixtures/directories/limits.dat", std::ios::binary);
    Database db{};
    // The fixture is the plain byte image of a Database, so it is read straight over the struct.
    in.read(reinterpret_cast<char*>(&db), sizeof db);
    Session s;
    s.db = db;
    DirEditor ed(1);  // all twenty lines
    ScriptedPrompter p{
        {"Question", "The selected line contains commands.  Do you want to replace these commands?",
         Buttons::YesNoCancelDefaultCancel, Icon::Question, Answer::No},
        err("All of the Directory lines are full.  This line cannot be inserted.")};
    ed.open(s, p);
    EXPECT_EQ(ed.linesInUse(), 20);
    // One heading and twenty lines.
    EXPECT_EQ(ed.lines().size(), 21u);  // no empty line to show
    const DirTable before = ed.table();
    ed.copyLine();
    ed.select(3);
    ed.pasteLine(p);
    EXPECT_EQ(ed.table(), before);
    // A paste that is refused drops the copy, just as answering Cancel does.
    EXPECT_FALSE(ed.canPaste());
    // Insert does nothing while line 20 is in use.
    ed.insertLine(p, [](EditLine&) { FAIL(); });
    EXPECT_EQ(ed.table(), before);
}

// A directory may take up to 254 bytes. An edit that goes past this costs the edited line, while a
// paste that goes past it is turned down and changes nothing.
TEST(DirEditor, FillCheckAllows254Bytes) {
    std::ifstream in(MT6_SOURCE_DIR "/tests/fixtures/directories/limits.dat", std::ios::binary);
    Database db{};
    in.read(reinterpret_cast<char*>(&db), sizeof db);
    Session s;
    s.db = db;
    // The test rests on directory A of the fixture being exactly at the limit, so it stops here if
    // the fixture changes.
    ASSERT_EQ(storedOf(s.db.dir[0]).size(), 254u);
    DirEditor ed(0);
    ScriptedPrompter p{err("There are too many entries in this directory - this line is not allowed.")};
    ed.open(s, p);
    const int used = ed.linesInUse();
    // 254 of 256 is 99.2 percent, shown as 99: a directory at its limit does not read 100.
    EXPECT_EQ(ed.lines()[0].text.substr(ed.lines()[0].text.size() - 2), "99");
    // Re-editing the last line unchanged passes the walk.
    ed.select(used - 1);
    ed.editLine(p, [](EditLine& e) { e.accepted = true; });
    EXPECT_EQ(ed.linesInUse(), used);
    // One value character more is the 255th byte: that line is cleared.
    ed.editLine(p, [](EditLine& e) {
        e.values[0] = "1";
        e.accepted = true;
    });
    EXPECT_EQ(ed.linesInUse(), used - 1);
    // Pasting a line that does not fit leaves everything as it was.
    p.expect(err("There are too many entries in this directory - this line is not allowed."));
    const DirTable before = ed.table();
    ed.select(0);
    ed.copyLine();
    // The last line has just been cleared, so this index is now the first empty line and the paste
    // goes ahead without the question about replacing commands.
    ed.select(used - 1);
    ed.pasteLine(p);
    EXPECT_EQ(ed.table(), before);
    EXPECT_FALSE(ed.canPaste());
}

// The width of a line counts names as well as values. The command that goes past the limit is
// dropped and those before it are kept, so the edit is shortened and not refused.
TEST(DirEditor, LineLengthCheck) {
    Session s;
    setDir(s, 0, "&");
    DirEditor ed(0);
    ScriptedPrompter p{err("This directory line has too many entries - excess entries have been deleted.")};
    ed.open(s, p);
    // " [DIAL]" + 40 digits + " [DTMF]" + 40 digits = 94, then " [DTMF]" + 17 = 118 passes,
    // and one more " [VOICE]" passes 118.
    ed.editLine(p, [](EditLine& e) {
        e.names = {kDial, kDtmf, kDtmf, kVoice};
        e.values = {std::string(40, '5'), std::string(40, '1'), std::string(17, '2'), ""};
        e.accepted = true;
    });
    ASSERT_EQ(ed.table()[0].size(), 3u);
    EXPECT_EQ(ed.table()[0][2].value, std::string(17, '2'));
}

// The dialog gets an empty line, and the table makes room for it only once that line comes back
// accepted.
TEST(DirEditor, InsertLine) {
    Session s;
    setDir(s, 0, "P5550001V&P5550002V&");
    DirEditor ed(0);
    ScriptedPrompter p;
    ed.open(s, p);
    const DirTable before = ed.table();
    ed.select(1);
    ed.insertLine(p, [](EditLine& e) {
        EXPECT_TRUE(e.names[0].empty());
        e.names[0] = kWait;
        e.values[0] = "10";
        // The fields are filled in on purpose: without `accepted` they must not reach the table.
        e.accepted = false;  // Cancel
    });
    EXPECT_EQ(ed.table(), before);
    ed.insertLine(p, [](EditLine& e) {
        e.names[0] = kWait;
        e.values[0] = "10";
        e.accepted = true;
    });
    EXPECT_EQ(ed.table()[1], line({{'W', "10"}}));
    EXPECT_EQ(ed.table()[2], before[1]);
    // On the first empty line nothing happens.
    ed.select(3);
    ed.insertLine(p, [](EditLine&) { FAIL(); });
    EXPECT_EQ(ed.linesInUse(), 3);
}

// The last check, for a table that grew too long without passing the dialog's checks. The save is
// refused as a whole: the record is not cut short and the window stays open.
TEST(DirEditor, SaveThatWouldNotFitIsRefused) {
    Session s;
    setDir(s, 0, "&");
    DirEditor ed(0);
    ScriptedPrompter p{
        err("This directory is too long to be stored - shorten or delete a line, then save again.")};
    ed.open(s, p);
    // Each line needs 22 bytes, P, twenty digits and the ampersand, so twenty lines come to 440,
    // well over the limit of 254.
    for (auto& l : ed.table()) l = line({{'P', std::string(20, '5')}});
    EXPECT_FALSE(ed.close(CloseKind::Ok, s, p).close);
    EXPECT_EQ(storedOf(s.db.dir[0]), "&");
    EXPECT_FALSE(s.DatabaseChanged);
}

// Every directory of the fixtures, opened and saved without edits, keeps its bytes.
TEST(DirEditor, RoundTripKeepsEveryByte) {
    for (const char* name : {"directories/odd_forms.dat", "directories/limits.dat",
                             "summary/full_advanced.dat", "summary/full_basic.dat"}) {
        std::ifstream in(std::string(MT6_SOURCE_DIR "/tests/fixtures/") + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        Database db{};
        in.read(reinterpret_cast<char*>(&db), sizeof db);
        for (int d = 0; d < kDirectories; ++d) {
            SCOPED_TRACE(std::string(name) + " " + char('A' + d));
            // Opening clears a directory with any other first byte, so its bytes could not come
            // out the same and it is left out here.
            const bool corrupt = !(db.dir[d].data[0] == 0 || std::strchr("&PWX", db.dir[d].data[0]));
            if (corrupt) continue;
            for (CloseKind kind : {CloseKind::Ok, CloseKind::Cancel}) {
                // A fresh session for each way of closing, so that the save under OK cannot affect
                // the comparison under Cancel.
                Session s;
                s.db = db;
                ScriptedPrompter p;
                DirEditor ed(d);
                ed.open(s, p);
                ASSERT_TRUE(ed.close(kind, s, p).close);
                // All 256 bytes are compared, not just the text, so that what lies behind the
                // terminator is covered too. OK without an edit must not mark the database as
                // changed either.
                EXPECT_EQ(std::memcmp(&s.db.dir[d], &db.dir[d], 256), 0);
                EXPECT_FALSE(s.DatabaseChanged);
            }
        }
    }
}

// A canonical record rebuilt from an edited and restored table comes out the same.
TEST(DirEditor, EditedBackGivesTheSameBytes) {
    Session s;
    // DIAL and DTMF values are stored in the coded form, so 1:::;< reads 1000*# and 1=>?0 reads
    // 1ABCD. A WAIT value keeps its plain digits: 10 is stored as 10, with an ordinary 0.
    setDir(s, 4, "P1:::;<V&W10&Q1=>?0&");
    const DirectoryRecord original = s.db.dir[4];
    DirEditor ed(4);
    ScriptedPrompter p;
    ed.open(s, p);
    EXPECT_EQ(ed.table()[0], line({{'P', "1000*#"}, {'V', ""}}));
    EXPECT_EQ(ed.table()[2], line({{'Q', "1ABCD"}}));
    // The edit has the same length as the old value, so the lines behind it keep their positions
    // in the record.
    ed.table()[1][0].value = "11";
    ASSERT_TRUE(ed.close(CloseKind::Ok, s, p).close);
    EXPECT_EQ(storedOf(s.db.dir[4]), "P1:::;<V&W11&Q1=>?0&");
    // Opened again to read the saved record, so the second edit starts from what was stored and
    // not from the table left in the editor.
    ed.open(s, p);
    ed.table()[1][0].value = "10";
    ASSERT_TRUE(ed.close(CloseKind::Ok, s, p).close);
    EXPECT_EQ(std::memcmp(&s.db.dir[4], &original, 256), 0);
}
