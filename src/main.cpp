// The Mt6 Programmer: the installer's utility for the Mt6 cellular alarm reporting unit.

#include <QApplication>
#include <QDir>
#include <QScreen>

#include "database/session.h"
#include "database/ui/settings_file.h"
#include "link/ui/demo_simulator.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Mt6 PROGRAMMER");
    QApplication::setWindowIcon(QIcon(":/icons/mt6.svg"));

    mt6::Session session;
    const std::string dir = QDir::currentPath().toStdString();
    session.programDir = dir;
    session.settings = mt6::LoadSettings(dir);
    // --demo: a simulated unit behind "COM 1" for this run.
    const bool demo = app.arguments().contains("--demo");
    std::string demoError;
    if (demo && !mt6::StartDemoSimulator(session.settings, demoError))
        qWarning("mt6: --demo: %s", demoError.c_str());

    mt6::MainOptions options;
    options.dir = dir;
    mt6::Main main(session, options);
    mt6::WireCommands(main, app.arguments());
    main.InitInstance();
    if (demo && demoError.empty()) session.cfg.comPort = 0;  // not saved unless the user picks a port

    auto* frame = main.frame();
    // Without a window manager "maximised" means nothing; fill the screen ourselves.
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame->setGeometry(screen->availableGeometry());
    frame->showMaximized();
    return app.exec();
}
