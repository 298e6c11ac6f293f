/*
 * Serves windows in place of the main window and keeps what they hand over: handlers by id and
 * windows by registry handle, both open to the test. registerWindow() ties the registry entry to
 * the widget's life, so closing the window also takes it out of the registry.
 */
#pragma once
// An EditorHost for window tests: a Session, scripted seams, parents and the real registry,
// without the main window.

#include <QPointer>
#include <QWidget>
#include <map>

#include "widgets/ui/editor_host.h"

namespace mt6::test {

class FakeHost : public EditorHost {
public:
    explicit FakeHost(Prompter* prompter = nullptr, FileChooser* files = nullptr) {
        seams_.prompter = prompter;
        seams_.files = files;
    }
    Session& session() override { return session_; }
    const Seams& seams() const override { return seams_; }
    QWidget* dialogParent() override { return nullptr; }
    QWidget* windowParent() override { return nullptr; }
    WindowRegistry& registry() override { return registry_; }
    void setHandler(int id, std::function<void()> handler) override { handlers[id] = std::move(handler); }
    WindowRegistry::Handle registerWindow(QWidget* w, WindowKind kind, int directory = -1) override {
        const auto h = registry_.opened(kind, directory);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The lambda uses this host, so a registered window has to be destroyed before the host
        // is.
        QObject::connect(w, &QObject::destroyed, [this, h] { registry_.closed(h); });
        windows[h] = w;
        return h;
    }
    void updateCommands() override {}

    Session session_;
    Seams seams_;
    WindowRegistry registry_;
    std::map<int, std::function<void()>> handlers;
    // A handle stays here after its window has gone; the QPointer is then null.
    std::map<WindowRegistry::Handle, QPointer<QWidget>> windows;
};

}  // namespace mt6::test
