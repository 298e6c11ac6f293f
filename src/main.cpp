// The Mt6 Programmer: the installer's utility for the Mt6 cellular alarm reporting unit.

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QStandardPaths>

#include <cstring>
#include <iostream>

#include "database/session.h"
#include "database/ui/settings_file.h"
#include "link/ui/demo_simulator.h"
#include "shell/ui/icon_set.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring.h"
#include "version.h"

namespace {

// Also the source of the manual page (packaging/make_man.sh): usage line, one-line summary,
// then the rest.
void printHelp(std::ostream& out) {
    out << "usage: mt6 [--demo] [--desktop]\n"
           "The Mt6 Programmer: configures, checks, prints and programs the Mt6 cellular alarm "
           "reporting unit.\n"
           "\n"
           "options:\n"
           "  --demo       a simulated unit (mt6sim unit, from the folder of mt6) behind \"COM 1\"\n"
           "               for this run\n"
           "  --desktop    work in the data folder of a desktop start (below)\n"
           "  --help       print this help and exit\n"
           "  --version    print the version and exit\n"
           "\n"
           "files:\n"
           "  Started from a terminal, mt6 works in the current folder: Mt6.dat (the default\n"
           "  data file), Mt6.cfg (port and display settings), mt6.ini (optional settings),\n"
           "  voc8xx.bin (the proposed vocabulary file). Missing Mt6.dat and Mt6.cfg are\n"
           "  created. The desktop menu entry starts \"mt6 --desktop\", which works in the\n"
           "  folder Mt6 of the documents folder (XDG_DOCUMENTS_DIR, else ~/Documents),\n"
           "  created when missing.\n";
}

// The desktop menu starts the program in the home folder; its files go to a folder of their own.
QString DesktopDataFolder() {
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) docs = QDir::home().filePath("Documents");
    return QDir(docs).filePath("Mt6");
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before any display is looked for.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printHelp(std::cout);
            return std::cout.flush() ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "mt6 " MT6_PRODUCT_VERSION "\n";
            return std::cout.flush() ? 0 : 1;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Mt6 PROGRAMMER");
    QApplication::setWindowIcon(mt6::RenderedIcon("mt6"));

    if (app.arguments().contains("--desktop")) {
        const QString folder = DesktopDataFolder();
        if (!QDir().mkpath(folder) || !QDir::setCurrent(folder))
            qWarning("mt6: cannot work in %s; working in %s", qPrintable(folder),
                     qPrintable(QDir::currentPath()));
    }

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
