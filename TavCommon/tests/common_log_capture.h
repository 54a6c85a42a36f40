// A logger of a test's own whose entries are kept for the test to read.
#pragma once

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>
#include <log4cxx/spi/loggingevent.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/log/log.h"

namespace common_test {

// Lets a test read what a named logger wrote. LogCapture hangs a CapturingAppender on the logger
// for the length of a scope, and the appender turns each event into a LogEntry. Tests then ask for
// all entries or just the messages at error level. While the capture lives, the logger's events do
// not reach its parents.
struct LogEntry {
    std::string level;
    std::string message;
    std::string file;
};

class CapturingAppender : public log4cxx::AppenderSkeleton {
public:
    std::vector<LogEntry> entries() {
        // The lock is shared with append, and the entries are returned as a copy, so a caller can
        // walk through them while other threads go on logging.
        std::lock_guard lock(mutex_);
        return entries_;
    }
    void close() override {}
    // The message is taken from the event as rendered, so no layout is needed.
    bool requiresLayout() const override { return false; }

protected:
    void append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool&) override {
        std::lock_guard lock(mutex_);
        entries_.push_back({event->getLevel()->toString(), event->getRenderedMessage(),
                            event->getLocationInformation().getFileName()});
    }

private:
    std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

// Captures a named logger at the given level while it lives.
class LogCapture {
public:
    explicit LogCapture(const char* name, const log4cxx::LevelPtr& level = log4cxx::Level::getTrace())
        : logger_(tavlog::get_Logger(name)), appender_(std::make_shared<CapturingAppender>()) {
        // Without additivity the events stay out of the appenders of the parent loggers, and
        // expected errors do not reach the normal log.
        logger_->get_Log4cxx()->setAdditivity(false);
        logger_->get_Log4cxx()->setLevel(level);
        logger_->get_Log4cxx()->addAppender(appender_);
    }
    ~LogCapture() {
        logger_->get_Log4cxx()->removeAppender(appender_);
        // A null level makes the logger take its level from its parents again. The destructor sets
        // this state and does not bring back a level set before the capture.
        logger_->get_Log4cxx()->setLevel(log4cxx::LevelPtr());
        logger_->get_Log4cxx()->setAdditivity(true);
    }
    // A copy would detach the shared appender when it is destroyed, while the other capture is
    // still in use.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const tavlog::LoggerPtr& logger() const { return logger_; }
    std::vector<LogEntry> entries() { return appender_->entries(); }
    // The messages at error level.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const auto& e : entries())
            if (e.level == "ERROR") out.push_back(e.message);
        return out;
    }

private:
    tavlog::LoggerPtr logger_;
    std::shared_ptr<CapturingAppender> appender_;
};

}  // namespace common_test
