/*
 * Puts up the windows of the mode change: two dialogs that show rules and can be accepted or
 * rejected, and the warning dialog that lists what stands in the way of Basic mode. The warning
 * dialog decides nothing itself. Its buttons call the core it was given, which must outlive it,
 * and then close the window. The current row of the list flows through select() into the core and
 * to the arrow labels beside the list.
 */
#include "basic/ui/mode_dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/ui/qt_prompter.h"
#include "widgets/ui/editor_dialog.h"
#include "widgets/ui/named.h"
#include "widgets/ui/run_dialog.h"

namespace mt6 {

// The caller does not own the result. When the seams bring a prompter, `own` is left as it was;
// otherwise the new one lives in `own`, which must last as long as the pointer is used.
Prompter* PrompterOf(const Seams& seams, QWidget* owner, std::unique_ptr<Prompter>& own) {
    if (seams.prompter) return seams.prompter;
    own = std::make_unique<QtPrompter>(owner);
    return own.get();
}

namespace {

// Both the rows the list has in view and the number of arrow labels, since arrow i marks row i.
constexpr int kArrowRows = 16;

// Push buttons in a dialog are auto-default unless told otherwise, and would take over Enter when
// focused. Turning that off leaves Enter to the button set with setDefault().
QPushButton* button(const char* text, const char* id, QWidget* parent) {
    auto* b = Named(new QPushButton(text, parent), id);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ---- the rule dialogs ----------------------------------------------------------------------

RulesDialog::RulesDialog(const char* title, const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    auto* v = new QVBoxLayout(this);
    for (const auto& l : lines) v->addWidget(new QLabel(QString::fromLatin1(l.c_str()), this));
    v->addSpacing(8);
    auto* row = new QHBoxLayout;
    // Made without button(), since OK is to answer Enter. Escape needs no code here: QDialog
    // rejects on it.
    auto* ok = Named(new QPushButton("&OK", this), "1");
    ok->setDefault(true);
    auto* cancel = button("&Cancel", "2", this);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch();
    v->addLayout(row);
    ok->setWhatsThis("Goes on with the change of mode.");
    cancel->setWhatsThis("Stops: the mode and the database stay as they are.");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the layout is complete, because the size follows from the longest line and the
    // number of lines.
    setFixedSize(sizeHint());
}

SimpleRulesDialog::SimpleRulesDialog(QWidget* parent)
    : RulesDialog(kSimpleRulesTitle, SimpleRulesLines(), parent) {
    setObjectName("SimpleRulesDialog");
}

AdvancedRulesDialog::AdvancedRulesDialog(QWidget* parent)
    : RulesDialog(kAdvancedRulesTitle, AdvancedRulesLines(), parent) {
    setObjectName("AdvancedRulesDialog");
}

// ---- SimpleWarningDialog -------------------------------------------------------------------

SimpleWarningDialog::SimpleWarningDialog(SimpleWarning& core, const Seams& seams, WizardHook wizard,
                                         QWidget* parent, std::function<void(QDialog&)> runDialog)
    : QDialog(parent), core_(core), wizard_(std::move(wizard)), runDialog_(std::move(runDialog)) {
    // Handlers use prompter_ wherever it came from; ownPrompter_ stays empty when the seams supply
    // one.
    prompter_ = PrompterOf(seams, this, ownPrompter_);
    setObjectName("SimpleWarningDialog");
    setWindowTitle(SimpleWarning::kTitle);
    auto* v = new QVBoxLayout(this);
    int n = 1;
    for (const std::string* line : {&core_.line1, &core_.line2, &core_.line3}) {
        auto* l = Named(new QLabel(QString::fromLatin1(line->c_str()), this), QString("line%1").arg(n++));
        v->addWidget(l);
    }

    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(2);
    // A plain widget without a layout: placeArrows() positions the labels in it by hand.
    arrowColumn_ = Named(new QWidget(this), "arrows");
    const int arrowWidth = fontMetrics().horizontalAdvance("->") + 6;
    arrowColumn_->setFixedWidth(arrowWidth);
    // The labels get the ids 754 to 769 and start hidden; select() shows the one that is needed.
    for (int i = 0; i < kArrowRows; ++i) {
        auto* a = Named(new QLabel("->", arrowColumn_), QString::number(754 + i));
        a->hide();
        arrows_.append(a);
    }
    list_ = Named(new QListWidget(this), "801");
    list_->setAccessibleName("Items that keep the configuration from Basic mode");
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // placeArrows() works out the same height again. The two formulas must stay equal, or the
    // arrows drift away from their rows.
    const int rowHeight = fontMetrics().height() + 6;
    int widest = 0;
    for (const auto& r : core_.rows()) {
        auto* item = new QListWidgetItem(QString::fromLatin1(r.text.c_str()), list_);
        item->setSizeHint(QSize(0, rowHeight));
        widest = std::max(widest, fontMetrics().horizontalAdvance(item->text()));
    }
    // Exactly 16 rows and the frame above and below. With a font height of 16 a row is 22 pixels,
    // so the rows take 352.
    list_->setFixedHeight(kArrowRows * rowHeight + 2 * list_->frameWidth());
    // A widest line of 300 pixels asks for 324; one of 1000 is held at 900, so that a long text
    // does not stretch the window.
    list_->setMinimumWidth(std::min(widest + 24, 900));
    listRow->addWidget(arrowColumn_);
    listRow->addWidget(list_, 1);
    v->addLayout(listRow);

    auto* detail = button("Show &Detail for Selected Item", "703", this);
    // Enter shows the detail: the conversions destroy data and want a deliberate choice.
    detail->setDefault(true);
    auto* detailRow = new QHBoxLayout;
    detailRow->addWidget(detail);
    detailRow->addStretch();
    v->addLayout(detailRow);

    auto* make = Named(new QGroupBox("Make Basic", this), "564");
    auto* makeRow = new QHBoxLayout(make);
    auto* convertAll = button("Convert &All", "701", make);
    auto* keep = button("Directories Stay &Unchanged", "723", make);
    auto* leave = button("&Leave Advanced", "702", make);
    makeRow->addWidget(convertAll);
    makeRow->addWidget(keep);
    makeRow->addWidget(leave);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(make, 1);
    auto* side = new QVBoxLayout;
    auto* what = button("&What is Basic Configuration", "704", this);
    auto* cancel = button("Cancel", "2", this);
    side->addWidget(what);
    side->addWidget(cancel);
    bottom->addLayout(side);
    v->addLayout(bottom);

    list_->setWhatsThis(
        "What keeps this database from being Basic, one item a line; Show Detail explains the "
        "selected item.");
    detail->setWhatsThis("Explains the selected item. A double click on a line does the same.");
    convertAll->setWhatsThis(
        "Makes the database Basic: it is cleared to the Basic arrangement, directories "
        "included, and the Basic wizard is offered.");
    keep->setWhatsThis(
        "Makes the database Basic as Convert All does, but keeps all six directories as they are; "
        "the wizard then asks no phone numbers.");
    leave->setWhatsThis("Keeps the database as it is, in Advanced mode.");
    what->setWhatsThis("Shows the rules of Basic mode.");
    cancel->setWhatsThis("Closes without converting: the database stays as it is, in Advanced mode.");
    // Connected before the first row is selected further down, so that this selection already
    // reaches select().
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { select(row); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { showDetail(); });
    connect(detail, &QPushButton::clicked, this, &SimpleWarningDialog::showDetail);
    // The core does its work, questions and wizard included, while this window is still open; the
    // window closes when the call returns.
    connect(convertAll, &QPushButton::clicked, this, [this] {
        core_.convertAll(*prompter_, wizard_);
        accept();
    });
    connect(keep, &QPushButton::clicked, this, [this] {
        core_.keepDirectories(*prompter_, wizard_);
        accept();
    });
    // Accepts just as the two conversions do, so the dialog's result does not tell them apart. The
    // difference lies in what the core was told.
    connect(leave, &QPushButton::clicked, this, [this] {
        core_.leaveAdvanced();
        accept();
    });
    // The result is ignored: opened from here, the rules are for reading, and either button leads
    // back to this window.
    connect(what, &QPushButton::clicked, this, [this] {
        SimpleRulesDialog rules(this);
        RunDialog(rules, runDialog_);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (!core_.rows().empty()) list_->setCurrentRow(0);
    // Needed for an empty list, where no row change is signalled: currentRow() is then -1, the
    // core is told so and no arrow shows.
    select(list_->currentRow());
    list_->setFocus();
}

SimpleWarningDialog::~SimpleWarningDialog() = default;

// The arrows are placed here and not in the constructor, because the list and the arrow column
// have no final geometry before the layout has run.
void SimpleWarningDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    KeepLayoutMinimum(this);
    placeArrows();
}

// Both widgets lie in the dialog's coordinates, so the difference of their tops is the list's
// offset within the arrow column. With the list at 80, the column at 78 and a frame of 1, the
// first arrow starts at 3, and the third, with rows of 22, at 47.
void SimpleWarningDialog::placeArrows() {
    const int rowHeight = fontMetrics().height() + 6;
    const int top = list_->geometry().top() - arrowColumn_->geometry().top() + list_->frameWidth();
    for (int i = 0; i < arrows_.size(); ++i)
        arrows_[i]->setGeometry(0, top + i * rowHeight, arrowColumn_->width(), rowHeight);
}

// Keeps the core's selection and the arrows in step. A row of -1 matches no arrow, so all are
// hidden.
void SimpleWarningDialog::select(int row) {
    core_.selected = row;
    for (int i = 0; i < arrows_.size(); ++i) arrows_[i]->setVisible(i == row);
}

// Serves the button and the double click. With no current row the core receives -1.
void SimpleWarningDialog::showDetail() {
    core_.showDetail(list_->currentRow(), *prompter_);
}

}  // namespace mt6
