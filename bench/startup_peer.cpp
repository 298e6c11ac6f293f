// The start-up benchmark's peer: a trivial Qt Widgets program with a menu bar and a tool bar,
// filling the screen as mt6 does. With MT6_QUIT_AFTER_FIRST_PAINT set it ends at its first
// painted frame, as mt6 does.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

class Frame : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* e) override {
        QMainWindow::paintEvent(e);
        if (!painted_ && qEnvironmentVariableIsSet("MT6_QUIT_AFTER_FIRST_PAINT"))
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        painted_ = true;
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Frame frame;
    frame.setWindowTitle("Peer");
    for (const char* title : {"&File", "&Edit", "&View", "&Help"}) {
        QMenu* menu = frame.menuBar()->addMenu(title);
        for (int i = 0; i < 6; ++i) menu->addAction(QString("Item %1").arg(i + 1));
    }
    QToolBar* bar = frame.addToolBar("Toolbar");
    bar->setIconSize(QSize(24, 24));
    for (int i = 0; i < 25; ++i) bar->addAction(QString::number(i + 1));
    frame.setCentralWidget(new QLabel("peer"));
    frame.statusBar()->showMessage("Ready");
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();
    return app.exec();
}
