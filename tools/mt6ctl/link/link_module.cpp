// The serial link module's application: the serial port and the cellphone thread run in Qt's
// event loop, which wants a QCoreApplication for the verb's whole run.

#include <QCoreApplication>
#include <memory>

#include "../link_module.h"
#include "../quiet_qt.h"

namespace {

std::unique_ptr<QCoreApplication>& application() {
    static std::unique_ptr<QCoreApplication> app;
    return app;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void mt6ctl_link_begin(int& argc, char** argv) {
    qInstallMessageHandler(mt6ctl::QuietQt);
    application() = std::make_unique<QCoreApplication>(argc, argv);
}

extern "C" __attribute__((visibility("default"))) void mt6ctl_link_end() {
    application().reset();
}
