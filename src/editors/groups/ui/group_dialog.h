#pragma once
// "EDITING GROUP n": the modal group editor over GroupEditor.

#include "editors/groups/group_editor.h"
#include "widgets/ui/editor_dialog.h"

namespace mt6 {

class GroupDialog : public FormDialog<GroupForm> {
    Q_OBJECT
public:
    // index: the group 0 to 5.
    GroupDialog(Session& s, int index, const Seams& seams, QWidget* parent);

    GroupEditor& core() { return core_; }

protected:
    CloseResult close(CloseKind kind) override { return core_.close(form, kind, session_, prompter()); }

private:
    Session& session_;
    GroupEditor core_;
};

}  // namespace mt6
