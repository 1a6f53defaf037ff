#pragma once

#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>

// The calling process on one processor, shared with a thread that keeps it busy half the time,
// for as long as the object lives: a long graph then lasts well past the half second before
// its progress dialog shows, on any machine and however the graph's evaluation gets faster.
class BusyProcessor {
public:
    BusyProcessor() {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                if (!CPU_ISSET(cpu, &allowed))
                    continue;
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                sched_setaffinity(0, sizeof one, &one);
                break;
            }
        }
        m_hog = std::thread([this] {
            while (!m_stop.load(std::memory_order_relaxed)) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
                while (std::chrono::steady_clock::now() < until) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~BusyProcessor() {
        m_stop.store(true);
        m_hog.join();
    }
    BusyProcessor(const BusyProcessor&) = delete;
    BusyProcessor& operator=(const BusyProcessor&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_hog;
};

// n = 1e8 with a step just over 1: the grid's additions stall at 2^25 after 25 165 824 values,
// the longest grid there is. Growth and interest are both 2^-23, so that q = 1 + i exactly and
// every value takes the limit's branch, step by step with libm's pow: about a second on one
// thread, and more beside a BusyProcessor.
inline constexpr double kLongGraphPeriods = 1e8;
inline constexpr double kLongGraphRate = 0.000011920928955078125; // percent
inline constexpr double kLongGraphStep = 1.0000001;
