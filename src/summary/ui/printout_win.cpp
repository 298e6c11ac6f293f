/*
 * Shows the summary as a scrollable window of text pages and prints the same pages. Menu items and
 * keys end in a call on the pager, which holds the current category and page, and pageChanged then
 * scrolls to the top, updates the menu items and asks for a repaint. The view keeps no page text:
 * each paint has the pager draw from the session's database, so a change there needs a repaint and
 * nothing more. Session events come in through a listener, which also swaps the menus when the
 * basic mode changes. Printing uses the same pager and layout as the screen, and one printer
 * object shared with the page setup dialog.
 */
#include "summary/ui/printout_win.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>

#include "database/session.h"

namespace mt6 {

// The page area: paints the pager's current page from the database on every paint.
class SummaryPageView : public QAbstractScrollArea {
public:
    explicit SummaryPageView(PrintoutWin& win) : QAbstractScrollArea(&win), win_(win) {
        // The view holds the keyboard focus, and its keyPressEvent passes keys to the window
        // instead of letting the scroll area handle them.
        setFocusPolicy(Qt::StrongFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Units of 10 pixels over a range of 80 units.
        verticalScrollBar()->setRange(0, 80);
        verticalScrollBar()->setSingleStep(1);
        verticalScrollBar()->setPageStep(8);
        // paintEvent fills the whole viewport with white itself, so Qt need not clear it first.
        viewport()->setAutoFillBackground(false);
    }

    void scrollUnits(int units) { verticalScrollBar()->setValue(verticalScrollBar()->value() + units); }
    void toTop() { verticalScrollBar()->setValue(0); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), Qt::white);
        // One scroll unit is 10 pixels: at value 8 the page is painted 80 pixels higher, and at
        // the end of the range 800.
        painter.translate(0, -verticalScrollBar()->value() * 10);
        auto& session = win_.session();
        PaintSummaryPage(painter, win_.pager().draw(session.db).page, win_.layout());
        // Must follow the draw above, because the enabled states are read from the pager.
        win_.syncActions();
    }
    void scrollContentsBy(int, int) override { viewport()->update(); }
    void keyPressEvent(QKeyEvent* e) override { win_.handleKey(e); }

private:
    PrintoutWin& win_;
};

namespace {

struct MenuItem {
    int id;
    const char* text;
    void (PrintoutWin::*handler)();
    const char* name;
};

}  // namespace

