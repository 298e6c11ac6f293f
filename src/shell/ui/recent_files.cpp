/*
 * Keeps the recent names in the settings and mirrors them as numbered menu entries. The stored
 * list is the one source: remember writes it and then rebuilds the menu from it.
 */
#include "shell/ui/recent_files.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <filesystem>

namespace mt6 {

// As many as the File menu lists.
constexpr int kRecentFiles = 4;

RecentFiles::RecentFiles(Settings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {}

QStringList RecentFiles::list() const {
    if (!settings_) return {};
    return settings_()->value("recentFiles").toStringList();
}

void RecentFiles::remember(const std::string& path) {
    if (!settings_ || path.empty()) return;
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    // Normalising makes a/../b.dat and b.dat one entry; a path that cannot be made absolute is
    // kept as given.
    const QString name = QString::fromStdString(ec ? path : absolute.lexically_normal().string());
    QStringList names = list();
    // Removed before it is prepended, so a file opened again moves to the front and is not listed
    // twice.
    names.removeAll(name);
    names.prepend(name);
    while (names.size() > kRecentFiles) names.removeLast();
    settings_()->setValue("recentFiles", names);
    rebuild();
}

void RecentFiles::showIn(QMenu* menu) {
    actions_.clear();
    menu_ = menu;
    rebuild();
}

void RecentFiles::setEnabled(bool enabled) {
    for (auto& a : actions_)
        if (a && !a->isSeparator()) a->setEnabled(enabled);
}

void RecentFiles::rebuild() {
    // Later: the list changes when one of its own entries is chosen.
    for (auto& a : actions_) {
        if (!a) continue;
        if (menu_) menu_->removeAction(a);
        // The old action lives until the event loop deletes it; without its name, a search for
        // recent0 finds the new one.
        a->setObjectName({});
        a->deleteLater();
    }
    actions_.clear();
    if (!menu_) return;
    const QStringList names = list();
    if (names.isEmpty()) return;
    actions_.append(menu_->addSeparator());
    for (int i = 0; i < names.size(); ++i) {
        // An '&' in a name is no access key.
        QString shown = names[i];
        shown.replace('&', "&&");
        auto* a = menu_->addAction(QString("&%1 %2").arg(i + 1).arg(shown));
        a->setObjectName(QString("recent%1").arg(i));
        a->setStatusTip(names[i]);
        connect(a, &QAction::triggered, this, [this, path = names[i]] {
            if (chosen) chosen(path);
        });
        actions_.append(a);
    }
    // New actions start enabled, so this is where a caller can apply setEnabled again.
    if (listed) listed();
}

}  // namespace mt6
