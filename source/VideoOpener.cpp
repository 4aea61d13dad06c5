/*
 * Runs queued jobs on one lazily started thread and carries opened players back to the main
 * thread. open and retire post to the job queue; the worker runs the jobs in order, and an open
 * leaves its result in finished, which deliver empties. One mutex guards both queues and the two
 * flags, and it is released while a job or a done callback runs.
 */
#include "VideoOpener.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct Finished {
    VideoOpener::Done done;
    std::shared_ptr<services::WebmPlayer> player;
};

struct Worker {
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> jobs;
    std::deque<Finished> finished;
    std::thread thread;
    bool stopping = false;
    // A running job has already left the queue, so wait needs this flag as well as an empty queue.
    bool busy = false;

    // Joins at exit, since destroying a std::thread that is still joinable ends the program.
    ~Worker() { stop(); }

    void post(std::function<void()> job) {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
        if (!thread.joinable()) {
            stopping = false;
            thread = std::thread([this] { run(); });
        }
        wake.notify_one();
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) return; // stopping, with everything done
            auto job = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
            lock.unlock();
            job();
            job = nullptr; // what it held goes here too, off the main thread
            lock.lock();
            busy = false;
            if (jobs.empty()) idle.notify_all();
        }
    }

    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            wake.notify_one();
        }
        if (thread.joinable()) thread.join();
        std::deque<Finished> left;
        {
            std::lock_guard lock(mutex);
            left.swap(finished);
        }
        // Never attached to the stage, so dropping them here is safe.
    }
};

Worker& worker() {
    static Worker w;
    return w;
}

} // namespace

void VideoOpener::open(Open open, Done done) {
    Worker& w = worker();
    w.post([&w, open = std::move(open), done = std::move(done)]() mutable {
        // Without an open function the player is null, but done is still queued for delivery.
        auto player = open ? open() : nullptr;
        std::lock_guard lock(w.mutex);
        w.finished.push_back({std::move(done), std::move(player)});
    });
}

void VideoOpener::retire(std::shared_ptr<services::WebmPlayer> player) {
    if (!player) return;
    player->detach();
    // The capture takes over this reference, so if it is the last one the player is destroyed on
    // the worker.
    worker().post([player = std::move(player)]() mutable { player.reset(); });
}

void VideoOpener::deliver() {
    Worker& w = worker();
    std::deque<Finished> ready;
    {
        std::lock_guard lock(w.mutex);
        if (w.finished.empty()) return;
        // Swapped out so the callbacks run unlocked: a done may call open or retire, which lock
        // this same non-recursive mutex.
        ready.swap(w.finished);
    }
    for (auto& f : ready) {
        if (f.done)
            f.done(std::move(f.player));
        else
            retire(std::move(f.player));
    }
}

void VideoOpener::wait() {
    Worker& w = worker();
    std::unique_lock lock(w.mutex);
    w.idle.wait(lock, [&w] { return w.jobs.empty() && !w.busy; });
}

void VideoOpener::shutdown() { worker().stop(); }