// The order matters: the pager needs the layout's metrics before its first draw, and syncActions
// needs both the menus and that draw.
PrintoutWin::PrintoutWin(Session& session, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      session_(session),
      pager_(session.basicMode()) {
    // runModal relies on this: its loop ends when the window is destroyed, not when it is merely
    // hidden.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("SUMMARY"));
    setObjectName(QStringLiteral("PrintoutWin"));

    view_ = new SummaryPageView(*this);
    setCentralWidget(view_);

    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int width = SummaryWindowWidth(avail.width());
    layout_ = ScreenSummaryLayout(screen);
    pager_.setMetrics(layout_.metrics());

    const int height = 25 * layout_.lineHeight;
    resize(width, height);
    // Centred across, with a third of the spare height above. With 768 pixels available and lines
    // of 24, the height is 600 and the top lies 168 / 3 = 56 pixels down. A window taller than the
    // screen area starts at its top edge.
    move(avail.x() + (avail.width() - width) / 2, avail.y() + std::max(0, avail.height() - height) / 3);

    buildMenus(session.basicMode());
    pager_.draw(session_.db);
    syncActions();

    listener_ = session_.addListener([this](SessionEvent) { sessionChanged(); });
    view_->setFocus();
}

PrintoutWin::~PrintoutWin() {
    // The listener captured this, so it must not outlive the window.
    session_.removeListener(listener_);
}

int PrintoutWin::runModal(Session& session, QWidget* parent, const std::function<void(PrintoutWin*)>& setup) {
    // The window deletes itself on close, so nothing here may use the pointer once the loop has
    // ended.
    QPointer<PrintoutWin> win = new PrintoutWin(session, parent);
    win->setWindowModality(Qt::ApplicationModal);
    if (setup) setup(win);
    QEventLoop loop;
    QObject::connect(win, &QObject::destroyed, &loop, &QEventLoop::quit);
    win->show();
    loop.exec();
    return 1;
}

void PrintoutWin::buildMenus(bool basic) {
    menuBasic_ = basic;
    QMenuBar* bar = menuBar();
    // Clearing only takes the actions off the bar; they would remain children that action() can
    // find, hence the deletion below. Deleting a menu also deletes the actions it owns, and their
    // QPointer entries then turn null, so deleting those later does nothing.
    bar->clear();
    // The other mode's items go for good, so only this mode's ids are found.
    for (QObject* o : menuObjects_) delete o;
    menuObjects_.clear();
    auto add = [this](QMenu* menu, const MenuItem& item) {
        QAction* a = menu->addAction(QString::fromLatin1(item.text));
        menuObjects_.push_back(a);
        // The id kept as data is what action() searches for.
        a->setData(item.id);
        a->setObjectName(QString::fromLatin1(item.name));
        connect(a, &QAction::triggered, this, item.handler);
    };
    // These items sit directly on the bar and act at once, without a drop-down menu.
    auto addTop = [this, bar](const MenuItem& item) {
        QAction* a = bar->addAction(QString::fromLatin1(item.text));
        menuObjects_.push_back(a);
        a->setData(item.id);
        a->setObjectName(QString::fromLatin1(item.name));
        connect(a, &QAction::triggered, this, item.handler);
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    menuObjects_.push_back(file);
    add(file, {CM_FILEPRINT, "&Print", &PrintoutWin::CmFilePrint, "CmFilePrint"});
    add(file, {CM_FILEPAGESETUP, "&Setup", &PrintoutWin::CmFilePageSetup, "CmFilePageSetup"});
    file->addSeparator();
    add(file, {CM_WINCLOSE, "E&xit", &PrintoutWin::CmWinClose, "CmWinClose"});

    QMenu* more = bar->addMenu(QStringLiteral("&More"));
    menuObjects_.push_back(more);
    if (basic) {
        add(more, {CM_PRINTALARMS, "A&Larms", &PrintoutWin::CmPrintAlarms, "CmPrintAlarms"});
        add(more, {CM_PRINTSIMOUT, "&Outputs", &PrintoutWin::CmPrintSimout, "CmPrintSimout"});
        add(more, {CM_PRINTSIMGEN, "&General", &PrintoutWin::CmPrintSimgen, "CmPrintSimgen"});
    } else {
        add(more, {CM_PRINTHARDWARE, "&Hardware", &PrintoutWin::CmPrintHardware, "CmPrintHardware"});
        add(more, {CM_PRINTGENERAL, "&General", &PrintoutWin::CmPrintGeneral, "CmPrintGeneral"});
        add(more, {CM_PRINTGROUPS, "G&roups", &PrintoutWin::CmPrintGroups, "CmPrintGroups"});
        add(more, {CM_PRINTPOINTS, "P&oints", &PrintoutWin::CmPrintPoints, "CmPrintPoints"});
    }
    add(more, {CM_PRINTDIRS, "&Directories", &PrintoutWin::CmPrintDirs, "CmPrintDirs"});
    add(more, {CM_PRINTALL, "&All", &PrintoutWin::CmPrintAll, "CmPrintAll"});

    addTop({CM_PRINTWARNINGS, "&Warnings", &PrintoutWin::CmPrintWarnings, "CmPrintWarnings"});
    addTop({CM_LASTPAGE, "&Last Page", &PrintoutWin::CmLastPage, "CmLastPage"});
    addTop({CM_NEXTPAGE, "&Next Page", &PrintoutWin::CmNextPage, "CmNextPage"});
}

QAction* PrintoutWin::action(int id) const {
    // Searches all descendants, since most items belong to a menu rather than to the window.
    // Separators and menu titles carry no data, which reads as 0 and matches no menu id.
    for (QAction* a : findChildren<QAction*>())
        if (a->data().toInt() == id && !a->menu()) return a;
    return nullptr;
}

void PrintoutWin::syncActions() {
    if (QAction* a = action(CM_NEXTPAGE)) a->setEnabled(pager_.nextEnabled());
    if (QAction* a = action(CM_LASTPAGE)) a->setEnabled(pager_.lastEnabled());
}

// Every change of page or category made by a command ends here.
void PrintoutWin::pageChanged() {
    view_->toTop();
    syncActions();
    view_->viewport()->update();
    // Showing the Points page brought point fields in line: other views follow.
    if (pager_.takeAligned()) session_.notify(SessionEvent::DataChanged);
}

void PrintoutWin::choose(SummaryCategory c) {
    pager_.choose(c, session_.db);
    pageChanged();
}

void PrintoutWin::CmNextPage() {
    pager_.CmNextPage(session_.db);
    pageChanged();
}

void PrintoutWin::CmLastPage() {
    pager_.CmLastPage(session_.db);
    pageChanged();
}

void PrintoutWin::CmWinClose() {
    close();
}

void PrintoutWin::sessionChanged() {
    if (session_.basicMode() != menuBasic_) {
        // Another file or a mode change: the other mode's menu and its first page.
        buildMenus(session_.basicMode());
        // buildMenus has already stored the new mode, so a notification sent from pageChanged
        // finds the modes equal and does not come back to this branch.
        choose(session_.basicMode() ? SummaryCategory::Alarms : SummaryCategory::Hardware);
        return;
    }
    // In an unchanged mode the page and scroll position stay. Calling pageChanged here would jump
    // to the top and could notify the session again from within its own event.
    view_->viewport()->update();
}

void PrintoutWin::handleKey(QKeyEvent* e) {
    // Plus and minus scroll only from the keypad; on the main keys they go on to the base class.
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    switch (e->key()) {
        case Qt::Key_Up:
            view_->scrollUnits(-1);
            return;
        case Qt::Key_Down:
            view_->scrollUnits(1);
            return;
        case Qt::Key_Minus:
            if (keypad) {
                view_->scrollUnits(-1);
                return;
            }
            break;
        case Qt::Key_Plus:
            if (keypad) {
                view_->scrollUnits(1);
                return;
            }
            break;
        // Whatever the state of the menu items.
        case Qt::Key_PageUp:
            CmLastPage();
            return;
        case Qt::Key_PageDown:
            CmNextPage();
            return;
        default:
            break;
    }
    QMainWindow::keyPressEvent(e);
}

void PrintoutWin::keyPressEvent(QKeyEvent* e) {
    handleKey(e);
}

// Created on first use and kept as long as the window, so choices made in page setup still hold
// when printing.
QPrinter& PrintoutWin::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName(QStringLiteral("PRINTOUT"));
    }
    // Without a printer the print dialog offers a PDF only: propose it beside the data file,
    // following a file opened since, unless the user picked another name.
    if (QPrinterInfo::availablePrinterNames().isEmpty() &&
        (printer_->outputFileName().isEmpty() || printer_->outputFileName() == proposed_)) {
        // With plant.dat open the proposal is plant.pdf; after other.dat is opened the name still
        // equals proposed_ and becomes other.pdf. A name the user typed differs from proposed_ and
        // is left alone.
        proposed_ = proposedPdf();
        printer_->setOutputFileName(proposed_);  // one-writer: printTo writes it through WriteSummaryPdf
    }
    return *printer_;
}

