#include "record/RecordLog.h"

#include <QDir>
#include <QFileInfo>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <cstdio>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "config/OwnFile.h"

namespace lumtrell {

namespace {

// Which file a descriptor reaches; two descriptors of one file give the same.
using FileIdentity = std::pair<quint64, quint64>;
FileIdentity IdentityOf(int fd) {
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {0, 0};
    return {quint64(info.st_dev), quint64(info.st_ino)};
#else
    Q_UNUSED(fd);
    return {0, 0};  // no links to fear there
#endif
}

}  // namespace

RecordLog::RecordLog(const QString& path, std::size_t fileBytes, std::size_t keptFiles)
    : path_(path), fileBytes_(fileBytes), keptFiles_(keptFiles) {}

bool RecordLog::Open() {
    try {
        if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return false;
        // The log is the user's alone and never written through a link: before the sink
        // opens a file (the first time, and after each rotation), the file is opened here
        // without following a link and made 0600 if need be; the sink's own open must then
        // reach that very file, or the log is given up.
        spdlog::file_event_handlers handlers;
        auto opened = std::make_shared<FileIdentity>();
        handlers.before_open = [opened](const spdlog::filename_t& name) {
            QFile file;
            QString problem;
            if (!OpenOwnFile(file, QFile::decodeName(QByteArray::fromStdString(name)),
                             OwnFileAccess::Append, &problem)) {
                throw spdlog::spdlog_ex(name + ": " + problem.toStdString());
            }
            *opened = IdentityOf(file.handle());
        };
        handlers.after_open = [opened](const spdlog::filename_t& name, std::FILE* stream) {
            if (IdentityOf(::fileno(stream)) != *opened) {
                throw spdlog::spdlog_ex(name + ": replaced while it was opened");
            }
        };
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            QFile::encodeName(path_).toStdString(), fileBytes_, keptFiles_, false, handlers);
        logger_ = std::make_shared<spdlog::logger>("run-record", std::move(sink));
        // The line is the event as the record words it, time stamp included.
        logger_->set_pattern("%v");
        logger_->flush_on(spdlog::level::trace);
        // A failed write throws, so that the record learns the file is lost.
        logger_->set_error_handler([](const std::string& message) {
            throw spdlog::spdlog_ex(message);
        });
    } catch (const std::exception&) {
        logger_.reset();
        return false;
    }
    return true;
}

RecordLog::~RecordLog() = default;

bool RecordLog::Write(const QString& line) {
    if (failed_) return false;
    if (!logger_ && !Open()) {
        failed_ = true;
        return false;
    }
    try {
        const QByteArray bytes = line.toUtf8();
        logger_->info(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        return true;
    } catch (const std::exception&) {
        logger_.reset();
        failed_ = true;
        return false;
    }
}

}  // namespace lumtrell
