// Benchmarks that touch widgets need a QApplication; offscreen unless a display is chosen.
#pragma once

#include <benchmark/benchmark.h>
#include <QApplication>

#define QT_BENCHMARK_MAIN()                                   \
    int main(int argc, char** argv) {                         \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) { \
            qputenv("QT_QPA_PLATFORM", "offscreen");          \
        }                                                     \
        QApplication application(argc, argv);                 \
        benchmark::Initialize(&argc, argv);                   \
        benchmark::RunSpecifiedBenchmarks();                  \
        benchmark::Shutdown();                                \
        return 0;                                             \
    }
