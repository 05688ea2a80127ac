#include "testenvironment.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Benchmarks of Qt code run offscreen in a private HOME, so the settings they write touch no user's
// files, and without debug lines, which would drown the figures.
int main(int argc, char **argv)
{
    zxtest::TestEnvironment environment;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
