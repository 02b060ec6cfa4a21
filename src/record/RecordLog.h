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

    // The log at `path`, opened (or created) by the first write, so that a run that records
    // nothing leaves no file.
    explicit RecordLog(const QString& path, std::size_t fileBytes = kFileBytes,
                       std::size_t keptFiles = kKeptFiles);
    ~RecordLog();

    // Appends the line and writes it through to the file. False, then and from then on,
    // when the file cannot be written.
    bool Write(const QString& line);
    // False once the file could not be opened or written.
    bool ok() const { return !failed_; }
    QString path() const { return path_; }

private:
    bool Open();

    QString path_;
    std::size_t fileBytes_;
    std::size_t keptFiles_;
    bool failed_ = false;
    std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace lumtrell
