// Tillora's start until its log-on window is mapped, on its embedded database
// (made by a first, untimed start), against the floor: a bare Qt Widgets window
// with a Chinese label, started the same way on the same X server. The server
// is the one DISPLAY names, else a private Xvfb.
#include "BenchRun.h"
#include "XServerSession.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <exception>

namespace {

RatioRecorder recorder;

// A copy of the program in a folder of its own, with the libraries it loads
// from beside itself; it keeps its settings and database there.
QString installProgram(const QString &folder)
{
    const QString program = QDir(folder).filePath(QStringLiteral("Tillora"));
    if (!QFile::copy(QStringLiteral(TILLORA_PROGRAM), program))
        return {};
    const QDir libraries = QFileInfo(QStringLiteral(TAGRW32_LIBRARY)).dir();
    for (const QString &lib : libraries.entryList({QStringLiteral("libtagrw32.so*")}, QDir::Files))
        QFile::copy(libraries.filePath(lib), QDir(folder).filePath(lib));
    return program;
}

void run(benchmark::State &state, XServerSession &x, const QString &program, const QStringList &environment,
         bool project)
{
    try {
        double seconds = 0;
        for (auto _ : state) {
            const double once = x.secondsUntilMapped(program, environment);
            state.SetIterationTime(once);
            seconds += once;
        }
        recorder.add(QStringLiteral("startup"), project, seconds / double(state.iterations()));
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::optional<BenchOptions> parsed = parseBenchOptions(argc, argv, {}, 60, 7, "bench_startup [--quick] [--benchmark_...]");
    if (!parsed)
        return 2;
    BenchOptions &options = *parsed;
    QString why;
    std::optional<XServerSession> x = XServerSession::open(why);
    if (!x) {
        std::printf("skip startup: no X server (%s)\n", qPrintable(why));
        return options.quick ? 0 : 1;
    }
    QTemporaryDir folder;
    QTemporaryDir runtime;
    const QString program = installProgram(folder.path());
    if (program.isEmpty()) {
        std::fprintf(stderr, "cannot copy the program to %s\n", qPrintable(folder.path()));
        return 1;
    }
    const QStringList environment = {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("XDG_RUNTIME_DIR=") + runtime.path()};
    const QString floor = QStringLiteral(BARE_WINDOW_PROGRAM);
    try {
        // The first start makes the settings and the database; on a busy
        // machine (CI right after the tests) it may take long.
        const int firstStartMs = 120000;
        x->secondsUntilMapped(program, environment, firstStartMs);
        x->secondsUntilMapped(floor, environment, firstStartMs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "first start on %s: %s\n", qPrintable(x->display()), e.what());
        return 1;
    }
    // Each iteration is one start; 60 per repetition would take long: a tenth.
    const int iterations = std::max(1, options.iterations / 10);
    for (bool project : {true, false}) {
        const QString started = project ? program : floor;
        benchmark::RegisterBenchmark(project ? "startup/project" : "startup/floor",
                                     [&, started, project](benchmark::State &state) {
                                         run(state, *x, started, environment, project);
                                     })
            ->Iterations(iterations)
            ->Repetitions(options.repetitions)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return runRegisteredBenchmarks(options, recorder);
}
