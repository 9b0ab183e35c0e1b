// Benchmarks that touch widgets need a QApplication; offscreen unless a display is chosen.
//
// BENCH_QUICK=1 runs every benchmark once at small sizes: the test command does so, to show that
// each benchmark still builds against the program and runs to its end with its checks passing.
// The figures of such a run mean nothing.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <QApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Read where the benchmarks are registered, before main runs.
inline bool quick_run() {
    static const bool quick = [] {
        const char* value = std::getenv("BENCH_QUICK");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return quick;
}

// A number of readings (or rows) as the figure needs it; in a quick run a thousandth of it, at
// least one.
inline std::int64_t readings(std::int64_t count) {
    return quick_run() ? std::max<std::int64_t>(count / 1000, 1) : count;
}

// How often a benchmark that fixes its repetitions runs; once in a quick run.
inline benchmark::IterationCount repetitions(benchmark::IterationCount count) {
    return quick_run() ? 1 : count;
}

// The arguments for Google Benchmark: in a quick run every benchmark stops after its first
// iteration (a few more where one takes less than a microsecond), however long it would run
// otherwise.
inline std::vector<char*> benchmark_arguments(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    if (quick_run()) {
        static std::string once = "--benchmark_min_time=0.000001";
        arguments.insert(arguments.begin() + std::min(argc, 1), once.data());
        QTextStream(stderr) << "A quick run: small sizes, each benchmark run once; its figures "
                               "mean nothing.\n"
                            << Qt::flush;
    }
    arguments.push_back(nullptr);
    return arguments;
}

// The console's report, counting the benchmarks that ended in an error (SkipWithError).
class ErrorCountingReporter : public benchmark::ConsoleReporter {
  public:
    using benchmark::ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        errors += static_cast<int>(std::count_if(
            runs.begin(), runs.end(), [](const Run& run) { return run.error_occurred; }));
        benchmark::ConsoleReporter::ReportRuns(runs);
    }
    int errors = 0;
};

// Runs the benchmarks registered. On the console (the default report) it ends in 1 when one of
// them ended in an error, so that a script that runs them knows; a report in another format
// (--benchmark_format) says so in its own way.
inline int run_benchmarks(int argc, char** argv) {
    std::vector<char*> arguments = benchmark_arguments(argc, argv);
    // Asked before Google Benchmark takes its own arguments out.
    const bool console = std::none_of(arguments.begin(), arguments.end() - 1, [](const char* a) {
        return std::strncmp(a, "--benchmark_format=", 19) == 0 &&
               std::strcmp(a, "--benchmark_format=console") != 0;
    });
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    int errors = 0;
    if (console) {
        ErrorCountingReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                             : benchmark::ConsoleReporter::OO_None);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        errors = reporter.errors;
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    if (errors > 0) {
        QTextStream(stderr) << errors << " of the benchmarks ended in an error.\n";
        return 1;
    }
    return 0;
}

#define QT_BENCHMARK_MAIN()                                   \
    int main(int argc, char** argv) {                         \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) { \
            qputenv("QT_QPA_PLATFORM", "offscreen");          \
        }                                                     \
        QApplication application(argc, argv);                 \
        return run_benchmarks(argc, argv);                    \
    }
