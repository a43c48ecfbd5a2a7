#pragma once

// Automation as a host plays it while the plug-in's window is open: one
// parameter set at a steady rate, sweeping up and down, with the process's
// CPU time over the run (every thread's: the plug-in's painting, its timers
// and the host's loop). The window-cost benchmark (benchmarks/window-cost.sh)
// reads it through the editor command's "automate".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace hostautomation
{
class Sweep
{
public:
    using Clock = std::chrono::steady_clock;

    /** Starts setting a parameter `perSecond` times a second for the time
        given; at 0 times a second it only measures. */
    void start (int parameterIndex, int perSecond, std::chrono::milliseconds length)
    {
        index = parameterIndex;
        started = Clock::now();
        ends = started + length;
        interval = perSecond > 0 ? std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (1.0 / perSecond))
                                 : length;
        nextChange = perSecond > 0 ? started : ends;
        expected = static_cast<int> (length.count() * perSecond / 1000);
        made = 0;
        cpuAtStart = processCpuSeconds();
        active = true;
    }

    bool isActive() const { return active; }

    /** Makes the changes that are due; setParameter (index, value) makes one.
        A change that is late is made once, not caught up: a host that cannot
        keep up makes fewer. */
    template <typename SetParameter>
    void makeChangesDue (Clock::time_point now, SetParameter&& setParameter)
    {
        if (! active || now < nextChange || made >= expected)
            return;

        setParameter (index, valueOfChange (made++));
        nextChange = std::max (nextChange + interval, now);
    }

    /** When the next change is due, or when the run ends. */
    Clock::time_point nextEvent() const { return std::min (nextChange, ends); }

    bool isOver (Clock::time_point now) const { return active && now >= ends; }

    /** Ends the run: "automated MADE of EXPECTED cpu MILLISECONDS". */
    std::string finish()
    {
        active = false;
        char text[96];
        std::snprintf (text, sizeof (text), "automated %d of %d cpu %.1f", made, expected,
                       (processCpuSeconds() - cpuAtStart) * 1000.0);
        return text;
    }

private:
    /** Up from 0 to 1 in 60 changes, down again in 60, and so on: two
        seconds each way at 30 changes a second, as a swell over a bar. */
    static float valueOfChange (int change)
    {
        constexpr int steps = 60;
        const int phase = change % (2 * steps);
        return static_cast<float> (phase <= steps ? phase : 2 * steps - phase) / static_cast<float> (steps);
    }

    static double processCpuSeconds()
    {
        timespec time {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &time);
        return static_cast<double> (time.tv_sec) + static_cast<double> (time.tv_nsec) * 1.0e-9;
    }

    bool active = false;
    int index = 0, expected = 0, made = 0;
    Clock::duration interval {};
    Clock::time_point started {}, nextChange {}, ends {};
    double cpuAtStart = 0.0;
};
} // namespace hostautomation
