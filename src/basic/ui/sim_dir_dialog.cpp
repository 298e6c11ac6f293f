/*
 * Shows the two call-out directories side by side, with their numbers, codes and cycle timers, and
 * asks for a single phone number in a small dialog of its own. The numbers live in the core and
 * are read again whenever the list is pushed; the form holds the selected rows and the texts of
 * the codes and timers. A button runs a core operation through act(), then showSide() brings
 * visibility, fill text and row numbers up to date. The index d is 0 for directory A and 1 for B
 * throughout.
 */
#include "basic/ui/sim_dir_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "editors/directories/ui/dir_win.h"
#include "widgets/ui/named.h"
#include "widgets/ui/run_dialog.h"

namespace mt6 {

namespace {

QString latin1(const std::string& s) {
    return QString::fromLatin1(s.c_str());
}

// Takes the parent as an argument, since the fields of a directory belong to its group box. The
// width allows one character more than the limit: a field for 7 is measured with eight letters.
QLineEdit* codeEdit(QWidget* parent, const std::string& id, int maxLength) {
    auto* e = Named(new QLineEdit(parent), QString::fromStdString(id));
    e->setMaxLength(maxLength);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(maxLength + 1, 'N')) + 14);
    return e;
}

}  // namespace

// ---- PhoneNumberDialog ---------------------------------------------------------------------

PhoneNumberDialog::PhoneNumberDialog(Session& s, const Seams& seams, std::string shown, QWidget* parent,
                                     PhoneNumberCore::RoomCheck room)
    : FormDialog<PhoneForm>(seams, parent), core_(s, std::move(shown), std::move(room)) {
    // The form is filled before the field is bound, so that the push below shows the number the
    // caller handed in.
    form = core_.load();
    setObjectName("PhoneNumberDialog");
    setWindowTitle(PhoneNumberCore::kTitle);
    auto* v = new QVBoxLayout(this);
    auto* e = codeEdit(this, PhoneNumberCore::kEdit, kPhoneEditChars);
    // Replaces the width set by codeEdit(): about 30 digits are in view, and a longer number
    // scrolls.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(30, '5')));
    auto* l = new QLabel("&Phone Number", this);
    l->setBuddy(e);
    v->addWidget(l);
    v->addWidget(e);
    text(PhoneNumberCore::kEdit, e, &PhoneForm::text);
    help({{PhoneNumberCore::kEdit,
           "The phone number, up to 39 characters: 0-9, *, #, A, B, C, D and ! for a pause; blanks and "
           "hyphens are dropped. Numbers beginning with a service code such as 911, and numbers of 3 "
           "digits, are refused; one that does not fit in the directory is refused here, so it can be "
           "shortened."}});
    auto* buttons = new QHBoxLayout;
    v->addLayout(buttons);
    addOkCancel(buttons);
    push();
    // Has to follow the push, as setting the text drops a selection. Typing now replaces the old
    // number at once.
    e->selectAll();
}

// ---- SimDirDialog --------------------------------------------------------------------------

