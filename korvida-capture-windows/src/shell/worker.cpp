/*
 * Runs each job on a thread of its own and brings its event back through the queue. worker counts
 * the job, then deliver runs it, queues the event, posts the message and takes the job off the
 * count. If no thread starts, worker calls deliver itself, so both routes end alike.
 */
#include "shell/worker.hpp"

#include "native/handles.hpp"
#include "native/text.hpp"
#include "shell/messages.hpp"
#include "shell/services.hpp"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>

namespace app {

namespace {

// Jobs started and not yet delivered, shared by the main thread and the workers.
class Running {
public:
    void add() {
        const std::lock_guard lock(mutex_);
        ++count_;
    }
    void remove() {
        {
            const std::lock_guard lock(mutex_);
            --count_;
        }
        done_.notify_all();
    }
    bool wait(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        // The predicate is checked before waiting and after each wake-up, so an idle count returns
        // true at once and a stray wake-up changes nothing.
        return done_.wait_for(lock, timeout, [&] { return count_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    int count_ = 0;
};

// Never destroyed, like the queue: workers may still report while the process ends.
Running& running() {
    static Running* const RUNNING = new Running;
    return *RUNNING;
}

struct Job {
    HWND main;
    std::move_only_function<Event()> body;
    std::move_only_function<Event(std::string)> failed;
};

Event outcome(Job& job) {
    try {
        return job.body();
    } catch (const std::bad_alloc&) {
        return job.failed(native::system_message(ERROR_NOT_ENOUGH_MEMORY));
    } catch (const std::exception& error) {
        return job.failed(error.what());
    }
}

void deliver(Job& job) {
    queue().send(outcome(job));
    PostMessageW(job.main, WM_QUEUE, 0, 0);
    // This comes last, so that a count of zero means every event is already queued.
    running().remove();
}

DWORD WINAPI run_job(void* argument) {
    const std::unique_ptr<Job> job(static_cast<Job*>(argument));
    const native::ComScope com(COINIT_MULTITHREADED);
    deliver(*job);
    return 0;
}

}  // namespace

void worker(HWND main, std::move_only_function<Event()> body, std::move_only_function<Event(std::string)> failed) {
    // Counted before the thread starts; otherwise a wait could see zero while a job is about to
    // run.
    running().add();
    auto job = std::make_unique<Job>(Job{main, std::move(body), std::move(failed)});
    // Ownership is given up only after a successful start. From then on the thread may already
    // have deleted the job, so it must not be touched here.
    if (services().start(run_job, job.get())) {
        static_cast<void>(job.release());  // the thread owns it now
        return;
    }
    deliver(*job);
}

bool wait_for_workers(std::chrono::milliseconds timeout) { return running().wait(timeout); }

}  // namespace app
