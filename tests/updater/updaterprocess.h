#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zxtest {

inline QString updaterProgram()
{
    return QStringLiteral(ZX_BINARY_DIR "/updater/updater");
}

struct UpdaterRun
{
    bool finished = false;
    int exitCode = -1;
    qint64 elapsedMs = 0;
    QByteArray output;
};

// Runs the built updater to its end, its errors shown in the test's output;
// one that does not end in time is killed.
inline UpdaterRun runUpdater(const QStringList &arguments, int timeoutMs = 10000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(updaterProgram(), arguments);
    UpdaterRun run;
    run.finished = process.waitForFinished(timeoutMs);
    run.elapsedMs = timer.elapsed();
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    return run;
}

} // namespace zxtest
