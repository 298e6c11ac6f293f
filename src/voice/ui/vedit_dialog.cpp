/*
 * Builds the voice message editor's window and passes its commands to a VoiceEditor, which holds
 * the phrases' state. After a command, refresh() copies that state into the three lists and into
 * `form`, and push() brings the bound controls up to date from there. Transfers take a longer way:
 * the editor returns a job, the transfer panel runs it, and the result goes back to the editor
 * before the next refresh. Tab index, list index and TabOf() share one order, site, groups,
 * points, and list rows follow TabLocations(), so these must change together.
 */
#include "voice/ui/vedit_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVBoxLayout>
#include <filesystem>
#include <span>
#include <system_error>

#include "database/settings.h"
#include "database/ui/qt_prompter.h"
#include "link/pgm_commands.h"
#include "link/ui/port_box.h"
#include "widgets/ui/centred_row.h"
#include "widgets/ui/named.h"

namespace mt6 {

namespace {

// A phrase line: the status character, then at the list's tab stops (6 and 72 dialog units)
// the name and the phrase's place. Rows are 1000 pixels wide, so long paths scroll.
class PhraseDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Also sets the height of the lists and of the number labels beside them, so that the numbers
    // stay level with their rows.
    static int rowHeight(const QFontMetrics& fm) { return fm.height() + 4; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString text = o.text;
        // The style draws the row's background and selection without text; the text is drawn
        // afterwards, since the style would not place it at these tab stops.
        o.text.clear();
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);

