#pragma once
// Qt's own diagnostics (XDG_RUNTIME_DIR, fonts, platform plugins) are not mt6ctl's to print; a
// fatal one is, as mt6ctl's own line. For the modules, the only parts of mt6ctl that load Qt.

#include <QString>
#include <QtGlobal>
#include <iostream>

namespace mt6ctl {

inline void QuietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) std::cerr << "mt6ctl: " << message.toStdString() << "\n";
}

}  // namespace mt6ctl
