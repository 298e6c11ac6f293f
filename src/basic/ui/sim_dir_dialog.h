/*
 * Declares two form dialogs that each leave the closing decision to a core object: close() hands
 * the form, the kind of close and the prompter to the core and returns the core's result
 * unchanged. The directories dialog has two sides with the same set of widgets, kept in a
 * two-element array, and the int parameter d selects the side for both the widget accessors and
 * the actions.
 */
#pragma once
// "DIRECTORIES" (dialog 31) and "PHONE NUMBER" (dialog 38) over their cores.

#include <QDialog>
#include <array>
#include <functional>

#include "basic/phone_numbers.h"
#include "basic/sim_dir_editor.h"
#include "widgets/ui/editor_dialog.h"
#include "widgets/ui/editor_host.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace mt6 {

class PhoneNumberDialog : public FormDialog<PhoneForm> {
    Q_OBJECT
public:
    PhoneNumberDialog(Session& s, const Seams& seams, std::string text, QWidget* parent,
                      PhoneNumberCore::RoomCheck room = {});
    const PhoneNumberCore& core() const { return core_; }

protected:
    CloseResult close(CloseKind kind) override { return core_.close(form, kind, prompter()); }

private:
    PhoneNumberCore core_;
};

class SimDirDialog : public FormDialog<SimDirForm> {
    Q_OBJECT
public:
    SimDirDialog(EditorHost& host, QWidget* parent);

    SimDirEditor& core() { return core_; }
    // d must be 0 or 1. The array access is unchecked, so a negative or larger value is undefined
    // behaviour rather than a null result.
    QListWidget* list(int d) const { return dirs_[std::size_t(d)].list; }
    QLabel* fillLabel(int d) const { return dirs_[std::size_t(d)].fill; }
    // Runs the phone number dialog (empty: modally); tests answer it here.
    std::function<void(QDialog&)> runDialog;
    // Runs the Advanced directory editor; empty: DirWin modally.
    std::function<bool(int)> runAdvanced;

    void insert(int d);
    void remove(int d);
    void edit(int d);
    void advanced(int d);

protected:
    CloseResult close(CloseKind kind) override { return core_.close(form, kind, prompter()); }
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Side {
        QListWidget* list = nullptr;
        QWidget* numbers = nullptr;  // the row labels, placed beside the rows they number
        std::array<QLabel*, 7> rows{};
        QLabel* fill = nullptr;
        QLabel* notice1 = nullptr;
        QLabel* notice2 = nullptr;
        QPushButton *insert = nullptr, *remove = nullptr, *edit = nullptr;
    };
    void build(int d, QWidget* box);
    void showSide(int d);
    void numberRows(int d);
    static std::string ackField(int d);
    static std::string interrogateField(int d);
    bool phone(std::string& text);

    // Held by reference, so the host must outlive the dialog.
    EditorHost& host_;
    SimDirEditor core_;
    std::array<Side, 2> dirs_;
};

}  // namespace mt6