        const QPalette::ColorGroup group =
            o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        p->save();
        p->setPen(o.palette.color(
            group, o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // A dialog unit across is a quarter of the font's average character. Fonts wider than
        // the one the stops were made for still keep the status and a 16-character name apart.
        const QFontMetrics& fm = o.fontMetrics;
        const int quarter = fm.averageCharWidth();
        // With an average character of 8 pixels the stops are 6 * 8 / 4 = 12 and 72 * 8 / 4 = 144,
        // unless "+ " or 17 letters after the first stop need more.
        const int first = std::max(6 * quarter / 4, fm.horizontalAdvance(QStringLiteral("+ ")));
        const int stops[] = {first,
                             std::max(72 * quarter / 4, first + fm.horizontalAdvance(QString(17, 'n')))};
        const int left = o.rect.left() + 2;
        int x = 0;
        const QStringList parts = text.split('\t');
        for (int i = 0; i < parts.size(); ++i) {
            // drawText cuts text off at its rectangle, so each part gets a wide one instead of the
            // space up to the next stop.
            p->drawText(QRect(left + x, o.rect.top(), 4000, o.rect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, parts[i]);
            x += fm.horizontalAdvance(parts[i]);
            if (i + 1 == parts.size()) break;
            // Stays 0 when no stop lies beyond x. With stops at 12 and 144, x = 8 moves to 12, x =
            // 12 to 144, and x = 150 to (150 / 144 + 1) * 144 = 288.
            int next = 0;
            for (int stop : stops)
                if (stop > x) {
                    next = stop;
                    break;
                }
            // Past the last stop, on at its spacing.
            x = next ? next : (x / stops[1] + 1) * stops[1];
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {1000, rowHeight(option.fontMetrics)};
    }
};

// The number serves as the widget's object name, by which TabSelChange() finds widgets and shown()
// binds labels. An & in the text marks the access key.
QPushButton* Button(const char* text, int id, QWidget* parent) {
    return Named(new QPushButton(text, parent), QString::number(id));
}

QLabel* Static(const QString& text, int id, QWidget* parent) {
    auto* l = Named(new QLabel(text, parent), QString::number(id));
    // Without this a QLabel guesses the format, and a file name that looks like markup would not
    // be shown as it is.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A named line has three parts and puts the phrase's place at the second stop; an unnamed one has
// two, with the place at the first stop. The name is converted as Latin-1, one character per byte,
// unlike the text.
QString LineText(const PhraseLine& line) {
    QString s = QString(QChar(line.status)) + '\t';
    if (line.named) s += QString::fromLatin1(line.name.c_str()) + " \t";
    return s + qs(line.text);
}

// Any index but 1 and 2 gives the site, also the -1 a tab bar reports when it has no current tab.
VoiceTab TabOf(int index) {
    return index == 1 ? VoiceTab::Groups : index == 2 ? VoiceTab::Points : VoiceTab::Site;
}

}  // namespace

VeditDialog::VeditDialog(Session& session, const Seams& seams, QWidget* parent)
    : FormDialog(seams, parent), s_(session) {
    setObjectName("VeditDialog");
    setWindowTitle("VOICE MESSAGE EDITOR");
    std::error_code ec;
    // With an error code, current_path() does not throw; when the folder cannot be had, the editor
    // starts with an empty path.
    editor_ = std::make_unique<VoiceEditor>(prompter(), files(), std::filesystem::current_path(ec));
    // The panel gets the caller's seams with this dialog's own prompter and file chooser put in,
    // the same two the editor was given.
    Seams link = seams;
    link.prompter = &prompter();
    link.files = &files();
    panel_ = std::make_unique<TransferPanel>(this, link, LinkOptions::VoiceEditor());

    // Created in reading order, which is the order Tab takes.
    tabs_ = Named(new QTabBar(this), "900");
    // The first tab added becomes current and emits currentChanged. The signal is connected
    // further down, so TabSelChange() does not run before the lists exist.
    for (const char* t : Tabs) tabs_->addTab(t);
    tabs_->setDrawBase(false);

    auto* area = new QWidget(this);
    buildLists(area);

    // Each control has its own access key (the texts read as before, one letter underlined).
    useNames_ = Named(new QCheckBox("Use Text &Names", this), "311");
    load_ = Button("&Load", 701, this);
    clear_ = Button("&Clear", 707, this);
    save_ = Button("&Save", 702, this);
    messageLine_ = Static("", 759, this);
    messageLine_->setMinimumHeight(messageLine_->fontMetrics().height() + 4);

    auto* messages = Named(new QGroupBox("Message (.msg) Files", this), "551");
    readUnit_ = Button("&Read from Quorvel", 703, messages);
    writeUnit_ = Button("&Write to Quorvel", 704, messages);
    auto* portLabel = new QLabel("Com &Port", messages);
    port_ = Named(new QComboBox(messages), "401");
    portLabel->setBuddy(port_);
    const auto labels = PortLabels();
    // Labels and settings.comPorts go by the same index, so item i of the box is port i and its
    // tooltip names the device set for it.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        port_->addItem(qs(labels[i]));
        port_->setItemData(int(i), qs(s_.settings.comPorts[i]), Qt::ToolTipRole);
    }
    // A stored port outside 0 to 7 selects the first entry; the stored value itself is left as it
    // is.
    port_->setCurrentIndex(s_.cfg.comPort >= 0 && s_.cfg.comPort < 8 ? s_.cfg.comPort : 0);
    port_->setToolTip(qs(SelectedDevice(s_)));
    loadedLabel_ = Static("", 755, messages);
    loadedName_ = Static("", 756, messages);
    loadMsg_ = Button("L&oad", 705, messages);
    saveMsg_ = Button("Sa&ve", 706, messages);
    savedLabel_ = Static("", 754, messages);
    savedName_ = Static("", 757, messages);

    auto* configs = Named(new QGroupBox("Configuration (.vcf) Files", this), "553");
    configName_ = Static("", 758, configs);
    loadConfig_ = Button("Loa&d", 708, configs);
    saveConfig_ = Button("Sav&e", 709, configs);

    exit_ = Button("E&xit", 1, this);
    exit_->setDefault(true);

    for (QLabel* l : {loadedName_, savedName_, configName_}) l->setMinimumWidth(220);
    // Room for this text is kept even while a label is empty, so the file names beside it do not
    // move when it appears.
    for (QLabel* l : {loadedLabel_, savedLabel_})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance("* not saved *") + 8);

    // Layout: the lists with their buttons, then the two file frames, then Exit.
    auto* side = new QVBoxLayout;
    side->addWidget(useNames_);
    side->addSpacing(8);
    side->addWidget(load_);
    side->addWidget(clear_);
    side->addWidget(save_);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(area, 1);
    top->addLayout(side);

    auto* mg = new QGridLayout(messages);
    auto* unitButtons = new QHBoxLayout;
    unitButtons->addWidget(readUnit_);
    unitButtons->addWidget(writeUnit_);
    unitButtons->addStretch();
    mg->addLayout(unitButtons, 0, 0, 1, 2);
    auto* portColumn = new QVBoxLayout;
    portColumn->setSpacing(2);
    portColumn->addWidget(portLabel);
    portColumn->addWidget(port_);
    mg->addLayout(portColumn, 0, 2, 1, 2);
    mg->addWidget(loadedLabel_, 1, 0);
    mg->addWidget(loadedName_, 1, 1);
    mg->addWidget(loadMsg_, 1, 2);
    mg->addWidget(saveMsg_, 1, 3);
    mg->addWidget(savedLabel_, 2, 0);
    mg->addWidget(savedName_, 2, 1, 1, 3);
    mg->setColumnStretch(1, 1);

    auto* cg = new QHBoxLayout(configs);
    cg->addWidget(configName_, 1);
    cg->addWidget(loadConfig_);
    cg->addWidget(saveConfig_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(top);
    layout->addWidget(messageLine_);
    layout->addWidget(messages);
    layout->addWidget(configs);
    layout->addLayout(CentredRow(exit_));

    tabs_->setWhatsThis("Chooses the phrases shown: the site ID, the six groups or the thirty points.");
    useNames_->setWhatsThis(
        "Checked: each phrase line shows the name of its site, group or point before the "
        "phrase file.");
    load_->setWhatsThis(
        "Loads a phrase file (.vox) for the selected line. A double click on a line does the same.");
    clear_->setWhatsThis("Removes the phrase of the selected line.");
    save_->setWhatsThis(
        "Saves the selected line's phrase, taken from the loaded message file, as a phrase file "
        "(.vox).");
    readUnit_->setWhatsThis(
        "Reads the voice messages from the unit over the chosen port into a message file.");
    writeUnit_->setWhatsThis("Writes the phrases to the unit over the chosen port.");
    port_->setWhatsThis(
        "The serial port of the unit, COM 1 to COM 8; the choice is kept in the settings file.");
    loadMsg_->setWhatsThis("Loads a message file (.msg): every phrase of the unit in one file.");
    saveMsg_->setWhatsThis("Saves the phrases as one message file (.msg).");
    loadConfig_->setWhatsThis("Loads a configuration (.vcf): which phrase file goes with which line.");
    saveConfig_->setWhatsThis("Saves which phrase file goes with which line as a configuration (.vcf).");
    exit_->setWhatsThis("Closes the editor; it asks first when the configuration has not been saved.");
    for (QListWidget* l : lists_)
        l->setWhatsThis(
            "The phrase of each location: + has a phrase, - has none, then its file. Select a line "
            "for Load, Clear and Save.");
    connect(tabs_, &QTabBar::currentChanged, this, &VeditDialog::TabSelChange);
    // `clicked` comes from the user alone. `toggled` would also fire when refresh() sets the box
    // and would send the editor its own state as a new command. `activated` on the port box is
    // chosen for the same reason.
    connect(useNames_, &QCheckBox::clicked, this, &VeditDialog::CmUseNames);
    connect(port_, &QComboBox::activated, this, &VeditDialog::CmComPort);
    const std::pair<QPushButton*, void (VeditDialog::*)()> commands[] = {
        {load_, &VeditDialog::CmReadIndividual},
        {clear_, &VeditDialog::CmClearIndividual},
        {save_, &VeditDialog::CmWriteIndividual},
        {readUnit_, &VeditDialog::CmReadFromQuorvel},
        {writeUnit_, &VeditDialog::CmWriteToQuorvel},
        {loadMsg_, &VeditDialog::CmReadAll},
        {saveMsg_, &VeditDialog::CmWriteAll},
        {loadConfig_, &VeditDialog::CmReadConfiguration},
        {saveConfig_, &VeditDialog::CmWriteConfiguration},
        {exit_, &EditorDialog::accept}};
    // The commands take no argument, so the checked state that `clicked` carries is dropped.
    for (const auto& [button, command] : commands) connect(button, &QPushButton::clicked, this, command);

    // What refresh() shows, in the order it shows it.
    enabled(load_, &VeditForm::load);
    enabled(clear_, &VeditForm::clear);
    enabled(save_, &VeditForm::save);
    // These follow form.idle alone, so a transfer locks them all together. The tabs and lists are
    // not among them and stay usable, which is why CmReadIndividual() tests busy() itself.
    for (QWidget* w : std::initializer_list<QWidget*>{useNames_, readUnit_, writeUnit_, port_, loadMsg_,
                                                      saveMsg_, loadConfig_, saveConfig_, exit_})
        enabled(w, &VeditForm::idle);
    check("311", useNames_, &VeditForm::usingNames);
    shown(messageLine_, &VeditForm::messageLine);
    shown(loadedLabel_, &VeditForm::loadedLabel);
    shown(loadedName_, &VeditForm::loadedName);
    shown(savedLabel_, &VeditForm::savedLabel);
    shown(savedName_, &VeditForm::savedName);
    shown(configName_, &VeditForm::configName);

    connect(&panel_->runner(), &LinkRunner::dialogLineChanged, this, [this](const QString& t) {
        // Kept in the editor as well as on the label: refresh() copies editor_->messageLine to the
        // label and would otherwise bring back the older text.
        editor_->messageLine = t.toStdString();
        messageLine_->setText(t);
    });

    // The lists take the room of the largest tab, so that the window keeps its size on each.
    QSize room;
    // Goes through the tabs backwards to end on 0, the tab the bar shows as current. The bindings
    // above must be in place, since each TabSelChange() ends in a refresh().
    for (int t : {2, 1, 0}) {
        TabSelChange(t);
        area->layout()->invalidate();
        // expandedTo() takes the larger width and the larger height separately, so the room may
        // combine two tabs.
        room = room.expandedTo(area->layout()->minimumSize());
    }
    area->setMinimumSize(room);
}

VeditDialog::~VeditDialog() {
    // Done by hand so that the panel goes while editor_, which its callbacks use, still exists.
    panel_.reset();  // a transfer still running is cancelled; the port closes on its thread
}

// Ties a label to a text field of the form. The field is read each time the binding runs, not now,
// so later values are shown. The label's object name is the binding's key.
void VeditDialog::shown(QLabel* label, std::string VeditForm::*text) {
    // The core's texts are UTF-8 (file names among them).
    bind(label->objectName().toStdString(), label, [this, label, text] { label->setText(qs(form.*text)); });
}

// Stacks the three lists in one grid cell and their titles in another, with the row numbers in the
// column to the left. Nothing is hidden here; TabSelChange() shows one set at a time.
void VeditDialog::buildLists(QWidget* area) {
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    const char* titles[] = {"Site ID", "Group Phrases", "Point Phrases"};
    const int labelIds[] = {751, 752, 753};
    for (int t = 0; t < 3; ++t) grid->addWidget(Static(titles[t], labelIds[t], area), 0, 1);

    auto* numbers = new QVBoxLayout;
    numbers->setSpacing(0);
    for (int t = 0; t < 3; ++t) {
        auto* list = new QListWidget(area);
        lists_[t] = list;
        list->setObjectName(QString::number(801 + t));
        list->setAccessibleName(titles[t]);
        list->setItemDelegate(new PhraseDelegate(list));
        list->setUniformItemSizes(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Scrolling by whole rows makes the scroll bar's value the index of the top row, which
        // followPointScroll() relies on.
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        const std::size_t rows = TabLocations(TabOf(t)).size();
        // The rows are made once, empty. refresh() only changes their text, so row r stands for
        // TabLocations()[r] throughout.
        for (std::size_t r = 0; r < rows; ++r) list->addItem(QString());
        const int row = PhraseDelegate::rowHeight(list->fontMetrics());
        const int shown = t == 2 ? kVisiblePointRows : int(rows);
        const int frame = 2 * list->frameWidth();
        const int scroll = list->horizontalScrollBar()->sizeHint().height();
        // Room for the rows, the frame above and below, and a horizontal scroll bar. Six rows of
        // 20 pixels, a frame of 1 and a bar of 16 give 120 + 2 + 16 = 138. The point list shows
        // kVisiblePointRows rows and scrolls to the others.
        list->setFixedHeight(shown * row + frame + scroll);
        list->setMinimumWidth(420);
        grid->addWidget(list, 1, 1, Qt::AlignTop);
        // Lowers the numbers by the list's top frame, once for the whole column, so the first
        // number is level with the first row.
        if (t == 0) numbers->addSpacing(list->frameWidth());
        const VoiceTab tab = TabOf(t);
        connect(list, &QListWidget::itemSelectionChanged, this, [this, tab] { selectionChanged(tab); });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem*) { CmReadIndividual(); });
    }
    // Group and point numbers share one column. A box layout gives hidden widgets no room, so
    // whichever set is shown starts at the top. The ids of the numbers start at index 2 of their
    // tables.
    for (int i = 0; i < 6; ++i) {
        auto* n = Static(QString::number(i + 1), GroupIDs[2 + i], area);
        n->setFixedHeight(PhraseDelegate::rowHeight(n->fontMetrics()));
        n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        numbers->addWidget(n);
    }
    for (int i = 0; i < kVisiblePointRows; ++i) {
        auto* n = Static(QString::number(i + 1), PointIDs[2 + i], area);
        n->setFixedHeight(PhraseDelegate::rowHeight(n->fontMetrics()));
        n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        n->setMinimumWidth(n->fontMetrics().horizontalAdvance("30"));
        numbers->addWidget(n);
        // Kept in order from the top, because followPointScroll() numbers them by their place
        // here.
        pointNumbers_.push_back(n);
    }
    numbers->addStretch();
    grid->addLayout(numbers, 1, 0);
    // The same room on every tab, so the window keeps its size.
    grid->setColumnMinimumWidth(0, area->fontMetrics().horizontalAdvance("30") + 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    // The numbers beside the point list are those of its rows in view.
    connect(lists_[2]->verticalScrollBar(), &QScrollBar::valueChanged, this, &VeditDialog::followPointScroll);
}

QListWidget* VeditDialog::list(VoiceTab tab) const {
    return lists_[tab == VoiceTab::Site ? 0 : tab == VoiceTab::Groups ? 1 : 2];
}

// The labels stay where they are and change their text: with row 5 at the top, the first label
// reads 5 + 0 + 1 = 6.
void VeditDialog::followPointScroll() {
    const int top = lists_[2]->verticalScrollBar()->value();
    for (int i = 0; i < int(pointNumbers_.size()); ++i)
        pointNumbers_[size_t(i)]->setText(QString::number(top + i + 1));
}

// Tells the editor of the new tab first, so that the closing refresh() shows the selection and
// buttons as they stand for that tab.
void VeditDialog::TabSelChange(int index) {
    const VoiceTab tab = TabOf(index);
    editor_->TabSelChange(tab);
    auto show = [this](std::span<const int> ids, bool on) {
        for (int id : ids)
            if (auto* w = findChild<QWidget*>(QString::number(id))) w->setVisible(on);
    };
    // Hidden first, so that the shown ones never stand beside them.
    show(SiteIDs, false);
    show(GroupIDs, false);
    show(PointIDs, false);
    show(tab == VoiceTab::Site     ? std::span<const int>(SiteIDs)
         : tab == VoiceTab::Groups ? std::span<const int>(GroupIDs)
                                   : std::span<const int>(PointIDs),
         true);
    refresh();
}

void VeditDialog::selectionChanged(VoiceTab tab) {
    // A selection made by refresh() comes from the editor. Sending it back would start another
    // refresh() inside the running one.
    if (filling_) return;
    QListWidget* l = list(tab);
    const auto rows = l->selectionModel()->selectedRows();
    // Rows are turned into locations here, and the editor knows locations only; -1 stands for no
    // selection.
    editor_->select(rows.isEmpty() ? -1 : TabLocations(tab)[size_t(rows.first().row())]);
    refresh();
}

// Makes the window match the editor: texts and selection of all three lists, then the form. It is
// the way back from every command, so a command need not know which controls it affects.
void VeditDialog::refresh() {
    filling_ = true;
    const int selected = editor_->selected();
    for (int t = 0; t < 3; ++t) {
        const std::vector<int> locations = TabLocations(TabOf(t));
        QListWidget* l = lists_[t];
        // Silences the list's own signals. Its model and selection model are separate objects and
        // still signal, so the view is redrawn.
        const QSignalBlocker quiet(l);
        int row = -1;
        for (std::size_t r = 0; r < locations.size(); ++r) {
            l->item(int(r))->setText(LineText(editor_->BuildTabbedLine(locations[r])));
            if (locations[r] == selected) row = int(r);
        }
        // The selected location is not in this list, so nothing may stay selected here; this
        // clears the lists of the other tabs.
        if (row < 0) {
            l->clearSelection();
        } else if (l->currentRow() != row || !l->item(row)->isSelected()) {
            // Skipped when the row is both current and selected already. One test would not do:
            // clearSelection() leaves the current row alone, so the right row can be current and
            // still not selected.
            l->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        }
    }
    filling_ = false;

    // Worked out first because load, clear and save build on it: each needs an idle editor and its
    // own condition.
    form.idle = !busy() && !editor_->transferring();
    form.load = form.idle && editor_->loadEnabled();
    form.clear = form.idle && editor_->clearEnabled();
    form.save = form.idle && editor_->saveEnabled();
    form.usingNames = editor_->usingnames();
    form.messageLine = editor_->messageLine;
    form.loadedLabel = editor_->loadedLabel;
    form.loadedName = editor_->loadedName;
    form.savedLabel = editor_->savedLabel;
    form.savedName = editor_->savedName;
    form.configName = editor_->configName;
    // Runs the bindings, so each field of the form must be set before this.
    push();
}

// ---- commands

void VeditDialog::CmReadAll() {
    // Like the commands below, refreshes whatever the outcome, since the editor reports through
    // its state and not through a return value. The button is disabled while form.idle is false.
    editor_->CmReadAll();
    refresh();
}

void VeditDialog::CmWriteAll() {
    editor_->CmWriteAll();
    refresh();
}

void VeditDialog::CmReadIndividual() {
    // A double click on a list also comes here, and the lists are not disabled during a transfer.
    if (busy()) return;
    editor_->CmReadIndividual();
    refresh();
}

void VeditDialog::CmWriteIndividual() {
    editor_->CmWriteIndividual();
    refresh();
}

void VeditDialog::CmClearIndividual() {
    editor_->CmClearIndividual();
    refresh();
}

void VeditDialog::CmUseNames(bool ticked) {
    // The tick is not taken as final: refresh() sets the box from the editor's usingnames().
    editor_->CmUseNames(ticked, s_.db);
    refresh();
}

void VeditDialog::CmReadConfiguration() {
    editor_->CmReadConfiguration();
    refresh();
}

void VeditDialog::CmWriteConfiguration() {
    editor_->CmWriteConfiguration();
    refresh();
}

void VeditDialog::CmReadFromQuorvel() {
    if (busy()) return;
    // The editor may return no job, in which case startTransfer() only refreshes.
    startTransfer(editor_->CmReadFromQuorvel());
}

void VeditDialog::CmWriteToQuorvel() {
    if (busy()) return;
    startTransfer(editor_->CmWriteToQuorvel());
}

void VeditDialog::reloadPorts() {
    // mt6.ini may have been changed since the editor opened, as for the programming dialog.
    ReloadComPorts(s_, *port_);
}

void VeditDialog::startTransfer(std::optional<VoiceEditor::Job> job) {
    if (job) {
        // Must come before SelectedDevice(), so that the transfer opens the device the settings
        // name now.
        reloadPorts();
        panel_->start(SelectedDevice(s_), std::move(*job), [this](const TransferResult& r) {
            // The editor takes in the result before the refresh, and the signal comes last, so
            // that whoever receives it finds the window up to date.
            editor_->transferEnded(r);
            refresh();
            emit transferFinished();
        });
    }
    // Runs with or without a job. After start() it locks the controls for the transfer; without a
    // job it shows whatever the editor changed. The callback above refreshes again at the end.
    refresh();
}

void VeditDialog::CmComPort(int index) {
    if (busy()) return;
    // Stored first, because SelectedDevice() reads the choice back from the session for the
    // tooltip and for reopening the port.
    StorePortSelection(s_, index, prompter());
    port_->setToolTip(qs(SelectedDevice(s_)));
    // The next transfer opens the new port.
    panel_->reopen(SelectedDevice(s_));
}

// ---- closing

CloseResult VeditDialog::close(CloseKind) {
    // A transfer is stopped from its progress dialog, not by closing the editor under it.
    if (busy()) return CloseResult::Stay();
    // The answer is held until after the refresh, so that changes made while the editor was
    // deciding show even when the window stays open.
    const bool close = editor_->CanClose();
    refresh();
    return close ? CloseResult::Close() : CloseResult::Stay();
}

}  // namespace mt6
