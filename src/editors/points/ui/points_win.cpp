#include "editors/points/ui/points_win.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "database/command_ids.h"
#include "widgets/ui/line_list.h"
#include "widgets/ui/run_dialog.h"
#include "widgets/ui/text_list_widget.h"

namespace mt6 {

PointsWin::PointsWin(EditorHost& host, PointPlugins plugins)
    : LineListWindow(host, WindowKind::Points), plugins_(std::move(plugins)) {
    setObjectName("PointsWin");
    setWindowTitle(PointsEditor::kTitle);

    addExitAndCancel();
    addCommand("&Edit Line", [this] { EditLine(); });

    list_ = MakeLineList(*this, PointsEditor::kFirstRow, editor_.selected, [this] { EditLine(); });

    const QRect avail = AvailableArea(*this);
    const bool narrow = avail.width() < 810;
    // 31 lines and two pixels each.
    const int height = 31 * (fitListFont(narrow) + 2) + menuBar()->sizeHint().height();
    const int width = narrow ? 620 : 720;
    resize(width, height);
    move(avail.x() + (avail.width() - width) / 2, avail.y() + (narrow ? 0 : 20));

    list_->setClickBand(2, 33);
}

void PointsWin::openWindow() {
    open();
    editor_.open(session().db);
    refresh();
    list_->setCurrentRow(PointsEditor::kFirstRow + editor_.selected);
    list_->setFocus();
}

void PointsWin::refresh() {
    editor_.realign(session().db);
    list_->setLines(editor_.lines(session().db));
    fitLines();
}

void PointsWin::fitLines() {
    // An analog point's line is longer than the window's set width: the window grows to show
    // the widest line whole, as far as the screen allows.
    const int missing = list_->contentWidth() - list_->viewport()->width();
    if (missing <= 0) return;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() : width() + missing;
    resize(std::min(width() + missing, room), height());
}

CloseResult PointsWin::close(CloseKind kind) {
    const CloseResult r = editor_.close(kind, session(), prompter());
    // Staying open after the question: the window is drawn again, its copies realigned (the
    // question put the database's special-function bytes into them).
    if (!r.close) refresh();
    return r;
}

void PointsWin::EditLine() {
    if (editing_) return;
    editing_ = true;
    editor_.beginEdit();
    for (;;) {
        const PointDialogKind kind = editor_.beginRound();
        list_->setEnabled(false);
        PointEdit edit = editor_.context();
        if (kind == PointDialogKind::Analog) {
            // Until the analog point dialog is plugged in, an analog point opens nothing.
            if (plugins_.analog) plugins_.analog(edit, session(), host().seams(), this);
        } else if (auto dlg = MakePointDialog(kind, edit, session(), host().seams(), this, plugins_)) {
            RunDialog(*dlg, runDialog);
        }
        const bool again = editor_.endRound();
        list_->setEnabled(true);
        refresh();
        list_->setFocus();
        if (!again) break;
    }
    editing_ = false;
}

void RegisterPointsCommands(EditorHost& host, PointPlugins plugins) {
    host.setHandler(CM_POINTS, [&host, plugins] {
        // The command greys the other editors before its window exists.
        host.registry().pointsCommand();
        host.updateCommands();
        auto* w = new PointsWin(host, plugins);
        w->openWindow();
    });
}

}  // namespace mt6
