#ifndef VARNEL_RATIOREPORT_H
#define VARNEL_RATIOREPORT_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Prints the usual console table and remembers every benchmark's real time
// per iteration (the median when repetitions run), so that the program can
// print ratios between benchmarks of the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    medians[name] = run.GetAdjustedRealTime() * unitToMs(run.time_unit);
            } else {
                lastTimes[name] = run.GetAdjustedRealTime() * unitToMs(run.time_unit);
            }
        }
    }

    // Milliseconds per iteration, or a negative value if it did not run.
    double ms(const std::string &name) const
    {
        if (const auto m = medians.find(name); m != medians.end())
            return m->second;
        if (const auto t = lastTimes.find(name); t != lastTimes.end())
            return t->second;
        return -1;
    }

    // Prints measured / baseline against a goal; `atMost` tells whether the
    // ratio must stay below or reach the goal.
    bool ratio(const char *label, const std::string &measured, const std::string &baseline, double goal,
               bool atMost = true) const
    {
        const double a = ms(measured);
        const double b = ms(baseline);
        if (a < 0 || b < 0) {
            std::printf("%-58s not measured\n", label);
            return false;
        }
        const double r = a / b;
        const bool met = atMost ? r <= goal : r >= goal;
        std::printf("%-58s %8.2f  (%.3f ms / %.3f ms, goal %s %.1f) %s\n", label, r, a, b, atMost ? "<=" : ">=", goal,
                    met ? "met" : "MISSED");
        return met;
    }

private:
    static double unitToMs(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1;
        default:
            return 1e3;
        }
    }

    std::map<std::string, double> medians;
    std::map<std::string, double> lastTimes;
};

#endif // VARNEL_RATIOREPORT_H
