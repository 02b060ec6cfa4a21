#pragma once
// The test process and the processes it started (the browser engine's helpers), read from
// /proc: who they are, and how much memory they hold.

#include <sys/types.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <vector>

namespace lumtrell::test {

// The parent of a process, or 0 when it is gone.
inline pid_t ParentOf(pid_t pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = file.readAll();
    // "pid (command) state ppid ...": the command may hold blanks and parentheses.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields[1].toInt()) : 0;
}

// Every process below root, children and their children alike.
inline std::vector<pid_t> DescendantsOf(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> all;  // (pid, parent)
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(name.toInt(&number));
        if (number) all.emplace_back(pid, ParentOf(pid));
    }
    std::vector<pid_t> found{root};
    for (size_t i = 0; i < found.size(); ++i) {
        for (const auto& [pid, parent] : all) {
            if (parent == found[i]) found.push_back(pid);
        }
    }
    found.erase(found.begin());
    return found;
}

// The command line with its arguments separated by blanks; empty when the process is gone.
inline QByteArray CommandLineOf(pid_t pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().replace('\0', ' ');
}

// The browser engine's page renderers among the processes below root. The engine starts
// them as forks of its zygote process, so they keep the zygote's command line: a renderer
// is a helper process whose parent is a zygote (or one started on its own, which says
// "--type=renderer").
inline std::vector<pid_t> RenderersBelow(pid_t root) {
    std::vector<pid_t> renderers;
    for (const pid_t pid : DescendantsOf(root)) {
        const QByteArray command = CommandLineOf(pid);
        if (!command.contains("QtWebEngineProcess")) continue;
        const QByteArray parent = CommandLineOf(ParentOf(pid));
        if (command.contains("--type=renderer") ||
            (parent.contains("QtWebEngineProcess") && parent.contains("--type=zygote")))
            renderers.push_back(pid);
    }
    return renderers;
}

// The proportional set size of one process in KiB (its share of the pages it shares with
// others), 0 when it is gone.
inline qint64 PssKiB(pid_t pid) {
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Pss:")) return line.mid(4).trimmed().split(' ').front().toLongLong();
    }
    return 0;
}

// The memory of a process with every process below it, in KiB.
inline qint64 TreePssKiB(pid_t root = getpid()) {
    qint64 total = PssKiB(root);
    for (const pid_t pid : DescendantsOf(root)) total += PssKiB(pid);
    return total;
}

}  // namespace lumtrell::test
