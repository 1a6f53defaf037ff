#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

// main() of a benchmark that needs Qt: the offscreen platform unless another is set, one
// application for every benchmark, and `beforeShutdown` (what still holds widgets, say) run
// while the application still stands.
inline int runQtBenchmarks(int argc, char** argv, void (*beforeShutdown)() = nullptr) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (beforeShutdown)
        beforeShutdown();
    benchmark::Shutdown();
    return 0;
}
