#pragma once
// "DIRECTORY A" ... "DIRECTORY F": the modeless list of one directory's lines, one window per
// directory, cascading. Edit Line runs "ACTIONS"; "E&xit and Save" writes the directory back.

#include <QAction>
#include <functional>

#include "editors/directories/dir_editor.h"
#include "widgets/ui/editor_window.h"

class QDialog;

namespace mt6 {

class TextListWidget;

class DirWin : public EditorWindow {
    Q_OBJECT
public:
    DirWin(EditorHost& host, int directory);

    // Registers, shows, then checks and reads the directory.
    void openWindow();

    // The Basic directory editor's way in: runs the window of directory A (0) or B (1)
    // modally; true when it was left by "E&xit and Save" (UniversalFlag 1, else 0).
    static bool runModal(EditorHost& host, int directory);

    void EditLine();
    void InsertLine();
    void DeleteLine();
    void CopyLine();
    void PasteLine();

    DirEditor& editor() { return editor_; }
    TextListWidget* list() const { return list_; }
    bool saved() const { return saved_; }
    // Runs while the command dialog is open (tests answer it); the default runs it modally.
    std::function<void(QDialog&)> runDialog;

protected:
    CloseResult close(CloseKind kind) override;

private:
    void refresh();
    void updateActions();
    void runEditor(const std::function<void(const DirEditor::RunDialog&)>& step);

    DirEditor editor_;
    TextListWidget* list_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
    QAction* popupCopy_ = nullptr;
    QAction* popupPaste_ = nullptr;
    bool editing_ = false;
    bool saved_ = false;
};

// Directory A to F on the main window.
void RegisterDirectoryCommands(EditorHost& host);

}  // namespace mt6
