/*
 * Launches the simulator process, reads the device name it prints as its first line, and puts that
 * name in the first COM port of the settings. StartDemoSimulator() keeps one simulator on the heap
 * until the application is about to quit, and publishes its device through a function-local string
 * that DemoDevice() reads.
 */
#include "link/ui/demo_simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace mt6 {

DemoSimulator::DemoSimulator() = default;

DemoSimulator::~DemoSimulator() {
    // process_ is still null when start() failed before creating it. A running process gets two
    // seconds to end by itself before it is killed.
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(2000)) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
}

bool DemoSimulator::start(Settings& settings, std::string& error) {
    const QString dir = QCoreApplication::applicationDirPath();
    QString exe = QDir(dir).filePath("mt6sim");
#ifdef _WIN32
    exe += ".exe";
#endif
    if (!QFileInfo(exe).isExecutable()) {
        error = "The unit simulator " + exe.toStdString() + " was not found next to the program.";
        return false;
    }
    process_ = std::make_unique<QProcess>();
    // Only the error channel is forwarded, so standard output stays readable for the device line.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --persist: the programming dialog may open and close the port many times in a run.
    process_->start(exe, {"unit", "--persist", "--exit-with-parent"});
    if (!process_->waitForStarted(5000)) {
        error = "The unit simulator did not start: " + process_->errorString().toStdString();
        return false;
    }
    QByteArray line;
    // The line may arrive in pieces, so reading goes on until a newline is seen. The five seconds
    // apply to each wait, not to the whole loop.
    while (!line.contains('\n')) {
        if (!process_->waitForReadyRead(5000)) {
            error = "The unit simulator did not report its device.";
            return false;
        }
        line += process_->readAllStandardOutput();
    }
    device_ = line.left(line.indexOf('\n')).trimmed().toStdString();
    if (device_.empty()) {
        error = "The unit simulator did not report its device.";
        return false;
    }
    settings.comPorts[0] = device_;
    return true;
}

static std::string& RunningDemoDevice() {
    static std::string device;
    return device;
}

const std::string& DemoDevice() {
    return RunningDemoDevice();
}

bool StartDemoSimulator(Settings& settings, std::string& error) {
    auto* sim = new DemoSimulator;
    if (!sim->start(settings, error)) {
        // A simulator that started but reported no device is stopped by this destructor.
        delete sim;
        return false;
    }
    RunningDemoDevice() = sim->device();
    if (auto* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, [sim] {
            RunningDemoDevice().clear();
            delete sim;
        });
    return true;
}

}  // namespace mt6
