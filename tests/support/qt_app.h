#pragma once
// GUI tests share one QApplication for the whole test program.

#include <QApplication>

namespace mt6::test {

inline QApplication& EnsureQApplication() {
    static int argc = 1;
    static char name[] = "mt6-test";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    return *new QApplication(argc, argv);
}

}  // namespace mt6::test