SimDirDialog::SimDirDialog(EditorHost& host, QWidget* parent)
    : FormDialog<SimDirForm>(host.seams(), parent), host_(host), core_(host.session()) {
    form = core_.load();
    setObjectName("SimDirDialog");
    setWindowTitle(SimDirEditor::kTitle);
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    for (int d = 0; d < 2; ++d) {
        auto* box = new QGroupBox(QString("Directory ") + QChar('A' + d), this);
        h->addWidget(box);
        build(d, box);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    v->addLayout(buttons);
    addOkCancel(buttons);
    // Fills the lists through their bindings. showSide() comes after it, because numbering the
    // rows measures rows that must already be there.
    push();
    for (int d = 0; d < 2; ++d) showSide(d);
}

// Creates and binds the controls of one directory. The handlers capture the index d and not the
// local reference `s`, so they look up the side when they run.
void SimDirDialog::build(int d, QWidget* box) {
    Side& s = dirs_[std::size_t(d)];
    auto* g = new QGridLayout(box);
    // The labels have no layout: numberRows() puts each beside the row it numbers.
    s.numbers = new QWidget(box);
    // Wide enough for two digits, as a directory holds up to 20 numbers.
    s.numbers->setFixedWidth(fontMetrics().horizontalAdvance("20") + 6);
    for (int r = 0; r < 7; ++r) {
        s.rows[std::size_t(r)] = new QLabel(s.numbers);
        // The ids run from 751 to 757 for directory A and from 758 to 764 for B; the fill labels
        // follow with 765 and 766.
        s.rows[std::size_t(r)]->setObjectName(QString::number((d ? 758 : 751) + r));
        s.rows[std::size_t(r)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    s.list = new QListWidget(box);
    s.list->setObjectName(QString::fromStdString(SimDirEditor::listField(d)));
    s.list->setAccessibleName(d ? "Directory B numbers" : "Directory A numbers");
    s.list->setUniformItemSizes(true);
    // Scrolling goes by whole rows, which keeps a full row at the top for numberRows() to start
    // from.
    s.list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    s.list->setMinimumWidth(s.list->fontMetrics().horizontalAdvance(QString(22, '5')));
    s.list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    s.list->addItem("empty");  // a row to measure: the list shows exactly seven
    // An empty list reports -1 as its row height, hence the row added above. It is cleared again
    // here, and the real rows arrive with the first push.
    s.list->setFixedHeight(s.list->sizeHintForRow(0) * 7 + 2 * s.list->frameWidth());
    s.list->clear();
    s.numbers->setFixedHeight(s.list->height());
    // The notices are read once, while the dialog is built; showSide() later shows them in place
    // of the list when the directory is an advanced one.
    s.notice1 = new QLabel(box);
    s.notice2 = new QLabel(box);
    s.notice1->setText(latin1(core_.notices(d)[0]));
    s.notice2->setText(latin1(core_.notices(d)[1]));
    s.fill = new QLabel(box);
    s.fill->setObjectName(QString::number(765 + d));
    g->addWidget(s.numbers, 0, 0, Qt::AlignTop);
    g->addWidget(s.list, 0, 1, 1, 2);
    g->addWidget(s.notice1, 1, 1, 1, 2);
    g->addWidget(s.notice2, 2, 1, 1, 2);
    g->addWidget(s.fill, 3, 1, 1, 2);

    auto* ack = codeEdit(box, SimDirEditor::ackField(d), 7);
    auto* intc = codeEdit(box, SimDirEditor::interrogateField(d), 7);
    auto* cycle = codeEdit(box, SimDirEditor::cycleField(d), 3);
    const std::array<const char*, 4> names =
        d ? std::array<const char*, 4>{"I&nsert", "De&lete", "Edi&t", "Ad&vanced"}
          : std::array<const char*, 4>{"&Insert", "&Delete", "&Edit", "&Advanced"};
    auto* bl = new QHBoxLayout;
    s.insert = new QPushButton(names[0], box);
    s.remove = new QPushButton(names[1], box);
    s.edit = new QPushButton(names[2], box);
    auto* adv = new QPushButton(names[3], box);
    s.insert->setObjectName(QString::number(d ? 704 : 701));
    s.remove->setObjectName(QString::number(d ? 705 : 702));
    s.edit->setObjectName(QString::number(d ? 706 : 703));
    adv->setObjectName(QString::number(d ? 722 : 721));
    // Enter must not press one of these just because it has the focus.
    for (auto* b : {s.insert, s.remove, s.edit, adv}) {
        b->setAutoDefault(false);
        bl->addWidget(b);
    }
    g->addLayout(bl, 4, 0, 1, 3);
    auto* la = new QLabel("Acknowledge Code", box);
    auto* li = new QLabel("Interrogate Code", box);
    auto* lc = new QLabel("Cycle Timer", box);
    la->setBuddy(ack);
    li->setBuddy(intc);
    lc->setBuddy(cycle);
    g->addWidget(la, 5, 0, 1, 2);
    g->addWidget(ack, 5, 2);
    g->addWidget(li, 6, 0, 1, 2);
    g->addWidget(intc, 6, 2);
    g->addWidget(lc, 7, 0, 1, 2);
    auto* ch = new QHBoxLayout;
    ch->addWidget(cycle);
    ch->addWidget(new QLabel("Minutes", box));
    g->addLayout(ch, 7, 2);

    const auto i = std::size_t(d);
    text(ackField(d), ack, [i](SimDirForm& f) -> std::string& { return f.ack[i]; });
    text(interrogateField(d), intc, [i](SimDirForm& f) -> std::string& { return f.interrogate[i]; });
    text(SimDirEditor::cycleField(d), cycle, [i](SimDirForm& f) -> std::string& { return f.cycle[i]; });
    // The push rebuilds the whole list from the core and then restores the selection, in that
    // order, because clear() loses the current row. The pull turns "no row" (-1) into 0, so the
    // form does not receive a negative row from here.
    bind(
        SimDirEditor::listField(d), s.list,
        [this, d, i] {
            Side& side = dirs_[i];
            side.list->clear();
            for (const auto& r : core_.rows(d)) side.list->addItem(latin1(r));
            side.list->setCurrentRow(form.selected[i]);
        },
        [this, i] { form.selected[i] = std::max(0, dirs_[i].list->currentRow()); });

    connect(s.insert, &QPushButton::clicked, this, [this, d] { insert(d); });
    connect(s.remove, &QPushButton::clicked, this, [this, d] { remove(d); });
    connect(s.edit, &QPushButton::clicked, this, [this, d] { edit(d); });
    connect(adv, &QPushButton::clicked, this, [this, d] { advanced(d); });
    connect(s.list, &QListWidget::itemDoubleClicked, this, [this, d] { edit(d); });
    const QString codes = " Up to 7 characters: 0-9, *, #, A, B, C and D.";
    help({{ackField(d),
           QString("The DTMF code that acknowledges the alarms of directory %1 (group %2) and stops "
                   "its calls. OK asks when the directory has numbers but no code.")
                   .arg(QChar('A' + d))
                   .arg(d + 1) +
               codes},
          {interrogateField(d),
           QString("The DTMF code that asks the unit for the status of directory %1 (group %2).")
                   .arg(QChar('A' + d))
                   .arg(d + 1) +
               codes},
          {SimDirEditor::cycleField(d), "Minutes between the call-out cycles of this directory: 1 to 255."},
          {SimDirEditor::listField(d),
           "The numbers this directory calls, in turn; up to 20. A double click edits a number."}});
    s.insert->setWhatsThis(
        "Inserts a new number above the selected row. A full directory asks before its last "
        "number is dropped.");
    s.remove->setWhatsThis("Removes the selected number.");
    s.edit->setWhatsThis("Changes the selected number; on the \"empty\" row it adds one.");
    adv->setWhatsThis(
        "Opens this directory in the Advanced directory editor, for commands other than numbers.");
    // Scrolling moves the rows but not the labels beside them, so the labels are numbered again on
    // each change.
    connect(s.list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, d] { numberRows(d); });
}

std::string SimDirDialog::ackField(int d) {
    return SimDirEditor::ackField(d);
}

std::string SimDirDialog::interrogateField(int d) {
    return SimDirEditor::interrogateField(d);
}

// Sets text and place of the seven labels from what the list has in view. Scrolled down by three
// rows, the top row is 3 and the labels read 4 to 10. There are seven numbers even when the
// directory holds fewer.
void SimDirDialog::numberRows(int d) {
    Side& s = dirs_[std::size_t(d)];
    // The rows in view, measured from the list itself, so that each number stands by its row.
    const int pitch = std::max(1, s.list->sizeHintForRow(0));
    // A point just inside the viewport finds the top row. In an empty list there is none, and the
    // numbering starts at 1 from the viewport's top.
    const QModelIndex top = s.list->indexAt(QPoint(1, 1));
    const int first = top.isValid() ? top.row() : 0;
    const QPoint rowTop(0, top.isValid() ? s.list->visualRect(top).top() : 0);
    // The list's viewport and the label column have different origins, the frame among other
    // things, so the position is carried over through global coordinates.
    const int y0 = s.numbers->mapFromGlobal(s.list->viewport()->mapToGlobal(rowTop)).y();
    for (int r = 0; r < 7; ++r) {
        QLabel* l = s.rows[std::size_t(r)];
        l->setText(QString::number(first + r + 1));
        l->setGeometry(0, y0 + r * pitch, s.numbers->width() - 2, pitch);
    }
}

// The numbering done in the constructor is provisional: the layout had not yet placed the widgets
// it measures.
void SimDirDialog::showEvent(QShowEvent* e) {
    FormDialog<SimDirForm>::showEvent(e);
    for (int d = 0; d < 2; ++d) numberRows(d);
}

// The base class goes first, then the labels are aligned again with the list's new position.
void SimDirDialog::resizeEvent(QResizeEvent* e) {
    FormDialog<SimDirForm>::resizeEvent(e);
    for (int d = 0; d < 2; ++d) numberRows(d);
}

// Switches one side between its two faces. A directory the core calls advanced shows the notices,
// and its number buttons are disabled; the Advanced button, the codes and the cycle timer are not
// touched. It must be called after an operation that may change the numbers or that state.
void SimDirDialog::showSide(int d) {
    Side& s = dirs_[std::size_t(d)];
    const bool adv = core_.advanced(d);
    s.list->setVisible(!adv);
    s.numbers->setVisible(!adv);
    s.fill->setVisible(!adv);
    s.notice1->setVisible(adv);
    s.notice2->setVisible(adv);
    s.insert->setEnabled(!adv);
    s.remove->setEnabled(!adv);
    s.edit->setEnabled(!adv);
    s.fill->setText(latin1(core_.fillText(d)));
    numberRows(d);
}

// Takes the number to show in `text` and returns the new one there. When the dialog is not
// accepted, it returns false and leaves `text` alone. The room check is passed on to the core, so
// a number too long for the directory can be refused while it is still open for editing.
bool SimDirDialog::phone(std::string& text) {
    PhoneNumberDialog dlg(host_.session(), host_.seams(), text, this,
                          [this](std::size_t length) { return core_.numberFits(length); });
    RunDialog(dlg, runDialog);
    if (!dlg.core().accepted()) return false;
    text = dlg.core().number();
    return true;
}

// The core calls phone() from inside the action, so the number dialog opens while act() is still
// running. The lambda holds references to local variables and must not be kept beyond that call.
void SimDirDialog::insert(int d) {
    act([&](SimDirForm& f) { core_.insert(f, d, prompter(), [this](std::string& t) { return phone(t); }); });
    showSide(d);
    // The click moved the focus to the button; giving it back lets the arrow keys continue in the
    // list.
    list(d)->setFocus();
}

void SimDirDialog::remove(int d) {
    act([&](SimDirForm& f) { core_.remove(f, d); });
    showSide(d);
    list(d)->setFocus();
}

// Reached from the Edit button and from a double click on a row. Which row is meant comes from the
// form, not from the event.
void SimDirDialog::edit(int d) {
    act([&](SimDirForm& f) { core_.edit(f, d, prompter(), [this](std::string& t) { return phone(t); }); });
    showSide(d);
    list(d)->setFocus();
}

// Uses the runAdvanced hook when one is set and otherwise opens the directory editor modally. The
// core receives the result.
void SimDirDialog::advanced(int d) {
    act([&](SimDirForm& f) {
        core_.runAdvanced(
            f, d, [this](int dir) { return runAdvanced ? runAdvanced(dir) : DirWin::runModal(host_, dir); });
    });
    // The directory may have become advanced or plain again in the meantime. The focus is not sent
    // to the list here, as it may now be hidden.
    showSide(d);
}

}  // namespace mt6
