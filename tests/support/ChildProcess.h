#pragma once
// Programs the tests run as child processes: the program itself, and xdotool to find and
// click its windows on the X display.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

namespace lumtrell::test {

// How a child process ended.
struct ChildRun {
    bool finished = false;  // it ran and ended by itself
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs the program and waits for its end, at most timeoutMs (then it is killed).
inline ChildRun RunProcess(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    int timeoutMs = 15'000) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ChildRun run;
    run.finished =
        process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

inline ChildRun Xdotool(const QStringList& arguments) {
    return RunProcess(QStringLiteral("xdotool"), arguments);
}

inline bool Succeeded(const ChildRun& run) { return run.finished && run.exitCode == 0; }

// The process's viewable windows of this class (or, with "--name", this title); nothing when
// xdotool itself failed (it finds nothing with exit code 1 and no output).
inline std::optional<QList<QByteArray>> VisibleWindowsOf(
    qint64 pid, const QString& criterion = QStringLiteral("--class"),
    const QString& value = QStringLiteral("lumtrell")) {
    const ChildRun run =
        Xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--pid"), QString::number(pid), criterion, value});
    if (run.finished && run.exitCode == 1 && run.output.trimmed().isEmpty()) {
        return QList<QByteArray>();
    }
    if (!Succeeded(run)) return std::nullopt;
    return run.output.trimmed().split('\n');
}

// How many loads of `site` ("站点1") the run record in `dataDir` holds: one line each, written
// as the load ends.
inline int RecordedLoadsOf(const QString& dataDir, const QString& site) {
    QFile log(QDir(dataDir).filePath(QStringLiteral("lumtrell-record.log")));
    if (!log.open(QIODevice::ReadOnly)) return 0;
    int loads = 0;
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine());
        if (line.endsWith(u'\n') && line.section(u'\t', 1, 1) == site) ++loads;
    }
    return loads;
}

}  // namespace lumtrell::test
