/*
 * Runs link work on one worker thread and brings the results back to the runner's thread. Callers
 * put tasks in a queue guarded by mutex_, and workerMain takes them one at a time, with a session
 * that lives on its own stack. Progress leaves as signals, while questions and file choices hold
 * the worker until the runner's thread has answered. The end of a transfer is queued back to that
 * thread, which clears busy_ and then runs the caller's callback.
 */
#include "link/ui/link_runner.h"

#include <QCoreApplication>
#include <QThread>
#include <future>

#include "database/ui/qt_prompter.h"
#include "link/ui/serial_channel.h"

namespace mt6 {

// Progress from the worker becomes queued signals of the runner.
class LinkRunner::Sink : public ProgressSink {
public:
    explicit Sink(LinkRunner* r) : r_(r) {}
    void openProgress() override { emit r_->progressOpened(); }
    void hideProgress() override { emit r_->progressHidden(); }
    void closeProgress() override { emit r_->progressClosed(); }
    void activity(const std::string& t) override { emit r_->activityChanged(qs(t)); }
    void status(const std::string& t) override { emit r_->statusChanged(qs(t)); }
    void dialogLine(const std::string& t) override { emit r_->dialogLineChanged(qs(t)); }
    void productLine(const std::string& t) override { emit r_->productLineChanged(qs(t)); }

private:
    LinkRunner* r_;
};

namespace {
// Runs f on the thread of ctx and waits for it (at once when already there).
template <typename F>
void OnUiThread(QObject* ctx, F&& f) {
    // A blocking queued call to the current thread would deadlock, so here f runs directly.
    if (QThread::currentThread() == ctx->thread())
        f();
    else
        QMetaObject::invokeMethod(ctx, std::forward<F>(f), Qt::BlockingQueuedConnection);
}
}  // namespace

class LinkRunner::UiPrompter : public Prompter {
public:
    UiPrompter(QObject* ctx, Prompter& inner) : ctx_(ctx), inner_(inner) {}
    Answer ask(std::string_view title, std::string_view text, Buttons b, Icon i) override {
        Answer a = Answer::Cancel;
        // Capturing locals by reference works because OnUiThread returns only after the lambda has
        // run.
        OnUiThread(ctx_, [&] { a = inner_.ask(title, text, b, i); });
        return a;
    }

private:
    QObject* ctx_;
    Prompter& inner_;
};

class LinkRunner::UiChooser : public FileChooser {
public:
    UiChooser(QObject* ctx, FileChooser& inner) : ctx_(ctx), inner_(inner) {}
    std::optional<std::string> openFile(const FileDialogSpec& s) override {
        std::optional<std::string> r;
        OnUiThread(ctx_, [&] { r = inner_.openFile(s); });
        return r;
    }
    std::optional<std::string> saveFile(const FileDialogSpec& s) override {
        std::optional<std::string> r;
        OnUiThread(ctx_, [&] { r = inner_.saveFile(s); });
        return r;
    }

private:
    QObject* ctx_;
    FileChooser& inner_;
};

LinkRunner::LinkRunner(Prompter& prompter, FileChooser& files, LinkOptions options, ChannelFactory channel,
                       std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent),
      sink_(std::make_unique<Sink>(this)),
      prompter_(std::make_unique<UiPrompter>(this, prompter)),
      files_(std::make_unique<UiChooser>(this, files)),
      options_(std::move(options)),
      makeChannel_(std::move(channel)),
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    if (!makeChannel_) makeChannel_ = [] { return std::make_unique<SerialChannel>(); };
    worker_.reset(QThread::create([this] { workerMain(); }));
    worker_->start();
    // The port object exists before the first call.
    runBlocking([] {});
}

LinkRunner::~LinkRunner() {
    // From here on, completions that still arrive skip their done callbacks, whose owners may be
    // going away too.
    destroying_ = true;
    if (busy_) {
        cancel();
        // The transfer may be waiting for an answer from this thread.
        while (busy_) {
            // Delivers the worker's blocking questions and also the queued completion that clears
            // busy_; without it this loop would not end.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (busy_) QThread::msleep(5);
        }
    }
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    worker_->wait();
}

void LinkRunner::workerMain() {
    // The channel and the session are born and die on this thread.
    std::unique_ptr<Channel> channel = makeChannel_();
    {
        LinkSession session(*channel, *clock_, *sink_, *prompter_, *files_, options_);
        {
            // session_ is published and cleared under sessionMutex_, so cancel() on another thread
            // finds either a live session or null.
            std::lock_guard lock(sessionMutex_);
            session_ = &session;
        }
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return quit_ || !tasks_.empty(); });
                // Checks the queue and not quit_, so tasks posted before the quit are still run
                // before the worker ends.
                if (tasks_.empty()) break;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // Runs with mutex_ released, so post() does not have to wait for a long transfer.
            task();
        }
        std::lock_guard lock(sessionMutex_);
        session_ = nullptr;
    }
    channel.reset();
}

void LinkRunner::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

// Waits behind every task already queued. It must not be called from the worker, which would then
// wait for a task that only it can run. The references in the lambda hold because this frame stays
// until the promise is set.
void LinkRunner::runBlocking(std::function<void()> task) {
    std::promise<void> done;
    auto f = done.get_future();
    post([&] {
        task();
        done.set_value();
    });
    f.wait();
}

bool LinkRunner::start(Job job, Done done) {
    if (busy_) return false;
    busy_ = true;
    post([this, job = std::move(job), done = std::move(done)] {
        TransferResult r = job(*session_);
        QMetaObject::invokeMethod(
            this,
            [this, r, done] {
                // Cleared before done runs, so that the callback can start the next transfer.
                busy_ = false;
                if (done && !destroying_) done(r);
            },
            Qt::QueuedConnection);
    });
    return true;
}

// Unlike start(), this neither checks nor sets busy_: the work is accepted during a transfer and
// runs after it.
void LinkRunner::queue(std::function<void(LinkSession&)> work, std::function<void()> done) {
    post([this, work = std::move(work), done = std::move(done)] {
        work(*session_);
        QMetaObject::invokeMethod(
            this,
            [this, done] {
                if (done && !destroying_) done();
            },
            Qt::QueuedConnection);
    });
}

// Goes straight to the session, because a queued task would be reached only after the transfer it
// is meant to stop.
void LinkRunner::cancel() {
    std::lock_guard lock(sessionMutex_);
    if (session_) session_->requestCancel();
}

void LinkRunner::setDevice(const std::string& device) {
    runBlocking([this, device] { session_->setDevice(device); });
}

void LinkRunner::closePort() {
    runBlocking([this] { session_->closePort(); });
}

}  // namespace mt6
