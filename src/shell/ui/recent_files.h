#pragma once
// The recently opened data files: kept in the user's settings, listed at the end of the File
// menu.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QSettings;

namespace mt6 {

class RecentFiles : public QObject {
    Q_OBJECT
public:
    using Settings = std::function<std::unique_ptr<QSettings>()>;
    // Without settings nothing is remembered.
    RecentFiles(Settings settings, QObject* parent);

    // Newest first.
    QStringList list() const;
    void remember(const std::string& path);
    // Lists the files at the end of this menu, the one before going with its menu.
    void showIn(QMenu* menu);
    void setEnabled(bool enabled);

    // An entry chosen, with its file.
    std::function<void(const QString& path)> chosen;
    // The entries were listed anew.
    std::function<void()> listed;

private:
    void rebuild();

    Settings settings_;
    QPointer<QMenu> menu_;
    QList<QPointer<QAction>> actions_;  // with the separator above them
};

}  // namespace mt6
