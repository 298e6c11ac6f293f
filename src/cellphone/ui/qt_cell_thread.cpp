/*
 * Runs the receiver's body on a QThread that starts in the constructor; the destructor waits for
 * the body to return before deleting the thread.
 */
#include "cellphone/ui/qt_cell_thread.h"

#include <QThread>
#include <system_error>

namespace mt6 {

namespace {

class QtCellThread : public CellThread {
public:
    explicit QtCellThread(std::function<void()> body) : thread_(QThread::create(std::move(body))) {
        thread_->start();
        // A short body may already have finished, which counts as started. The destructor does not
        // run after a throw, hence the delete here.
        if (!thread_->isRunning() && !thread_->isFinished()) {
            delete thread_;
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
    }
    ~QtCellThread() override {
        join();
        delete thread_;
    }
    void join() override { thread_->wait(); }

private:
    QThread* thread_;
};

}  // namespace

std::unique_ptr<CellThread> StartQtCellThread(std::function<void()> body) {
    return std::make_unique<QtCellThread>(std::move(body));
}

}  // namespace mt6
