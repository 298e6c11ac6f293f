#pragma once
// "ACTIONS": the command dialog of the directory window, one line's twelve rows.

#include <array>

#include "editors/directories/dir_dialog_core.h"
#include "widgets/ui/editor_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mt6 {

class DirDialog : public FormDialog<DirDialogForm> {
    Q_OBJECT
public:
    DirDialog(EditLine& line, int directory, int lineIndex, Session& s, const Seams& seams, QWidget* parent);

    DirDialogCore& core() { return core_; }
    QLineEdit* valueEdit(int row) const { return values_[std::size_t(row)]; }
    QPushButton* selectButton(int row) const { return selects_[std::size_t(row)]; }
    QPushButton* commandButton(char letter) const;

protected:
    CloseResult close(CloseKind kind) override { return core_.close(form, kind, prompter()); }
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void showRows();
    // Makes `row` current when allowed, focusing its value (selected) or its button.
    void selectRow(int row);
    void focusCurrent();

    Session& session_;
    DirDialogCore core_;
    std::array<QPushButton*, kDirRows> selects_{};
    std::array<QLabel*, kDirRows> names_{};
    std::array<QLabel*, kDirRows> markers_{};
    std::array<QLineEdit*, kDirRows> values_{};
    std::vector<std::pair<char, QPushButton*>> commands_;
    bool moving_ = false;
};

}  // namespace mt6
