/*
 * Builds the dialog for one directory line and keeps its widgets in step with `form`, while
 * DirDialogCore decides what is allowed. A user action runs in a fixed order: pull() brings the
 * typed text into the form, the core changes the form, push() returns it to the fields where
 * values may have changed, then showRows() and focusCurrent() bring the rows and the focus into
 * line with it. The event filter turns Tab, Enter and focus changes into the same row selection
 * that the numbered buttons use.
 */
#include "editors/directories/ui/dir_dialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/ui/named.h"

namespace mt6 {

namespace {

constexpr const char* kValueHelp =
    "The value of this row's command: for DIAL the number, up to 40 characters of 0-9, *, # and ! for a "
    "pause; for DTMF the digits to send, 0-9, *, #, A, B, C and D; for WAIT the time, 0 to 254. The other "
    "commands "
    "take no value. Tab and Enter move to the next row.";
constexpr const char* kSelectHelp = "Makes this row the current one: the command buttons insert at it.";
constexpr const char* kInsertNote = " With 12 commands on the line, it asks before the last one is dropped.";

}  // namespace

DirDialog::DirDialog(EditLine& line, int directory, int lineIndex, Session& s, const Seams& seams,
                     QWidget* parent)
    : FormDialog(seams, parent),
      session_(s),
      core_(line, directory, lineIndex, s.db.gen.callProgress != 0, s) {
    setObjectName("ACTIONS");
    setWindowTitle(QString::fromStdString(core_.caption()));
    form = core_.load();

    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    outer->addLayout(body);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    body->addLayout(grid);

    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    // Rows in reading order: button, name, marker, value; Tab is handled per row below.
    for (int r = 0; r < kDirRows; ++r) {
        const std::size_t i = std::size_t(r);
        selects_[i] = new QPushButton(QString::number(r + 1), this);
        selects_[i]->setCheckable(true);
        // Qt makes push buttons in a dialog auto-default, which would let Enter press them.
        selects_[i]->setAutoDefault(false);
        selects_[i]->setFixedWidth(32);
        selects_[i]->setObjectName(QString::fromStdString(DirDialogCore::selectField(r)));
        names_[i] = new QLabel(this);
        names_[i]->setObjectName(QString::fromStdString(DirDialogCore::nameField(r)));
        names_[i]->setMinimumWidth(110);
        markers_[i] = new QLabel("->", this);
        markers_[i]->setObjectName(QString::fromStdString(DirDialogCore::markerField(r)));
        values_[i] = new QLineEdit(this);
        values_[i]->setAccessibleName(QString("Value of row %1").arg(r + 1));
        values_[i]->setMinimumWidth(330);
        values_[i]->setFont(fixed);
        // Both widgets are watched because a row without a value is reached by Tab through its
        // select button.
        values_[i]->installEventFilter(this);
        selects_[i]->installEventFilter(this);
        grid->addWidget(selects_[i], r, 0);
        grid->addWidget(names_[i], r, 1);
        grid->addWidget(markers_[i], r, 2);
        grid->addWidget(values_[i], r, 3);
        // r is captured by value, as the loop variable is gone when a click arrives.
        connect(selects_[i], &QPushButton::clicked, this, [this, r] {
            pull();
            selectRow(r);
        });
        label(DirDialogCore::nameField(r), names_[i],
              [i](DirDialogForm& f) -> std::string& { return f.names[i]; });
        text(DirDialogCore::valueField(r), values_[i],
             [i](DirDialogForm& f) -> std::string& { return f.values[i]; });
        help({{DirDialogCore::valueField(r), kValueHelp}});
        selects_[i]->setWhatsThis(kSelectHelp);
    }

    auto* buttons = new QVBoxLayout;
    body->addLayout(buttons);
    struct Cmd {
        // The letter after '&' is the Alt shortcut. Those below are all different (D, A, L, N, S,
        // W, F, E, V), and a new button needs one of its own.
        const char* text;
        const char* id;
        // 0 marks Delete, which goes to remove() instead of command() and gets no note about
        // inserting.
        char letter;
        const char* help;
    };
    for (
        const Cmd& c :
        {Cmd{"&Dial", "701", 'P',
             "Inserts DIAL, which calls the number in its value (0000 at first). It must be the line's first "
             "command and be followed by an action."},
         Cmd{"&Auto Ack", "702", 'X',
             "Inserts AUTO ACK. It must be the first and only command of its line; the lines after it are "
             "cleared."},
         Cmd{"A&Lert", "703", 'N', "Inserts ALERT at the current row; it cannot be the first command."},
         Cmd{"A&Nswer", "704", 'M',
             "Inserts ANSWER, which waits for the called party to respond before the line goes on. It comes "
             "after a DIAL, never first. Call Progress (General settings) already waits for the called party "
             "to pick up: ANSWER directly after the DIAL then asks for a response twice, so use one of the "
             "two, or put another command between them."},
         Cmd{"&Signal", "705", 'S', "Inserts SIGNAL at the current row; it cannot be the first command."},
         Cmd{"&Wait", "706", 'W',
             "Inserts WAIT, a pause of the time in its value (000 at first). When WAIT is the first command "
             "no other may follow it, and it cannot come before a DIAL."},
         Cmd{"DTM&F", "707", 'Q',
             "Inserts DTMF, which sends the digits in its value (0000 at first); it cannot be the first "
             "command."},
         Cmd{"D&Elete", "708", 0,
             "Removes the command on the current row. On row 1 it asks first, then clears the whole line."},
         Cmd{"&Voice", "709", 'V',
             "Inserts VOICE, which speaks the alarm's message; it cannot be the first command."}}) {
        auto* b = Named(new QPushButton(c.text, this), c.id);
        b->setWhatsThis(c.letter ? QString(c.help) + kInsertNote : QString(c.help));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        // Delete is listed under 0, so commandButton(0) finds it.
        commands_.push_back({c.letter, b});
        // A copy, because c refers to an element of the braced list, which ends with the loop,
        // long before a click.
        const char letter = c.letter;
        connect(b, &QPushButton::clicked, this, [this, letter] {
            pull();
            if (letter)
                core_.command(form, letter, prompter());
            else
                core_.remove(form, prompter());
            // Runs whether the core accepted or refused the command, so the widgets match the form
            // in both cases.
            push();
            showRows();
            // Comes after showRows(), as focusCurrent() looks at whether the value field is
            // visible and enabled.
            focusCurrent();
        });
    }
    buttons->addStretch();
    addOkCancel(outer);
    // Enter closes only from OK itself; elsewhere it moves between rows.
    okButton()->setDefault(false);
    okButton()->setAutoDefault(true);

    // The focus is not set yet: until the dialog is shown, isVisible() is false for its fields and
    // the select button would be chosen each time.
    push();
    showRows();
}

void DirDialog::showEvent(QShowEvent* e) {
    FormDialog::showEvent(e);
    // The rows count as visible by now, so a current row with a value gets the focus in its field.
    focusCurrent();
}

// Gives null for a letter that has no button.
QPushButton* DirDialog::commandButton(char letter) const {
    for (const auto& [l, b] : commands_)
        if (l == letter) return b;
    return nullptr;
}

void DirDialog::showRows() {
    // With two commands `empty` is 2: rows 0 and 1 show everything, row 2 only its button and
    // marker, and rows 3 to 11 are hidden. With twelve commands it is 12 and no row is hidden.
    const int empty = DirDialogCore::firstEmpty(form);
    for (int r = 0; r < kDirRows; ++r) {
        const std::size_t i = std::size_t(r);
        const bool shown = r <= empty;
        const bool used = r < empty;
        selects_[i]->setVisible(shown);
        // Also undoes the toggle Qt makes on a click, so a button whose row did not become current
        // does not stay pressed.
        selects_[i]->setChecked(r == form.current);
        names_[i]->setVisible(used);
        markers_[i]->setVisible(shown);
        markers_[i]->setText(r == form.current ? "->" : "");
        values_[i]->setVisible(used);
        const int length = DirDialogCore::valueLength(form, r);
        values_[i]->setEnabled(length > 0);
        // A disabled field gets the full 40 instead of 0, because QLineEdit cuts its text to the
        // limit. A WAIT row gets 3.
        values_[i]->setMaxLength(length > 0 ? length : kDirValueChars);
    }
}

void DirDialog::focusCurrent() {
    // form.current indexes the widget arrays directly, so it has to stay within 0 to 11.
    const std::size_t i = std::size_t(form.current);
    // setFocus() delivers FocusIn before it returns; the flag tells eventFilter() that the dialog
    // moved the focus and not the user.
    moving_ = true;
    if (values_[i]->isVisible() && values_[i]->isEnabled()) {
        values_[i]->setFocus(Qt::OtherFocusReason);
        // With the text selected, typing replaces a starting value such as 0000.
        values_[i]->selectAll();
    } else {
        selects_[i]->setFocus(Qt::OtherFocusReason);
    }
    moving_ = false;
}

void DirDialog::selectRow(int row) {
    // The result is not needed: the rows are redrawn from form.current in either case, which
    // brings marker and focus back if the row was refused.
    DirDialogCore::selectRow(form, row);
    showRows();
    focusCurrent();
}

bool DirDialog::eventFilter(QObject* watched, QEvent* e) {
    // Tab and Shift+Tab go a row at a time, down and up the rows as they stand, the select
    // button of a row without a value included; past the rows on to the command buttons.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Shift+Tab can arrive as its own key, Backtab, or as Tab with the Shift modifier, so both
        // are accepted.
        const bool back =
            k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && k->modifiers() & Qt::ShiftModifier);
        int at = -1;  // the row the focus is on
        for (int r = 0; r < kDirRows; ++r)
            if (watched == values_[std::size_t(r)] || watched == selects_[std::size_t(r)]) at = r;
        // Tab with any modifier is left out, so Ctrl+Tab keeps its usual meaning.
        const bool forward = k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier;
        if (at >= 0 && (back || forward)) {
            pull();
            const int to = back ? at - 1 : at + 1;
            // Only the lower end is tested here. Tab on the last row asks for row 12, so
            // DirDialogCore::selectRow() has to refuse rows past the end. Returning true keeps Qt
            // from moving the focus a second time.
            if (to >= 0 && DirDialogCore::selectRow(form, to)) {
                showRows();
                focusCurrent();
                return true;
            }
            // No row to go to, for example Shift+Tab on row 0, where `to` is -1: the key is passed
            // on for the normal focus order.
            return FormDialog::eventFilter(watched, e);
        }
    }
    // Set for value fields only, so Enter on a select button is not handled below.
    int row = -1;
    for (int r = 0; r < kDirRows; ++r)
        if (watched == values_[std::size_t(r)]) row = r;
    if (row >= 0) {
        if (e->type() == QEvent::FocusIn && !moving_ && row != form.current) {
            // Focus entering a value field selects its row, when that row may be selected.
            pull();
            // Queued because selectRow() sets the focus itself, which should wait until Qt has
            // finished delivering this focus change.
            QMetaObject::invokeMethod(
                this, [this, row] { selectRow(row); }, Qt::QueuedConnection);
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Key_Return is the main key and Key_Enter the one on the keypad.
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            if (enter) {
                pull();
                if (DirDialogCore::nextRow(form, enter)) {
                    showRows();
                    focusCurrent();
                    return true;
                }
                if (enter) return true;  // never OK from a value field
            }
        }
    }
    return FormDialog::eventFilter(watched, e);
}

}  // namespace mt6
