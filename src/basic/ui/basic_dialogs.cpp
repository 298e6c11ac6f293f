/*
 * Builds the three Basic dialogs and ties their controls to the fields of a form. A constructor
 * copies the core's loaded form, creates the controls with their bindings, and then calls push()
 * to fill them and run the follow updates. Where one list affects other controls, its change
 * signal goes through act(), unless pushing() says the change came from the dialog itself. The
 * form finally goes to the core's close, which checks and stores it.
 */
#include "basic/ui/basic_dialogs.h"

#include "basic/shared_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace mt6 {

namespace {

QString latin1(const std::string& s) {
    // Takes one byte as one character, and stops at the first zero byte.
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

template <typename Form>
void BasicDialog<Form>::listChoice(std::string field, QComboBox* list, const std::vector<std::string>& items,
                                   Access value) {
    // Adding the first item moves the current index from -1 to 0 and emits a change signal.
    // Callers connect their own handlers after this call, so those handlers miss it.
    for (const auto& s : items) list->addItem(latin1(s));
    this->bind(
        std::move(field), list,
        [this, list, value] {
            // Without the blocker, filling the list from the form would emit currentIndexChanged
            // as if the user had chosen an item. The blocker ends with the lambda, so later
            // choices are signalled again.
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(value(this->form));
        },
        [this, list, value] { value(this->form) = list->currentIndex(); });
}

// Makes an unbound line edit whose object name is its control id. The caller still has to place it
// in a layout and bind it with text(), or its contents never reach the form. A maxLength of 7
// gives a field as wide as seven letters N plus 14 pixels.
template <typename Form>
QLineEdit* BasicDialog<Form>::edit(const std::string& id, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromStdString(id));
    e->setMaxLength(maxLength);
    // As wide as its longest text, so that the rows of codes and times stay compact.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(maxLength, 'N')) + 14);
    return e;
}

// ---- AlarmsDialog --------------------------------------------------------------------------

AlarmsDialog::AlarmsDialog(Session& s, const Seams& seams, QWidget* parent)
    : BasicDialog<AlarmsForm>(seams, parent), session_(s), core_(s.db) {
    // The controls work on this copy, not on the form the core holds.
    form = core_.shown();
    setObjectName("AlarmsDialog");
    setWindowTitle(AlarmsEditor::kTitle);
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Name", this), 0, 1);
    grid->addWidget(new QLabel("Directory", this), 0, 2);
    // Grid row 0 holds the headings, so entry i sits in row i + 1. The ids run along with it:
    // entry 0 has name 501 and list 401, entry 7 has 508 and 408.
    for (int i = 0; i < 8; ++i) {
        auto* number = new QLabel(QString::number(i + 1), this);
        auto* name = edit(std::to_string(501 + i), 16);
        auto* dir = new QComboBox(this);
        dir->setObjectName(QString::number(401 + i));
        number->setBuddy(name);
        grid->addWidget(number, i + 1, 0);
        grid->addWidget(name, i + 1, 1);
        grid->addWidget(dir, i + 1, 2);
        text(name->objectName().toStdString(), name,
             [i](AlarmsForm& f) -> std::string& { return f.names[i]; });
        listChoice(dir->objectName().toStdString(), dir, AlarmsEditor::DirectoryItems(),
                   [i](AlarmsForm& f) -> int& { return f.dirs[i]; });
        // The lambda outlives the loop turn, so it takes the name pointer and i by value.
        follow([this, name, i] { name->setEnabled(form.nameEnabled(i)); });
        // The action itself is empty; act() is called for the refresh, so that the update above
        // can enable or disable the name to suit the new directory.
        connect(dir, &QComboBox::currentIndexChanged, this, [this] {
            if (!pushing()) act([](AlarmsForm&) {});
        });
    }
    v->addLayout(grid);

    auto* settings = new QGridLayout;
    auto* formatLabel = new QLabel("Format", this);
    auto* format = new QComboBox(this);
    format->setObjectName("409");
    formatLabel->setBuddy(format);
    listChoice("409", format, AlarmsEditor::FormatItems(), [](AlarmsForm& f) -> int& { return f.format; });
    auto* debounceLabel = new QLabel("Debounce", this);
    auto* debounce = edit("509", 6);
    debounceLabel->setBuddy(debounce);
    auto* resolution = new QComboBox(this);
    resolution->setObjectName("410");
    text("509", debounce, &AlarmsForm::debounce);
    listChoice("410", resolution, AlarmsEditor::ResolutionItems(),
               [](AlarmsForm& f) -> int& { return f.resolution; });
    // The core gets the form and the prompter, because a new unit affects the debounce text. The
    // pushing() test keeps a refresh of the list from being taken for a user's change of unit.
    connect(resolution, &QComboBox::currentIndexChanged, this, [this] {
        if (!pushing()) act([this](AlarmsForm& f) { core_.resolutionChanged(f, prompter()); });
    });
    settings->addWidget(formatLabel, 0, 0);
    settings->addWidget(format, 0, 1, 1, 2);
    settings->addWidget(debounceLabel, 1, 0);
    settings->addWidget(debounce, 1, 1);
    settings->addWidget(resolution, 1, 2);
    v->addLayout(settings);
    auto* note = new QLabel(this);
    note->setObjectName("751");  // blanked when the dialog opens
    v->addWidget(note);

    addOkCancel(v);
    // Has to come after the last binding, since it is what first fills the controls and applies
    // the enabling rules.
    push();
    setFixedSize(sizeHint());
}

// ---- SimoutDialog --------------------------------------------------------------------------

SimoutDialog::SimoutDialog(Session& s, const Seams& seams, QWidget* parent)
    : BasicDialog<SimoutForm>(seams, parent), session_(s), core_(s) {
    // This core was built from the session, not just its database, because its constructor also
    // marks the output points. That has happened by the time the form is copied.
    form = core_.shown();
    setObjectName("SimoutDialog");
    setWindowTitle(SimoutEditor::kTitle);
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(new QLabel("Name", this), 0, 1);
    grid->addWidget(new QLabel("Format", this), 0, 2);
    grid->addWidget(new QLabel("ON Code", this), 0, 3);
    auto* offHeader = new QLabel("OFF Code", this);
    offHeader->setObjectName("752");
    auto* intervalHeader = new QLabel("Interval", this);
    intervalHeader->setObjectName("751");
    // Both headings can vanish with the formats, and their columns should not move when they do.
    keepPlace(offHeader);
    keepPlace(intervalHeader);
    grid->addWidget(offHeader, 0, 4);
    grid->addWidget(intervalHeader, 0, 5, 1, 2);
    // Both headings depend on several rows at once, so one update outside the row loop serves
    // them.
    follow([this, offHeader, intervalHeader] {
        offHeader->setVisible(SimoutEditor::OffHeaderShown(form));
        intervalHeader->setVisible(SimoutEditor::IntervalHeaderShown(form));
    });

    for (int r = 0; r < 8; ++r) {
        const int line = r + 1;
        auto* number = new QLabel(QString::number(r + 1), this);
        grid->addWidget(number, line, 0);
        auto* name = edit(std::to_string(501 + r), 16);
        // Names of the fixed rows are disabled but bound like the others, so they still show the
        // text Load put in the form.
        name->setEnabled(SimoutEditor::NameEditable(r));
        number->setBuddy(name);
        grid->addWidget(name, line, 1);
        text(name->objectName().toStdString(), name,
             [r](SimoutForm& f) -> std::string& { return f.names[r]; });

        auto* format = new QComboBox(this);
        format->setObjectName(QString::number(401 + r));
        // Only the first three rows let the user choose; the others display the format set by
        // Load.
        format->setEnabled(SimoutEditor::FormatEditable(r));
        grid->addWidget(format, line, 2);
        listChoice(format->objectName().toStdString(), format, SimoutEditor::FormatItems(),
                   [r](SimoutForm& f) -> int& { return f.formats[r]; });
        // A new format decides whether the row shows an OFF code or an interval, and may change
        // the headings. The empty action is there to have the follow updates run again.
        connect(format, &QComboBox::currentIndexChanged, this, [this] {
            if (!pushing()) act([](SimoutForm&) {});
        });

        // The form has codes for five rows only. Row 4 gets its two fields as well, but
        // OnCodeShown and OffCodeShown are both false for it, so they stay hidden.
        if (r < 5) {
            auto* on = edit(SimoutEditor::OnField(r), 7);
            auto* off = edit(SimoutEditor::OffField(r), 7);
            keepPlace(on);
            keepPlace(off);
            grid->addWidget(on, line, 3);
            grid->addWidget(off, line, 4);
            text(SimoutEditor::OnField(r), on, [r](SimoutForm& f) -> std::string& { return f.on[r]; });
            text(SimoutEditor::OffField(r), off, [r](SimoutForm& f) -> std::string& { return f.off[r]; });
            follow([this, on, off, r] {
                on->setVisible(SimoutEditor::OnCodeShown(form, r));
                off->setVisible(SimoutEditor::OffCodeShown(form, r));
            });
        }
        // The row number and the interval index differ at the end: row 7 has index 5, which gives
        // field 524 and list 414. Rows 5 and 6 get -1 and no interval controls.
        const int index = SimoutEditor::IntervalIndex(r);
        if (index >= 0) {
            auto* interval = edit(SimoutEditor::IntervalField(index), 6);
            interval->setEnabled(SimoutEditor::IntervalEditable(r));
            auto* resolution = new QComboBox(this);
            resolution->setObjectName(QString::number(409 + index));
            resolution->setEnabled(SimoutEditor::ResolutionEditable(r));
            keepPlace(interval);
            keepPlace(resolution);
            grid->addWidget(interval, line, 5);
            grid->addWidget(resolution, line, 6);
            text(SimoutEditor::IntervalField(index), interval,
                 [index](SimoutForm& f) -> std::string& { return f.intervals[index]; });
            listChoice(resolution->objectName().toStdString(), resolution, SimoutEditor::ResolutionItems(),
                       [index](SimoutForm& f) -> int& { return f.resolutions[index]; });
            // Captures index, not r, because the resolutions and intervals are stored by interval
            // index. The conversion must touch only the time belonging to this list.
            connect(resolution, &QComboBox::currentIndexChanged, this, [this, index] {
                if (!pushing())
                    act([this, index](SimoutForm& f) { core_.resolutionChanged(f, index, prompter()); });
            });
            // Here r is the right key, since visibility depends on the row's format. Time and unit
            // are shown or hidden together.
            follow([this, interval, resolution, r] {
                const bool shown = SimoutEditor::IntervalShown(form, r);
                interval->setVisible(shown);
                resolution->setVisible(shown);
            });
        }
        if (r >= 4) grid->addWidget(new QLabel("Hardware controlled", this), line, 7);
    }
    v->addLayout(grid);
    v->addSpacing(6);
    addOkCancel(v);
    push();
    // The size is fixed after the first push, when some controls are already hidden. The ones
    // passed to keepPlace still count towards the hint, so there is room for them when a format
    // changes.
    setFixedSize(sizeHint());
}

// ---- SimGenDialog --------------------------------------------------------------------------

SimGenDialog::SimGenDialog(Session& s, const Seams& seams, QWidget* parent)
    : BasicDialog<SimGenForm>(seams, parent), session_(s), core_(s.db) {
    // No control here depends on another, so this dialog needs neither follow updates nor change
    // handlers. The comparisons between codes wait until close.
    form = core_.shown();
    setObjectName("SimGenDialog");
    setWindowTitle(SimGenEditor::kTitle);
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // Captures row by reference, so consecutive calls fill consecutive grid lines. It is used only
    // while the constructor runs.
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
    auto* rings = new QComboBox(this);
    rings->setObjectName("401");
    addRow("Rings Before Answer", rings);
    // An index of -1 in the form leaves this list with no item selected.
    listChoice("401", rings, RingItems(), [](SimGenForm& f) -> int& { return f.rings; });
    auto* ack = new QComboBox(this);
    ack->setObjectName("421");
    addRow("Temporary Ack Time", ack);
    listChoice("421", ack, TempAckItems(), [](SimGenForm& f) -> int& { return f.tempAck; });
    auto* progress = new QCheckBox("Enable Call Progress", this);
    progress->setObjectName("311");
    // The check box carries its own caption, so it bypasses addRow and must advance row itself.
    grid->addWidget(progress, row++, 1);
    check("311", progress, &SimGenForm::callProgress);
    struct Code {
        const char* caption;
        const char* id;
        // A pointer to member lets one loop bind three different fields of the form.
        std::string SimGenForm::*member;
    };
    for (const Code& c : {Code{"Access Code", "502", &SimGenForm::access},
                          Code{"Enable Modem Code", "503", &SimGenForm::modem},
                          Code{"Directory Control Code", "504", &SimGenForm::dirControl}}) {
        auto* e = edit(c.id, 7);
        addRow(c.caption, e);
        text(c.id, e, c.member);
    }
    v->addLayout(grid);
    addOkCancel(v);
    push();
    setFixedSize(sizeHint());
}

}  // namespace mt6
