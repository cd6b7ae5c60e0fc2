#include "platform/posix/band_workers.h"

#include <sched.h>
#include <signal.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Beyond 8, a band of the largest image is too small to pay for its own start.
constexpr int max_lanes = 8;

struct Job {
    void (*band)(void*, int) = nullptr;
    void* context = nullptr;
    int count = 0;
    int next = 0;  // the first band not taken
    int left = 0;  // the bands not yet done
};

class Workers {
public:
    explicit Workers(int lanes) {
        // Signals go to the main thread, whose handlers know the program's state.
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &before);
        try {
            for (int i = 1; i < lanes; ++i) threads_.emplace_back([this] { serve(); });
        } catch (const std::exception&) {
            // Fewer workers: the caller runs what they do not.
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }

    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(Job& job) {
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = &job;
        // As many workers woken as there are bands beyond the caller's: waking one costs.
        for (int i = 1; i < job.count; ++i) wake_.notify_one();
        take_bands(lock);
        done_.wait(lock, [&] { return job.left == 0; });
        job_ = nullptr;
    }

private:
    // Runs bands of the current job until none is left to take; the lock is held between.
    void take_bands(std::unique_lock<std::mutex>& lock) {
        while (job_ && job_->next < job_->count) {
            Job& job = *job_;
            int index = job.next++;
            lock.unlock();
            job.band(job.context, index);
            lock.lock();
            if (--job.left == 0) done_.notify_all();
        }
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (job_ && job_->next < job_->count); });
            if (stopping_) return;
            take_bands(lock);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    Job* job_ = nullptr;
    bool stopping_ = false;
};

}  // namespace

int band_lanes() {
    static const int lanes = [] {
        cpu_set_t cpus;
        int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
        return count < 1 ? 1 : count > max_lanes ? max_lanes : count;
    }();
    return lanes;
}

void run_bands(int count, void (*band)(void* context, int index), void* context) {
    if (count <= 1 || band_lanes() == 1) {
        for (int i = 0; i < count; ++i) band(context, i);
        return;
    }
    static Workers workers(band_lanes());
    Job job;
    job.band = band;
    job.context = context;
    job.count = count;
    job.left = count;
    workers.run(job);
}
