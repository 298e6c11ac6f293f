// The Basic directory editor and the phone number entry without windows: reading and writing
// the number lists, the room rule, every refusal of a number, and OK and Cancel of the editor.

#include <gtest/gtest.h>

#include <cstring>

#include "basic/phone_numbers.h"
#include "basic/sim_dir_editor.h"
#include "database/defaults.h"
#include "database/encodings.h"
#include "support/scripted_prompter.h"

using namespace mt6;
using mt6::test::ExpectedPrompt;
using mt6::test::ScriptedPrompter;

namespace {

// The whole record is zeroed before the copy, so nothing of an earlier directory lies behind the
// new terminator. The text is given in stored form, and strcpy needs it to be at most 255
// characters to stay inside the 256 bytes.
void SetDir(Database& db, int d, const char* text) {
    std::memset(db.dir[d].data, 0, 256);
    std::strcpy(db.dir[d].data, text);
}

// strnlen stops at the record size, so a directory that fills all 256 bytes without a terminator
// is still read within its bounds.
std::string DirText(const Database& db, int d) {
    return std::string(db.dir[d].data, strnlen(db.dir[d].data, 256));
}

struct SimDirFixture : ::testing::Test {
    Session s;
    ScriptedPrompter p;
    SimDirFixture() {
        s.db.gen.mode = 1;
        ClearDatabase(s.db, Settings{}, false);
    }
    // The script entry must be queued before the call that raises the prompt, so tests use this
    // ahead of the insert or edit that should be refused.
    void expectError(const std::string& text) { p.expect("Error", text, Buttons::Ok, Icon::Stop); }
    // A phone dialog that answers with the given number, or cancels with nullptr.
    static SimDirEditor::PhoneRunner answer(const char* number, std::string* seen = nullptr) {
        // The lambda keeps the pointer, not a copy of the digits, so the characters must live
        // until the editor has run the dialog. A literal does, and so does a temporary whose
        // c_str() is passed within the same insert statement.
        return [number, seen](std::string& text) {
            // Records what the editor handed in before the answer overwrites it: empty for a new
            // number, the old number for an edit.
            if (seen) *seen = text;
            if (!number) return false;
            text = number;
            return true;
        };
    }
};

const char* const kN211 =
    "Not a valid phone number -  The first digits cannot be 211.\nThis is a reserved number sequence.";
const char* const kN911 =
    "Not a valid phone number -  The first digits cannot be 911.\nThis will result in an Emergency call.";

}  // namespace

// ---- Phone number dialog ---------------------------------------------------------------------

struct PhoneCase {
    const char* typed;
    std::vector<ExpectedPrompt> prompts;
    const char* accepted;  // nullptr: refused
};

