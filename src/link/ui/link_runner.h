#pragma once
// Runs a LinkSession's transfers on a worker thread of its own, so that windows repaint
// while a transfer runs. The port (a QSerialPort) is created, used and closed on that thread
// only, and it is a QThread: QSerialPort's socket notifiers refuse a thread Qt did not start.
// Questions and file dialogs the transfer needs are asked on the UI thread and the worker
// waits for the answer; progress comes back as queued signals.

#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "database/prompter.h"
#include "link/channel.h"
#include "link/clock.h"
#include "link/link_session.h"

class QThread;

namespace mt6 {

class LinkRunner : public QObject {
    Q_OBJECT
public:
    using Job = std::function<TransferResult(LinkSession&)>;
    using Done = std::function<void(const TransferResult&)>;
    using ChannelFactory = std::function<std::unique_ptr<Channel>()>;

    // prompter and files are used on this (the UI) thread and must outlive the runner.
    // Without a factory the port is a SerialChannel; without a clock, the system clock.
    LinkRunner(Prompter& prompter, FileChooser& files, LinkOptions options = {}, ChannelFactory channel = {},
               std::shared_ptr<Clock> clock = {}, QObject* parent = nullptr);
    ~LinkRunner() override;

    // Starts a transfer; false while one is running. done runs on this thread afterwards.
    bool start(Job job, Done done);
    bool busy() const { return busy_; }
    // Runs work on the worker after whatever is queued, whether or not a transfer runs, without
    // counting as busy; done runs on this thread afterwards.
    void queue(std::function<void(LinkSession&)> work, std::function<void()> done = {});
    // The running transfer stops at its next step boundary.
    void cancel();
    // Both wait for the worker (never call them while a transfer runs).
    void setDevice(const std::string& device);
    void closePort();

signals:
    void progressOpened();
    void progressHidden();
    void progressClosed();
    void activityChanged(const QString& text);
    void statusChanged(const QString& text);
    void dialogLineChanged(const QString& text);
    void productLineChanged(const QString& text);

private:
    class Sink;
    class UiPrompter;
    class UiChooser;
    void post(std::function<void()> task);
    void runBlocking(std::function<void()> task);
    void workerMain();

    std::unique_ptr<Sink> sink_;
    std::unique_ptr<UiPrompter> prompter_;
    std::unique_ptr<UiChooser> files_;
    LinkOptions options_;
    ChannelFactory makeChannel_;
    std::shared_ptr<Clock> clock_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool quit_ = false;
    LinkSession* session_ = nullptr;  // lives on the worker
    std::mutex sessionMutex_;
    bool busy_ = false;
    bool destroying_ = false;
    std::unique_ptr<QThread> worker_;
};

}  // namespace mt6
