/*
 * Builds the three Basic settings dialogs. Each constructor creates its widgets, binds them to
 * fields of the dialog's form and lays them out, while the limits, item lists and visibility rules
 * come from the core the dialog holds. A binding works both ways: the push copies the form into
 * the widget, the pull copies the widget into the form. Updates registered with follow() run on
 * the push too, so a choice that alters other controls goes through act() rather than touching
 * them directly. finishLayout() has to come last, as it makes the first push and fixes the
 * window's size.
 */
#include "basic/ui/basic_dialogs.h"

#include "basic/shared_rules.h"
#include "widgets/ui/named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace mt6 {

namespace {

// Maps each byte to the character of the same value, so bytes above 127 need not be valid UTF-8.
// The text ends at the first NUL.
QString latin1(const std::string& s) {
    return QString::fromLatin1(s.c_str());
}

// Hidden controls keep their cell, so that the rows do not shift when a format changes.
void keepPlace(QWidget* w) {
    // sizePolicy() returns a copy, so the changed policy has to be set back on the widget.
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

}  // namespace

// Binds a list to an int of the form. `value` returns a reference, so one accessor serves both
// directions: read on the push, assigned on the pull. The body is in this source file, not the
// header, so a dialog elsewhere with another form type could not link against it.
template <typename Form>
void BasicDialog<Form>::listChoice(std::string field, QComboBox* list, const std::vector<std::string>& items,
                                   Access value) {
    // The first item added to an empty combo box becomes current and emits currentIndexChanged.
    // The constructors below connect their own handlers after this call, so filling the list does
    // not start them.
    for (const auto& s : items) list->addItem(latin1(s));
    this->bind(
        std::move(field), list,
        [this, list, value] {
            // Without the blocker, setting the index from the form would look like a choice by the
            // user. The form's index must lie within the items: one outside leaves nothing
            // selected, and the next pull would store -1.
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(value(this->form));
        },
        [this, list, value] { value(this->form) = list->currentIndex(); });
}

// Makes a text field whose object name is its field id; callers read the id back from objectName()
// when they bind it. A text longer than maxLength is cut, whether it is typed or set from the
// form.
template <typename Form>
QLineEdit* BasicDialog<Form>::edit(const std::string& id, int maxLength) {
    auto* e = Named(new QLineEdit(this), QString::fromStdString(id));
    e->setMaxLength(maxLength);
    // As wide as its longest text, so that the rows of codes and times stay compact.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(maxLength, 'N')) + 14);
    return e;
}

// ---- AlarmsDialog --------------------------------------------------------------------------

AlarmsDialog::AlarmsDialog(Session& s, const Seams& seams, QWidget* parent)
    : CoreDialog(s, seams, parent, "AlarmsDialog") {
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Grid row 0 holds the captions, so alarm i stands in grid row i + 1.
    grid->addWidget(new QLabel("Name", this), 0, 1);
    grid->addWidget(new QLabel("Directory", this), 0, 2);
    for (int i = 0; i < 8; ++i) {
        auto* number = new QLabel(QString::number(i + 1), this);
        // The ids run in step with the index: alarm 1 has 501 and 401, alarm 8 has 508 and 408.
        // That leaves 509 and 409 for the debounce and format further down.
        auto* name = edit(std::to_string(501 + i), 16);
        auto* dir = Named(new QComboBox(this), QString::number(401 + i));
        number->setBuddy(name);
        grid->addWidget(number, i + 1, 0);
        grid->addWidget(name, i + 1, 1);
        grid->addWidget(dir, i + 1, 2);
        // The index is captured by value, because the accessor is called long after the loop has
        // ended. It returns the array element itself, so the pull writes straight into the form.
        text(name->objectName().toStdString(), name,
             [i](AlarmsForm& f) -> std::string& { return f.names[i]; });
        listChoice(dir->objectName().toStdString(), dir, AlarmsEditor::DirectoryItems(),
                   [i](AlarmsForm& f) -> int& { return f.dirs[i]; });
        // Whether a name can be typed depends on the form, so it is worked out again on every push
        // and not set once here.
        follow([this, name, i] { name->setEnabled(form.nameEnabled(i)); });
        help(
            {{name->objectName().toStdString(),
              QString("The name of alarm %1 (input %1), up to 16 characters. It can be typed while the alarm "
                      "is not disabled.")
                  .arg(i + 1)},
             {dir->objectName().toStdString(),
              QString(
                  "The directory alarm %1 calls out through, DIR A or DIR B; \"disabled\" turns the alarm "
                  "off.")
                  .arg(i + 1)}});
        // The action is empty because a new directory changes no other field. It is run for the
        // round through the form, so that the follow() above can enable or disable the name.
        // Changes made during a push are skipped, or a push could start another action.
        connect(dir, &QComboBox::currentIndexChanged, this, [this] {
            if (!pushing()) act([](AlarmsForm&) {});
        });
    }
    v->addLayout(grid);

    // A grid of its own, so that these columns do not have to match the widths of the alarm table.
    auto* settings = new QGridLayout;
    auto* formatLabel = new QLabel("Format", this);
    auto* format = Named(new QComboBox(this), "409");
    formatLabel->setBuddy(format);
    listChoice("409", format, AlarmsEditor::FormatItems(), [](AlarmsForm& f) -> int& { return f.format; });
    auto* debounceLabel = new QLabel("Debounce", this);
    auto* debounce = edit("509", 6);
    debounceLabel->setBuddy(debounce);
    auto* resolution = Named(new QComboBox(this), "410");
    text("509", debounce, &AlarmsForm::debounce);
    listChoice("410", resolution, AlarmsEditor::ResolutionItems(),
               [](AlarmsForm& f) -> int& { return f.resolution; });
    // The number is kept and judged against the new unit by the core, which gets the prompter for
    // its warning. By the limits in the help text, 2000 is good as minutes but too large as
    // seconds, where 1638 is the most; 0 is good as seconds but too small as minutes.
    connect(resolution, &QComboBox::currentIndexChanged, this, [this] {
        if (!pushing()) act([this](AlarmsForm& f) { core_.resolutionChanged(f, prompter()); });
    });
    help({{"409",
           "How all eight alarm inputs rest (Normally High or Normally Low), and whether their alarms "
           "latch."},
          {"509",
           "How long a change of the inputs must last before it counts: 0 to 1638 seconds, or 1 to 65535 "
           "minutes."},
          {"410",
           "Seconds or minutes for the debounce. Switching keeps the number; one out of range is corrected, "
           "with a warning."}});
    // The format list spans two columns, the width of the debounce field and its unit together.
    settings->addWidget(formatLabel, 0, 0);
    settings->addWidget(format, 0, 1, 1, 2);
    settings->addWidget(debounceLabel, 1, 0);
    settings->addWidget(debounce, 1, 1);
    settings->addWidget(resolution, 1, 2);
    v->addLayout(settings);
    auto* note = new QLabel(this);
    note->setObjectName("751");  // blanked when the dialog opens
    v->addWidget(note);

    // The bindings above must exist by now: one added later would miss the first push, and the
    // size is measured after that push.
    finishLayout(v);
}

// ---- SimoutDialog --------------------------------------------------------------------------

SimoutDialog::SimoutDialog(Session& s, const Seams& seams, QWidget* parent)
    : CoreDialog(s, seams, parent, "SimoutDialog") {
    // Eight rows, one for each output, with different controls by row: code fields for r below 5,
    // an interval where the core assigns one, and the hardware note from r = 4 on. Row 4 therefore
    // has both codes and the note.
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(new QLabel("Name", this), 0, 1);
    grid->addWidget(new QLabel("Format", this), 0, 2);
    grid->addWidget(new QLabel("ON Code", this), 0, 3);
    auto* offHeader = Named(new QLabel("OFF Code", this), "752");
    auto* intervalHeader = Named(new QLabel("Interval", this), "751");
    keepPlace(offHeader);
    keepPlace(intervalHeader);
    grid->addWidget(offHeader, 0, 4);
    // Spans columns 5 and 6, over the interval's number and its unit.
    grid->addWidget(intervalHeader, 0, 5, 1, 2);
    // The headers depend on the whole form and not on one row, so they are followed once, outside
    // the loop.
    follow([this, offHeader, intervalHeader] {
        offHeader->setVisible(SimoutEditor::OffHeaderShown(form));
        intervalHeader->setVisible(SimoutEditor::IntervalHeaderShown(form));
    });

    // r counts from 0 in the form and the core; the user sees r + 1, which is also the grid row
    // below the captions.
    for (int r = 0; r < 8; ++r) {
        const int line = r + 1;
        auto* number = new QLabel(QString::number(r + 1), this);
        grid->addWidget(number, line, 0);
        auto* name = edit(std::to_string(501 + r), 16);
        // Depends on the row alone, not on the form, so setting it once is enough.
        name->setEnabled(SimoutEditor::NameEditable(r));
        number->setBuddy(name);
        grid->addWidget(name, line, 1);
        text(name->objectName().toStdString(), name,
             [r](SimoutForm& f) -> std::string& { return f.names[r]; });

        auto* format = Named(new QComboBox(this), QString::number(401 + r));
        format->setEnabled(SimoutEditor::FormatEditable(r));
        grid->addWidget(format, line, 2);
        listChoice(format->objectName().toStdString(), format, SimoutEditor::FormatItems(),
                   [r](SimoutForm& f) -> int& { return f.formats[r]; });
        // The format decides which codes, interval and headers are shown. The empty action leads
        // to a push, and the follow() updates then rearrange the row.
        connect(format, &QComboBox::currentIndexChanged, this, [this] {
            if (!pushing()) act([](SimoutForm&) {});
        });
        // The help divides the outputs at r < 3 by itself, while the enabling above asks the core.
        // If the core's rule changes, these texts must change with it.
        help({{name->objectName().toStdString(),
               r < 3 ? QString("The name of output %1, up to 16 characters.").arg(r + 1)
                     : QString("This output's job is fixed; its name cannot be changed.")},
              {format->objectName().toStdString(),
               r < 3 ? QString("ON/OFF: the output stays as switched. TIMED: it switches off again after its "
                               "interval.")
                     : QString("Fixed by the output's job.")}});

        if (r < 5) {
            auto* on = edit(SimoutEditor::OnField(r), 7);
            auto* off = edit(SimoutEditor::OffField(r), 7);
            // The row's label is the buddy of the name field, so the codes need names of their own
            // for screen readers.
            on->setAccessibleName(QString("Output %1 ON Code").arg(r + 1));
            off->setAccessibleName(QString("Output %1 OFF Code").arg(r + 1));
            keepPlace(on);
            keepPlace(off);
            grid->addWidget(on, line, 3);
            grid->addWidget(off, line, 4);
            text(SimoutEditor::OnField(r), on, [r](SimoutForm& f) -> std::string& { return f.on[r]; });
            text(SimoutEditor::OffField(r), off, [r](SimoutForm& f) -> std::string& { return f.off[r]; });
            help(
                {{SimoutEditor::OnField(r),
                  r == 3
                      ? QString("The DTMF code that enables the modem for remote data transfer; it is also "
                                "the General settings' Enable Modem Code. Up to 7 characters: 0-9, *, #, A, "
                                "B, C and D.")
                      : QString("The DTMF code that switches this output on; an output without one is stored "
                                "as disabled. Up to 7 characters: 0-9, *, #, A, B, C and D.")},
                 {SimoutEditor::OffField(r),
                  "The DTMF code that switches this output off. Up to 7 characters: "
                  "0-9, *, #, A, B, C and D."}});
            // Changes visibility and nothing else: a hidden code field keeps its binding to the
            // form.
            follow([this, on, off, r] {
                on->setVisible(SimoutEditor::OnCodeShown(form, r));
                off->setVisible(SimoutEditor::OffCodeShown(form, r));
            });
        }
        // Translates the output's row into a slot of the form's interval arrays; a negative result
        // means that the output has no interval. Field ids and form access below use this slot,
        // while the core's questions about enabling and showing take the row r.
        const int index = SimoutEditor::IntervalIndex(r);
        if (index >= 0) {
            auto* interval = edit(SimoutEditor::IntervalField(index), 6);
            // The number and its unit are enabled separately, so one can be fixed while the other
            // is open to change.
            interval->setEnabled(SimoutEditor::IntervalEditable(r));
            interval->setAccessibleName(QString("Output %1 Interval").arg(r + 1));
            auto* resolution = Named(new QComboBox(this), QString::number(409 + index));
            resolution->setEnabled(SimoutEditor::ResolutionEditable(r));
            keepPlace(interval);
            keepPlace(resolution);
            grid->addWidget(interval, line, 5);
            grid->addWidget(resolution, line, 6);
            text(SimoutEditor::IntervalField(index), interval,
                 [index](SimoutForm& f) -> std::string& { return f.intervals[index]; });
            listChoice(resolution->objectName().toStdString(), resolution, SimoutEditor::ResolutionItems(),
                       [index](SimoutForm& f) -> int& { return f.resolutions[index]; });
            // Passes the slot along, so that the core checks the interval whose unit was changed
            // and leaves the others alone.
            connect(resolution, &QComboBox::currentIndexChanged, this, [this, index] {
                if (!pushing())
                    act([this, index](SimoutForm& f) { core_.resolutionChanged(f, index, prompter()); });
            });
            help({{SimoutEditor::IntervalField(index),
                   "How long this timed output stays on: 0 to 1638 seconds, or 1 to 65535 minutes."},
                  {resolution->objectName().toStdString(),
                   "Seconds or minutes for the interval. Switching keeps the number; one out of range is "
                   "corrected, with a warning."}});
            // One answer serves both controls, so a number never stands without its unit.
            follow([this, interval, resolution, r] {
                const bool shown = SimoutEditor::IntervalShown(form, r);
                interval->setVisible(shown);
                resolution->setVisible(shown);
            });
        }
        // Outputs 5 to 8. Column 7 lies to the right of the interval's unit, so the note stays
        // clear of controls that come and go.
        if (r >= 4) grid->addWidget(new QLabel("Hardware controlled", this), line, 7);
    }
    v->addLayout(grid);
    v->addSpacing(6);
    finishLayout(v);
}

// ---- SimGenDialog --------------------------------------------------------------------------

SimGenDialog::SimGenDialog(Session& s, const Seams& seams, QWidget* parent)
    : CoreDialog(s, seams, parent, "SimGenDialog") {
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds a captioned row and moves `row` on. It captures by reference, which holds because it is
    // called within this constructor alone.
    auto addRow = [&](const char* caption, QWidget* control) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(control);
        grid->addWidget(l, row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    };
    auto* site = edit("501", 16);
    addRow("Site Name", site);
    text("501", site, &SimGenForm::siteName);
    auto* rings = Named(new QComboBox(this), "401");
    addRow("Rings Before Answer", rings);
    // The form keeps the position in the list, not the number of rings; the same goes for the
    // minutes of the acknowledge time.
    listChoice("401", rings, RingItems(), [](SimGenForm& f) -> int& { return f.rings; });
    auto* ack = Named(new QComboBox(this), "421");
    addRow("Temporary Ack Time", ack);
    listChoice("421", ack, TempAckItems(), [](SimGenForm& f) -> int& { return f.tempAck; });
    auto* progress = Named(new QCheckBox("Enable Call Progress", this), "311");
    // The check box carries its own caption, so it goes around addRow() and has to advance `row`
    // itself.
    grid->addWidget(progress, row++, 1);
    check("311", progress, &SimGenForm::callProgress);
    // Ties caption, id and form member together, so the three code fields cannot get their
    // bindings crossed. The order of the entries is the order of the rows.
    struct Code {
        const char* caption;
        const char* id;
        std::string SimGenForm::*member;
    };
    for (const Code& c : {Code{"Access Code", "502", &SimGenForm::access},
                          Code{"Enable Modem Code", "503", &SimGenForm::modem},
                          Code{"Directory Control Code", "504", &SimGenForm::dirControl}}) {
        auto* e = edit(c.id, 7);
        addRow(c.caption, e);
        text(c.id, e, c.member);
    }
    // Starts with a blank because it is appended to finished sentences.
    const QString codes = " Up to 7 characters: 0-9, *, #, A, B, C and D; the three codes must differ.";
    help({{"501", "The name of this site, up to 16 characters."},
          {"401", "How many rings before the unit answers an incoming call: 1 to 9."},
          {"421",
           "How long a temporary acknowledge holds off the call-outs: OFF, 30, 60, 120 or 240 minutes."},
          {"311",
           "Call progress detection: the unit listens for the called party to pick up before it speaks."},
          {"502",
           "The DTMF code for remote programming. Empty, anyone can program the unit remotely." + codes},
          {"503", "The DTMF code that enables the modem for remote data transfer." + codes},
          {"504",
           "The DTMF code that switches directories from a telephone (the Shift Change Code of Advanced "
           "mode)." +
               codes}});
    v->addLayout(grid);
    finishLayout(v);
}

}  // namespace mt6
