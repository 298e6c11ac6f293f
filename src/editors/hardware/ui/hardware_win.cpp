/*
 * Shows the input or output slots as a line list and edits the selected line through modal
 * dialogs. The window holds no slot data itself: HardwareEditor supplies the title, the lines and
 * the working copies, and each pass of EditLine hands its edit copy to a fresh dialog.
 * Registration ties two commands to handlers that create a window and open it.
 */
#include "editors/hardware/ui/hardware_win.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>

#include "database/command_ids.h"
#include "editors/hardware/ui/hardware_dialogs.h"
#include "widgets/ui/line_list.h"
#include "widgets/ui/run_dialog.h"
#include "widgets/ui/text_list_widget.h"

namespace mt6 {

HardwareWin::HardwareWin(EditorHost& host, bool outputs)
    : LineListWindow(host, WindowKind::Hardware), editor_(outputs) {
    setObjectName(outputs ? "OutputsWin" : "InputsWin");
    setWindowTitle(QString::fromStdString(editor_.title()));

    addExitAndCancel();
    QAction* edit = addCommand("&Edit Line", [this] { EditLine(); });

    list_ = MakeLineList(*this, HardwareEditor::kFirstRow, editor_.selected, [this] { EditLine(); });

    const QRect avail = AvailableArea(*this);
    const bool narrow = avail.width() < 800;
    // The window is 14 lines high.
    const int height = 14 * fitListFont(narrow) + menuBar()->sizeHint().height();
    const int width = narrow ? 620 : 720;
    resize(width, height);
    // Centred across, with a third of the spare height above: 300 spare pixels put the top 100
    // down.
    move(avail.x() + (avail.width() - width) / 2, avail.y() + std::max(0, avail.height() - height) / 3);

    // Ten rows in a window sized for them: nothing to scroll.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setClickBand(2, 23);
    (void)edit;
}

void HardwareWin::openWindow() {
    open();
    editor_.open(session(), prompter());
    refresh();
    list_->setCurrentRow(HardwareEditor::kFirstRow + editor_.selected);
    list_->setFocus();
}

void HardwareWin::refresh() {
    list_->setLines(editor_.lines(session().db));
}

void HardwareWin::EditLine() {
    // A dialog runs its own event loop, so a second call could arrive meanwhile; it must not reach
    // beginEdit over the running edit.
    if (editing_) return;
    editing_ = true;
    editor_.beginEdit();
    list_->setEnabled(false);
    for (;;) {
        editor_.beforeDialog(session().db);
        // The kind is asked for on every pass, so after a type change the next dialog has the
        // layout of the new type.
        auto dlg = MakeHardwareDialog(editor_.dialogKind(), editor_.selected, editor_.edit, editor_.extra,
                                      session(), host().seams(), this);
        RunDialog(*dlg, runDialog);
        editor_.afterDialog(session().db);
        const bool again = editor_.endEdit(dlg->typeChanged());
        refresh();
        if (!again) break;
    }
    list_->setEnabled(true);
    editing_ = false;
    list_->setFocus();
}

void RegisterHardwareCommands(EditorHost& host) {
    for (bool outputs : {false, true}) {
        host.setHandler(outputs ? CM_OUTPUTS : CM_INPUTS, [&host, outputs] {
            auto* w = new HardwareWin(host, outputs);
            w->openWindow();
        });
    }
}

}  // namespace mt6
