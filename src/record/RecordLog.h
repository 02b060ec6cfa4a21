#pragma once
// The log file of the run record: one UTF-8 line per event, rotated by size.

#include <QString>
#include <memory>

namespace spdlog {
class logger;
}

namespace lumtrell {

class RecordLog {
public:
    // A week of events at a 1-minute refresh over eight sites (about 13 MB of lines) stays
    // within the files kept: the current one and kKeptFiles older ones.
    static constexpr std::size_t kFileBytes = 4 * 1024 * 1024;
    static constexpr std::size_t kKeptFiles = 4;

    // Opens (or creates) `path`; whether that worked is ok().
    explicit RecordLog(const QString& path, std::size_t fileBytes = kFileBytes,
                       std::size_t keptFiles = kKeptFiles);
    ~RecordLog();

    // Appends the line and writes it through to the file. False, then and from then on,
    // when the file cannot be written.
    bool write(const QString& line);
    bool ok() const { return logger_ != nullptr; }
    QString path() const { return path_; }

private:
    QString path_;
    std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace lumtrell
