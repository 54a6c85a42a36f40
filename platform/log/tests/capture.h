// A log4cxx appender for tests that keeps every event it is given.
#pragma once

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/spi/loggingevent.h>

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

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

}  // namespace tavtest
