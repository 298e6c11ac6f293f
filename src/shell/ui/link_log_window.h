#pragma once
// Help, Link Log: the link's packets and the modem's AT lines, live while the window is open,
// after the recent ones the program kept.

#include <QMainWindow>

class QPlainTextEdit;

namespace mt6 {

class EditorHost;

class LinkLogWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit LinkLogWindow(QWidget* parent = nullptr);
    ~LinkLogWindow() override;

    QPlainTextEdit* text() const { return text_; }

private:
    void takeNewLines();

    QPlainTextEdit* text_;
    quint64 seen_ = 0;
};

// The Link Log command: one window, raised when it is open already.
void RegisterLinkLogCommand(EditorHost& host);

}  // namespace mt6