QString PrintoutWin::proposedPdf() const {
    const QFileInfo data(QString::fromStdString(session_.workingFile));
    // Only the last suffix is dropped: site.v2.dat gives site.v2.pdf. A name with nothing before
    // its last dot falls through to the default below.
    if (!session_.workingFile.empty() && !data.completeBaseName().isEmpty())
        return data.dir().filePath(data.completeBaseName() + QStringLiteral(".pdf"));
    const std::string& dir = session_.programDir;
    return QDir(dir.empty() ? QDir::currentPath() : QString::fromStdString(dir))
        .filePath(QStringLiteral("summary.pdf"));
}

void PrintoutWin::CmFilePageSetup() {
    QPageSetupDialog dlg(&printer(), this);
    // The result is not needed, as the dialog itself writes accepted settings into the shared
    // printer.
    dlg.exec();
}

bool PrintoutWin::printTo(QPrinter& p, QString* error) {
    const auto pages = PrintedPages(pager_, session_.db);
    return PrintSummaryPages(p, pages, layout_, error,
                             [this](std::size_t sheet) { emit pagePrinted(int(sheet)); });
}

void PrintoutWin::CmFilePrint() {
    // Done before the dialog opens, so the window behind it already shows the state printing
    // starts from, even if the user then cancels.
    pager_.startPrint(session_.db);
    pageChanged();
    QPrintDialog dlg(&printer(), this);
    // No page range: every page of the category is printed.
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dlg.setMinMax(0, 0);
    if (dlg.exec() == QDialog::Accepted) {
        QString error;
        if (!printTo(printer(), &error)) {
            // An output file name means the print went to a file, which decides the title of the
            // message.
            const bool toFile = !printer().outputFileName().isEmpty();
            QMessageBox::warning(this, toFile ? QStringLiteral("File Error") : QStringLiteral("Error"),
                                 error);
        }
    }
    show();
    pageChanged();
}

}  // namespace mt6
