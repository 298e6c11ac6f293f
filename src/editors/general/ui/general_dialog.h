#pragma once
// "GENERAL": the modal general settings editor over GeneralEditor.

#include "editors/general/general_editor.h"
#include "widgets/ui/editor_dialog.h"

namespace mt6 {

class GeneralDialog : public FormDialog<GeneralForm> {
    Q_OBJECT
public:
    GeneralDialog(Session& s, const Seams& seams, QWidget* parent);

    GeneralEditor& core() { return core_; }
    // "Enable Call Progress" changed by the user.
    void ProgressChanged(bool checked);

protected:
    CloseResult close(CloseKind kind) override { return core_.close(form, kind, session_, prompter()); }

private:
    Session& session_;
    GeneralEditor core_;
};

}  // namespace mt6