// The order matters as much as the texts. "911" is short as well as reserved, yet raises just the
// reserved-number error. "555" is first questioned as short and, after Yes, is still refused for
// having 3 digits.
TEST(BasicPhoneNumber, OkChecksInOrder) {
    const auto err = [](const char* t) { return ExpectedPrompt{"Error", t, Buttons::Ok, Icon::Stop}; };
    // The answer steers the result: for "55512" No refuses the number and Yes accepts it, while
    // for "--" Cancel refuses just as No does.
    const auto shortQ = [](Answer a) {
        return ExpectedPrompt{
            "Warning", "The phone number is less than 7 digits long.  Are you sure you want this number?",
            Buttons::YesNo, Icon::Exclamation, a};
    };
    // Blanks and hyphens are dropped and letters become capitals before the number is handed out,
    // so " 555 12 34 " gives "5551234". The reserved sequences count at the very start alone:
    // "9115551234" is refused, "19115551234" passes.
    const PhoneCase cases[] = {
        {"555-1234", {}, "5551234"},
        {" 555 12 34 ", {}, "5551234"},
        {"5551234abcd*#!", {}, "5551234ABCD*#!"},
        {"9115551234", {err(kN911)}, nullptr},
        {"911", {err(kN911)}, nullptr},
        {"1911", {shortQ(Answer::Yes)}, "1911"},
        {"19115551234", {}, "19115551234"},
        {"2-115551234", {err(kN211)}, nullptr},  // checked after the hyphen is gone
        {"*115551234", {}, nullptr},             // N11 with no text of its own
        {"0115551234", {}, "0115551234"},
        {"555x1234",
         {err("Invalid digit found in the Phone Number, use 0-9, *, #, !, A, B, C and D only.")},
         nullptr},
        {"55512", {shortQ(Answer::No)}, nullptr},
        {"55512", {shortQ(Answer::Yes)}, "55512"},
        {"555",
         {shortQ(Answer::Yes), err("The phone number is only 3 digits.  This is not a valid number.")},
         nullptr},
        {"", {shortQ(Answer::Yes), err("This is not a valid number.")}, nullptr},
        {"--", {shortQ(Answer::Cancel)}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new session for each case keeps UniversalFlag from carrying over the result of the
        // case before.
        Session s;
        ScriptedPrompter p;
        for (const auto& e : c.prompts) p.expect(e);
        PhoneNumberCore core(s, "");
        PhoneForm f{c.typed};
        const CloseResult r = core.close(f, CloseKind::Ok, p);
        EXPECT_EQ(r.close, c.accepted != nullptr);
        EXPECT_EQ(core.accepted(), c.accepted != nullptr);
        EXPECT_EQ(s.UniversalFlag, c.accepted ? 1 : 0);
        if (c.accepted)
            EXPECT_EQ(core.number(), c.accepted);
        else
            EXPECT_EQ(r.focus, "501");
    }
}

TEST(BasicPhoneNumber, CancelAsksOnlyForAChangedText) {
    {
        Session s;
        // Preset to 1 so that the check below proves Cancel resets the flag, instead of finding it
        // at its starting value.
        s.UniversalFlag = 1;
        ScriptedPrompter p;
        PhoneNumberCore core(s, "5551234");
        PhoneForm f = core.load();
        EXPECT_EQ(f.text, "5551234");
        EXPECT_TRUE(core.close(f, CloseKind::Cancel, p).close);
        EXPECT_EQ(s.UniversalFlag, 0);
        EXPECT_FALSE(core.accepted());
    }
    for (Answer a : {Answer::No, Answer::Yes}) {
        Session s;
        ScriptedPrompter p{ExpectedPrompt::discard("this phone number", a)};
        PhoneNumberCore core(s, "5551234");
        PhoneForm f{"5559999"};
        const CloseResult r = core.close(f, CloseKind::CloseBox, p);
        EXPECT_EQ(r.close, a == Answer::Yes);
        EXPECT_FALSE(core.accepted());
    }
}

// ---- Lists and the room rule ----------------------------------------------------------------

TEST(BasicNumbers, ReadAndWrite) {
    DirectoryRecord rec{};
    std::strcpy(rec.data, "&");
    EXPECT_TRUE(ReadBasicNumbers(rec).empty());
    // In stored form the digit 0 is ':' and the character '0' means D. Traced: 555 stays, ':'
    // gives 0, ';' gives *, '<' gives #, then '=', '>', '?' and '0' give A, B, C and D, so the
    // first number reads "5550*#ABCD!". The lone "&" at the end adds no third number.
    std::strcpy(rec.data, "P555:;<=>?0!V&P1V&&");
    EXPECT_EQ(ReadBasicNumbers(rec), (std::vector<std::string>{"5550*#ABCD!", "1"}));

    std::memset(rec.data, 'x', 256);
    WriteBasicNumbers(rec, {"5551234", "5559876"}, true);
    // A 7-digit number takes 10 bytes: P, the digits, V and "&". Two of them make 20, the end mark
    // is byte 20 and the terminator byte 21, so byte 22 must still hold the filler.
    EXPECT_STREQ(rec.data, "P5551234V&P5559876V&&");
    EXPECT_EQ(rec.data[22], 'x') << "bytes after the terminator stay";
    WriteBasicNumbers(rec, {"5551234", "5559876"}, false);
    EXPECT_STREQ(rec.data, "P5551234V&P5559876V&");
    // An empty list gives one "&", not two, even when the end mark is asked for.
    WriteBasicNumbers(rec, {}, true);
    EXPECT_STREQ(rec.data, "&");
    WriteBasicNumbers(rec, {"0*#abcd!"}, false);
    EXPECT_STREQ(rec.data, "P:;<=>?0!V&");
}

// A number costs its length plus 3 bytes, and the end mark and the terminator take 2 of the 256,
// so the numbers together may use 254 bytes.
TEST(BasicNumbers, RoomRuleAtItsBoundary) {
    // 6 numbers of 39 characters need 6 x 42 = 252 bytes: nothing more fits.
    std::vector<std::string> full(6, std::string(39, '5'));
    // Even a number of no characters needs its 3 bytes, and 252 + 3 = 255 is one more than the 254
    // available.
    EXPECT_FALSE(BasicNumberFits(full, 0));
    // 5 of them (210 bytes) leave room for 41 characters, not 42.
    std::vector<std::string> five(5, std::string(39, '5'));
    EXPECT_TRUE(BasicNumberFits(five, 41));
    EXPECT_FALSE(BasicNumberFits(five, 42));
    // Replacing entry 0 frees its 42 bytes.
    EXPECT_TRUE(BasicNumberFits(full, 41, 0));
    // The third argument leaves that entry out of the sum: 252 - 42 = 210, which brings back the
    // limit of 41 from the case above.
    EXPECT_FALSE(BasicNumberFits(full, 42, 0));
    // The largest that fits is written within the record, end mark and terminator included.
    five.push_back(std::string(41, '5'));
    DirectoryRecord rec{};
    WriteBasicNumbers(rec, five, true);
    const std::size_t len = strnlen(rec.data, 256);
    // The "&" of the last number is byte 253, the end mark byte 254 and the terminator byte 255,
    // so the record is used to its last byte.
    EXPECT_EQ(len, 255u);
    EXPECT_EQ(rec.data[254], '&');
    EXPECT_EQ(rec.data[253], '&');
}

// ---- The directory editor -------------------------------------------------------------------

TEST_F(SimDirFixture, EmptyDirectoryAndFill) {
    SetDir(s.db, 0, "&");
    std::string ten;
    // Ten numbers of 10 bytes make 100 bytes, and 100 of 256 is 39.06 percent, shown below as 39.
    for (int i = 0; i < 10; ++i) ten += "P5551234V&";
    SetDir(s.db, 1, ten.c_str());
    SimDirEditor e(s);
    EXPECT_EQ(e.rows(0), std::vector<std::string>{"empty"});
    EXPECT_EQ(e.fillText(0), "0% filled");
    EXPECT_EQ(e.rows(1).size(), 11u);
    EXPECT_EQ(e.rows(1).back(), "empty");
    EXPECT_EQ(e.fillText(1), "39% filled");
}

TEST_F(SimDirFixture, InsertIntoNineteenAndCancel) {
    std::string dir;
    // The last digit runs from 0 to 9 and starts again, so nine numbers occur twice. The size
    // check below shows that duplicates stay separate entries.
    for (int i = 0; i < 19; ++i) dir += "P555123" + std::to_string(i % 10) + "V&";
    SetDir(s.db, 0, dir.c_str());
    SimDirEditor e(s);
    SimDirForm f = e.load();
    const auto before = e.numbers(0);
    ASSERT_EQ(before.size(), 19u);
    std::string seen = "x";
    e.insert(f, 0, p, answer(nullptr, &seen));
    EXPECT_EQ(seen, "") << "the number dialog starts empty";
    EXPECT_EQ(e.numbers(0), before);
    EXPECT_TRUE(e.close(f, CloseKind::Cancel, p).close) << "nothing changed: no question";
}

TEST_F(SimDirFixture, InsertPositionsSelectionAndFullList) {
    SimDirEditor e(s);
    SimDirForm f = e.load();
    // In an empty list row 0 is the "empty" row, so the insert appends and the selection follows
    // that row down to index 1.
    e.insert(f, 0, p, answer("5551111"));
    EXPECT_EQ(e.numbers(0), std::vector<std::string>{"5551111"});
    EXPECT_EQ(f.selected[0], 1) << "added at the end: the empty row";
    f.selected[0] = 0;
    e.insert(f, 0, p, answer("5552222"));
    EXPECT_EQ(e.numbers(0), (std::vector<std::string>{"5552222", "5551111"}));
    EXPECT_EQ(f.selected[0], 0);
    // Eighteen more bring the 2 numbers to 20. They use 200 bytes, so the limit met here is the
    // count of entries, not the room.
    for (int i = 0; i < 18; ++i) {
        f.selected[0] = int(e.numbers(0).size());
        e.insert(f, 0, p, answer("5553333"));
    }
    ASSERT_EQ(e.numbers(0).size(), 20u);
    EXPECT_EQ(e.rows(0).size(), 20u) << "no empty row when full";
    const char* fullQ =
        "The directory is already full, inserting a new number will delete the last number.  Continue?";
    // No leaves the 20 numbers in place. Yes inserts at the selection and drops the last number,
    // so the count is 20 after either answer.
    p.expect("Warning", fullQ, Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::No);
    e.insert(f, 0, p, answer("5554444"));
    EXPECT_EQ(e.numbers(0).size(), 20u);
    p.expect("Warning", fullQ, Buttons::YesNoDefaultNo, Icon::Exclamation, Answer::Yes);
    f.selected[0] = 0;
    e.insert(f, 0, p, answer("5554444"));
    EXPECT_EQ(e.numbers(0).size(), 20u);
    EXPECT_EQ(e.numbers(0).front(), "5554444");
    EXPECT_EQ(e.numbers(0)[1], "5552222");
}

TEST_F(SimDirFixture, RoomRuleForInsertAndEdit) {
    std::string dir;
    for (int i = 0; i < 5; ++i) dir += "P" + std::string(39, '5') + "V&";
    SetDir(s.db, 0, dir.c_str());
    SimDirEditor e(s);
    SimDirForm f = e.load();
    f.selected[0] = 5;
    expectError(kTooManyEntries);
    // The runner hands back the number without measuring it, so here the editor's own check after
    // the dialog refuses it: 42 + 3 = 45 bytes are more than the 254 - 210 = 44 left.
    e.insert(f, 0, p, answer("555555555555555555555555555555555555555555"));  // 42
    EXPECT_EQ(e.numbers(0).size(), 5u);
    e.insert(f, 0, p, answer("55555555555555555555555555555555555555555"));  // 41
    ASSERT_EQ(e.numbers(0).size(), 6u);
    // Edit: entry 0 may grow only into what the others leave: 4 x 42 + 44 = 212, room 39.
    f.selected[0] = 0;
    expectError(kTooManyEntries);
    // The new entry would need 43 bytes, but the others leave 254 - 212 = 42, so the old number
    // stays.
    e.edit(f, 0, p, answer("6666666666666666666666666666666666666666"));  // 40
    EXPECT_EQ(e.numbers(0)[0], std::string(39, '5'));
    e.edit(f, 0, p, answer("666666666666666666666666666666666666666"));  // 39
    EXPECT_EQ(e.numbers(0)[0], std::string(39, '6'));
    e.edit(f, 0, p, answer("1234567"));
    EXPECT_EQ(e.numbers(0)[0], "1234567");
}

// The number dialog learns the room while it is open, so a number that does not fit is refused
// there, with the typed text kept for shortening, both for Insert and for Edit.
TEST_F(SimDirFixture, TheNumberDialogRefusesANumberWithoutRoom) {
    std::string dir;
    for (int i = 0; i < 10; ++i) dir += "P" + std::string(21, '5') + "V&";  // 240 of the 251
    SetDir(s.db, 0, dir.c_str());
    SimDirEditor e(s);
    SimDirForm f = e.load();
    // With 240 bytes used, 14 of the 254 remain: 11 + 3 fits exactly and 12 + 3 does not.
    const std::string tooLong(12, '5'), fits(11, '5');
    // Stands in for the phone dialog but runs the real PhoneNumberCore, so the refusal comes from
    // the dialog's own checks. After a refusal it returns false, like a user who gives up and
    // cancels.
    auto dialog = [&](const std::string& typed, std::string& text, bool& refused) {
        // A prompter of its own keeps the dialog's error apart from p, where a message from the
        // editor itself would arrive.
        ScriptedPrompter q;
        PhoneNumberCore core(s, text, [&e](std::size_t n) { return e.numberFits(n); });
        PhoneForm form{typed};
        if (typed == tooLong) q.expect("Error", kTooManyEntries, Buttons::Ok, Icon::Stop);
        const CloseResult r = core.close(form, CloseKind::Ok, q);
        refused = !r.close;
        if (refused) {
            EXPECT_EQ(r.focus, PhoneNumberCore::kEdit);
            EXPECT_EQ(form.text, typed) << "the typed number stays";
            return false;
        }
        text = core.number();
        return true;
    };
    bool refused = false;
    f.selected[0] = 10;
    e.insert(f, 0, p, [&](std::string& t) { return dialog(tooLong, t, refused); });
    EXPECT_TRUE(refused);
    EXPECT_EQ(e.numbers(0).size(), 10u) << "no error after the dialog: it had refused";
    e.insert(f, 0, p, [&](std::string& t) { return dialog(fits, t, refused); });
    EXPECT_FALSE(refused);
    ASSERT_EQ(e.numbers(0).size(), 11u);
    // Edit measures without the entry it replaces: 21 characters fit in place of entry 0, 22 not.
    f.selected[0] = 0;
    // The 11 numbers now fill all 254 bytes. Entry 0 takes 24 of them and the others 230, which
    // leaves 24 for its replacement: 21 + 3.
    const std::string longer(22, '6'), shorter(21, '6');
    e.edit(f, 0, p, [&](std::string& t) {
        ScriptedPrompter q{{"Error", kTooManyEntries, Buttons::Ok, Icon::Stop}};
        PhoneNumberCore core(s, t, [&e](std::size_t n) { return e.numberFits(n); });
        PhoneForm form{longer};
        // The same core and form carry on after the refusal: once the text is shortened, a second
        // OK accepts it.
        EXPECT_FALSE(core.close(form, CloseKind::Ok, q).close);
        form.text = shorter;
        EXPECT_TRUE(core.close(form, CloseKind::Ok, q).close);
        t = core.number();
        return true;
    });
    EXPECT_EQ(e.numbers(0)[0], shorter);
    EXPECT_TRUE(e.numberFits(200)) << "outside an insert or edit nothing is measured";
}

TEST_F(SimDirFixture, DeleteAndEditOnRows) {
    SetDir(s.db, 0, "P5551111V&P5552222V&");
    SimDirEditor e(s);
    SimDirForm f = e.load();
    f.selected[0] = 2;  // the empty row removes nothing
    e.remove(f, 0);
    EXPECT_EQ(e.numbers(0).size(), 2u);
    f.selected[0] = 1;
    // Without the last number, index 1 would be the "empty" row, so the selection moves back to
    // the number at 0.
    e.remove(f, 0);
    EXPECT_EQ(e.numbers(0), std::vector<std::string>{"5551111"});
    EXPECT_EQ(f.selected[0], 0) << "off the empty row";
    std::string seen;
    e.edit(f, 0, p, answer("5553333", &seen));
    EXPECT_EQ(seen, "5551111");
    // Row 1 is now the "empty" row. Edit there starts from an empty text and appends the answer
    // instead of replacing a number.
    f.selected[0] = 1;
    e.edit(f, 0, p, answer("5554444", &seen));
    EXPECT_EQ(seen, "");
    EXPECT_EQ(e.numbers(0), (std::vector<std::string>{"5553333", "5554444"}));
}

TEST_F(SimDirFixture, HyphenatedNumberWrittenOnOk) {
    SimDirEditor e(s);
    SimDirForm f = e.load();
    PhoneNumberCore phone(s, "");
    PhoneForm pf{"555-1230"};
    ASSERT_TRUE(phone.close(pf, CloseKind::Ok, p).close);
    e.insert(f, 0, p, answer(phone.number().c_str()));
    // A directory with numbers but no Acknowledge code raises a question on OK. The code prevents
    // that, since p has no entry for one.
    f.ack[0] = "12";
    EXPECT_TRUE(e.close(f, CloseKind::Ok, p).close);
    EXPECT_EQ(DirText(s.db, 0), "P555123:V&");
    EXPECT_EQ(DirText(s.db, 1), "&");
    EXPECT_TRUE(s.DatabaseChanged);
}

TEST_F(SimDirFixture, AdvancedDirectoryUntouchedOnOk) {
    SetDir(s.db, 1, "P5551234VG&");  // G: ALERT
    const DirectoryRecord before = s.db.dir[1];
    SimDirEditor e(s);
    EXPECT_TRUE(e.advanced(1));
    EXPECT_FALSE(e.advanced(0));
    EXPECT_EQ(e.notices(1)[0], "Directory B has Advanced commands in it.");
    EXPECT_EQ(e.notices(1)[1], "Use the Advanced button to edit this directory.");
    SimDirForm f = e.load();
    e.insert(f, 1, p, answer("5559999"));  // refused by a disabled button: nothing
    // OK still stores the codes of a directory with Advanced commands, here in group[1]; it is the
    // directory record that must stay as it was.
    f.ack[1] = "1";
    EXPECT_TRUE(e.close(f, CloseKind::Ok, p).close);
    EXPECT_EQ(std::memcmp(&before, &s.db.dir[1], sizeof before), 0);
    EXPECT_EQ(CodeText(s.db.group[1].ackCode), "1");
}

TEST_F(SimDirFixture, OkRefusals) {
    struct Case {
        int dir;
        const char *ack, *interrogate, *cycle;
        const char* message;
        const char* focus;
    };
    // One field is wrong in each case, so message and focus belong to that field. "abc" gets the
    // same message as "0": text without digits counts as too small an interval.
    const Case cases[] = {
        {0, "1x", "", "4", "Invalid digit found in the Acknowledge code, use 0-9, *, #, A, B, C and D only.",
         "503"},
        {1, "", "!", "4", "Invalid digit found in the Interrogate code, use 0-9, *, #, A, B, C and D only.",
         "506"},
        {0, "", "", "0", "The Cycle interval cannot be less than 1 min.", "501"},
        {1, "", "", "abc", "The Cycle interval cannot be less than 1 min.", "502"},
        {1, "", "", "256", "The Cycle interval cannot be greater than 255 min.", "502"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedPrompter q;
        q.expect("Error", c.message, Buttons::Ok, Icon::Stop);
        SimDirEditor e(s);
        SimDirForm f = e.load();
        f.ack[std::size_t(c.dir)] = c.ack;
        f.interrogate[std::size_t(c.dir)] = c.interrogate;
        f.cycle[std::size_t(c.dir)] = c.cycle;
        const CloseResult r = e.close(f, CloseKind::Ok, q);
        EXPECT_FALSE(r.close);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_FALSE(s.DatabaseChanged);
    }
}

TEST_F(SimDirFixture, CycleTimer255StoredAndEmptyAckQuestion) {
    SetDir(s.db, 1, "P5551234V&");
    SimDirEditor e(s);
    SimDirForm f = e.load();
    f.cycle[0] = "255";
    const std::string q =
        "Directory B has phone numbers but the Acknowledge Code is empty.  Calls from this directory cannot "
        "be "
        "stopped without an Acknowledge code.  Do you want to enter the code now?";
    p.expect("Warning", q, Buttons::YesNo, Icon::Exclamation, Answer::Yes);
    // Yes means that the user wants to enter the code, so OK is abandoned and the focus goes to
    // the Acknowledge field of directory B.
    CloseResult r = e.close(f, CloseKind::Ok, p);
    EXPECT_FALSE(r.close);
    EXPECT_EQ(r.focus, "504");
    p.expect("Warning", q, Buttons::YesNo, Icon::Exclamation, Answer::No);
    r = e.close(f, CloseKind::Ok, p);
    EXPECT_TRUE(r.close);
    // The one typed interval goes into both timers of the group, and 255 is the largest value that
    // OK accepts.
    EXPECT_EQ(s.db.group[0].shortTimer, 255);
    EXPECT_EQ(s.db.group[0].longTimer, 255);
    EXPECT_EQ(s.db.group[0].shortCycles, 5);
    EXPECT_TRUE(s.DatabaseChanged);
}

TEST_F(SimDirFixture, AdvancedEditorAndCancelUndoesIt) {
    SetDir(s.db, 0, "P5551234V&");
    SetDir(s.db, 1, "P5559999V&");
    const Database before = s.db;
    SimDirEditor e(s);
    SimDirForm f = e.load();
    f.selected[0] = 1;
    e.insert(f, 0, p, answer("5550000"));
    std::string handed;
    // The Advanced editor works on the stored directory, not on the lists held here. So
    // runAdvanced writes the list first and reads the directory again afterwards; without the
    // write, the pending 5550000 would be missing from what is handed over.
    e.runAdvanced(f, 0, [&](int d) {
        handed = DirText(s.db, d);
        SetDir(s.db, d, "P5551111VG&");  // the Advanced editor adds an ALERT
        return true;
    });
    EXPECT_EQ(handed, "P5551234V&P555::::V&") << "the list is written before the Advanced editor runs";
    EXPECT_TRUE(e.advanced(0));
    EXPECT_EQ(e.numbers(1), std::vector<std::string>{"5559999"}) << "the other list stays";
    e.runAdvanced(f, 0, [&](int d) {
        SetDir(s.db, d, "P5552222V&");
        return true;
    });
    EXPECT_FALSE(e.advanced(0));
    EXPECT_EQ(e.numbers(0), std::vector<std::string>{"5552222"});
    p.expect(ExpectedPrompt::discard(" Directories", Answer::No));
    EXPECT_FALSE(e.close(f, CloseKind::Cancel, p).close);
    // Both Advanced runs wrote straight into the database, so Yes has to put the stored
    // directories back, not just drop the form.
    p.expect(ExpectedPrompt::discard(" Directories", Answer::Yes));
    EXPECT_TRUE(e.close(f, CloseKind::Cancel, p).close);
    EXPECT_EQ(std::memcmp(&before, &s.db, sizeof before), 0);
}
