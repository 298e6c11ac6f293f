#pragma once
// What a subsystem's windows need from the main window: the Session, the seams, parents for
// dialogs and windows, the command table and the window registry. Each subsystem registers
// its own commands against this, so the main window knows no editor by name.

#include <QWidget>
#include <functional>

#include "database/availability.h"
#include "database/session.h"
#include "widgets/ui/seams.h"

namespace mt6 {

class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual Session& session() = 0;
    virtual const Seams& seams() const = 0;
    virtual QWidget* dialogParent() = 0;  // modal dialogs
    virtual QWidget* windowParent() = 0;  // modeless windows
    virtual WindowRegistry& registry() = 0;
    // A command runs only once it has a handler; the rest stay greyed.
    virtual void setHandler(int id, std::function<void()> handler) = 0;
    // A modeless window reports its opening here and its closing by being destroyed.
    virtual WindowRegistry::Handle registerWindow(QWidget* w, WindowKind kind, int directory = -1) = 0;
    // Re-applies the availability flags to the menus and the tool bar.
    virtual void updateCommands() = 0;
    // The main window's own key and help handling pauses after a page is printed, until the
    // next window opens.
    virtual void pauseKeyHandling(bool paused) { (void)paused; }
};

}  // namespace mt6
