// The Mt6 Programmer: the installer's utility for the Mt6 cellular alarm reporting unit.

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTimer>

#include <filesystem>
#include <iostream>

#include "database/session.h"
#include "database/ui/settings_file.h"
#include "link/ui/demo_simulator.h"
#include "shell/main_arguments.h"
#include "shell/ui/icon_set.h"
#include "shell/ui/main_window.h"
#include "shell/ui/program_trace.h"
#include "shell/ui/wiring.h"
#include "version.h"

namespace {

// Also the source of the manual page (packaging/make_man.sh): usage line, one-line summary,
// then the rest.
void printHelp(std::ostream& out) {
    out << "usage: mt6 [--demo] [--desktop] [FILE.dat]\n"
           "The Mt6 Programmer: configures, checks, prints and programs the Mt6 cellular alarm "
           "reporting unit.\n"
           "\n"
           "  FILE.dat     open this data file in place of the default one\n"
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
    // Answered before any display is looked for; a line that cannot be used opens no window.
    const mt6::MainArguments args = mt6::ParseMainArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!args.error.empty()) {
        std::cerr << "mt6: " << args.error << "\n";
        std::cerr << "usage: mt6 [--demo] [--desktop] [FILE.dat]\n"
                     "Try 'mt6 --help' for more information.\n";
        return 2;
    }
    if (args.help) {
        printHelp(std::cout);
        return std::cout.flush() ? 0 : 1;
    }
    if (args.version) {
        std::cout << "mt6 " MT6_PRODUCT_VERSION "\n";
        return std::cout.flush() ? 0 : 1;
    }
    // Named from the folder mt6 was started in, before --desktop moves elsewhere.
    std::string file;
    if (!args.file.empty()) {
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(args.file, ec);
        file = ec ? args.file : absolute.string();
    }

    QApplication app(argc, argv);
    mt6::StartProgramTrace();
    QApplication::setApplicationName("Mt6 PROGRAMMER");
    QApplication::setWindowIcon(mt6::RenderedIcon("mt6"));
    // A dark Fusion palette, to see the windows as on a dark desktop.
    if (qEnvironmentVariableIsSet("MT6_DARK_PALETTE")) {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
        dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::ButtonText, Qt::white);
        dark.setColor(QPalette::ToolTipBase, QColor(0x23, 0x23, 0x23));
        dark.setColor(QPalette::ToolTipText, Qt::white);
        dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
        dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
        QApplication::setPalette(dark);
    }

    if (args.desktop) {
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
    std::string demoError;
    if (args.demo && !mt6::StartDemoSimulator(session.settings, demoError))
        qWarning("mt6: --demo: %s", demoError.c_str());

    mt6::MainOptions options;
    options.dir = dir;
    // The user's own, not the folder's mt6.ini: recent files follow the user from folder to folder.
    options.userSettings = [] { return std::make_unique<QSettings>("Quorvel", "mt6"); };
    mt6::Main main(session, options);
    mt6::WireCommands(main, app.arguments());
    main.InitInstance();
    if (args.demo && demoError.empty()) session.cfg.comPort = 0;  // not saved unless the user picks a port

    main.showFrame();
    if (!file.empty()) QTimer::singleShot(0, &main, [&main, file] { main.openFile(file); });
    return app.exec();
}
