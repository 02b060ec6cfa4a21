#include "record/RecordLog.h"

#include <QDir>
#include <QFileInfo>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

namespace lumtrell {

RecordLog::RecordLog(const QString& path, std::size_t fileBytes, std::size_t keptFiles)
    : path_(path), fileBytes_(fileBytes), keptFiles_(keptFiles) {}

bool RecordLog::Open() {
    try {
        if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return false;
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            QFile::encodeName(path_).toStdString(), fileBytes_, keptFiles_);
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
