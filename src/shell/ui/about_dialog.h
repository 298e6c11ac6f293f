#pragma once

#include <QDialog>

namespace mt6 {

// "About the Quorvel Mt6": name, version and notices of this build.
class Mt6AboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit Mt6AboutDlg(QWidget* parent = nullptr);
    // "Mt6 Version 2.5.0"; just "Version" when the name or version is unknown.
    static QString versionLine(const QString& product, const QString& version);
};

}  // namespace mt6
