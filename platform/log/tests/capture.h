// A log4cxx appender for tests that keeps every event it is given, and a fixture over a logger of its own.
#pragma once

#include <gtest/gtest.h>
#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>
#include <log4cxx/spi/loggingevent.h>

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log/log.h"

namespace tavtest {

struct Event {
    std::string level;
    std::string logger;
    std::string message;
    bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << e.level << " " << e.logger << " \"" << e.message << "\"";
}

class CapturingAppender : public log4cxx::AppenderSkeleton {
public:
    std::vector<Event> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void close() override {}
    bool requiresLayout() const override { return false; }

protected:
    void append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool&) override {
        std::lock_guard lock(mutex_);
        events_.push_back(
            {event->getLevel()->toString(), event->getLoggerName(), event->getRenderedMessage()});
    }

private:
    std::mutex mutex_;
    std::vector<Event> events_;
};

// The root logger of log4cxx, set up as the libraries set it up.
inline log4cxx::LoggerPtr root_Logger() {
    tavlog::get_Logger("com.morav.test")->get_Log4cxx();
    return log4cxx::Logger::getRootLogger();
}

// A logger of its own with a capturing appender, at TRACE whatever the process's root level is.
class CapturedLogger : public testing::Test {
protected:
    explicit CapturedLogger(const char* name) : logger_(tavlog::get_Logger(name)) {}
    void SetUp() override {
        log4cxx().setAdditivity(false);
        log4cxx().setLevel(log4cxx::Level::getTrace());
        log4cxx().addAppender(appender_);
    }
    void TearDown() override {
        log4cxx().removeAppender(appender_);
        log4cxx().setLevel(log4cxx::LevelPtr());
        log4cxx().setAdditivity(true);
    }
    std::vector<Event> events() { return appender_->events(); }
    log4cxx::Logger& log4cxx() { return *logger_->get_Log4cxx(); }

    tavlog::LoggerPtr logger_;
    std::shared_ptr<CapturingAppender> appender_ = std::make_shared<CapturingAppender>();
};

}  // namespace tavtest
