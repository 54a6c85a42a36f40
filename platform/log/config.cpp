// The process's log4cxx set-up, loaded when it is first needed, and the named loggers.
#include <log4cxx/consoleappender.h>
#include <log4cxx/file.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/patternlayout.h>
#include <log4cxx/propertyconfigurator.h>
#include <log4cxx/xml/domconfigurator.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/log/log.h"
#include "platform/text/text.h"
#include "platform/win/lazylibrary.h"

namespace tavlog {
namespace {

bool ends_With_Xml(std::string_view path) {
    return path.size() >= 4 && ::strcasecmp(path.substr(path.size() - 4).data(), ".xml") == 0;
}

bool is_File(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The file named by TAV_LOG_CONFIG; false (with a note on standard error) when it cannot be used.
bool configure_FromFile(const char* path) {
    if (!is_File(path)) {
        std::fprintf(stderr, "log: TAV_LOG_CONFIG names no readable file: %s; using the default set-up\n",
                     path);
        return false;
    }
    auto status = ends_With_Xml(path) ? log4cxx::xml::DOMConfigurator::configure(std::string(path))
                                      : log4cxx::PropertyConfigurator::configure(log4cxx::File(path));
    if (status != log4cxx::spi::ConfigurationStatus::Configured) {
        std::fprintf(stderr, "log: the configuration in %s could not be read; using the default set-up\n",
                     path);
        return false;
    }
    return true;
}

// Warnings and errors to standard error in a short layout.
void configure_Default(const log4cxx::LoggerPtr& root) {
    auto layout = std::make_shared<log4cxx::PatternLayout>(LOG4CXX_STR("%-5p %c - %m%n"));
    auto appender =
        std::make_shared<log4cxx::ConsoleAppender>(layout, log4cxx::ConsoleAppender::getSystemErr());
    log4cxx::helpers::Pool pool;
    appender->activateOptions(pool);
    root->addAppender(appender);
    root->setLevel(log4cxx::Level::getWarn());
}

void apply_Level(const log4cxx::LoggerPtr& root, const char* text) {
    log4cxx::LevelPtr level = log4cxx::Level::toLevel(std::string(text), log4cxx::LevelPtr());
    if (!level) {
        std::fprintf(stderr, "log: TAV_LOG_LEVEL \"%s\" is not one of TRACE, DEBUG, INFO, WARN, ERROR, OFF\n",
                     text);
        return;
    }
    root->setLevel(level);
}

void configure() {
    auto repository = log4cxx::LogManager::getLoggerRepository();
    // A host that set log4cxx up before us keeps its set-up.
    if (repository->isConfigured()) return;
    repository->setConfigured(true);
    auto root = repository->getRootLogger();
    const char* file = std::getenv("TAV_LOG_CONFIG");
    if (!(file && *file && configure_FromFile(file))) configure_Default(root);
    const char* level = std::getenv("TAV_LOG_LEVEL");
    if (level && *level) apply_Level(root, level);
}

// Until log4cxx is loaded, the levels the set-up writes: the default's warnings and errors, or fewer by
// TAV_LOG_LEVEL. Any other set-up, or a host that has loaded log4cxx itself, loads it at once.
constexpr int kLoaded = -1;

int threshold_WithoutLog4cxx() {
    if (win::find_LoadedLibrary(TAV_LOG4CXX_SONAME)) return kLoaded;
    const char* file = std::getenv("TAV_LOG_CONFIG");
    if (file && *file) return kLoaded;
    const char* level = std::getenv("TAV_LOG_LEVEL");
    if (!level || !*level) return int(Level::Warn);
    struct Named {
        const char* name;
        int threshold;
    };
    // FATAL and OFF leave none of the levels the libraries write.
    static constexpr Named kLevels[] = {{"WARN", int(Level::Warn)},
                                        {"ERROR", int(Level::Error)},
                                        {"FATAL", int(Level::Error) + 1},
                                        {"OFF", int(Level::Error) + 1}};
    for (const Named& named : kLevels)
        if (::strcasecmp(level, named.name) == 0) return named.threshold;
    // More than warnings, or a text log4cxx is to judge.
    return kLoaded;
}

std::once_flag& loading() {
    static std::once_flag once;
    return once;
}

std::atomic<bool>& is_Loaded() {
    static std::atomic<bool> loaded{false};
    return loaded;
}

void load() {
    std::call_once(loading(), [] {
        configure();
        is_Loaded().store(true, std::memory_order_release);
    });
}

// The threshold, decided on the first question; kLoaded once log4cxx answers.
int threshold() {
    static const int decided = [] {
        int decided = threshold_WithoutLog4cxx();
        if (decided == kLoaded) load();
        return decided;
    }();
    return is_Loaded().load(std::memory_order_acquire) ? kLoaded : decided;
}

log4cxx::LevelPtr log4cxx_Level(Level level) {
    switch (level) {
        case Level::Trace:
            return log4cxx::Level::getTrace();
        case Level::Debug:
            return log4cxx::Level::getDebug();
        case Level::Info:
            return log4cxx::Level::getInfo();
        case Level::Warn:
            return log4cxx::Level::getWarn();
        case Level::Error:
            break;
    }
    return log4cxx::Level::getError();
}

}  // namespace

const std::shared_ptr<log4cxx::Logger>& Logger::get_Log4cxx() const {
    load();
    std::call_once(once_, [this] {
        kept_ = log4cxx::Logger::getLogger(name_);
        log4cxx_.store(kept_.get(), std::memory_order_release);
    });
    return kept_;
}

bool Logger::is_Enabled(Level level) const {
    const int below = threshold();
    if (below != kLoaded) return int(level) >= below;
    log4cxx::Logger* logger = log4cxx_.load(std::memory_order_acquire);
    if (!logger) logger = get_Log4cxx().get();
    return logger->isEnabledFor(log4cxx_Level(level));
}

void Logger::write(Level level, const std::string& message, const char* file, const char* function,
                   int line) const {
    // Below the set-up's threshold log4cxx is not even loaded; past it, log4cxx's own level decides.
    const int below = threshold();
    if (below != kLoaded && int(level) < below) return;
    log4cxx::Logger& logger = *get_Log4cxx();
    const log4cxx::LevelPtr written = log4cxx_Level(level);
    if (!logger.isEnabledFor(written)) return;
    if (!file) {
        logger.forcedLog(written, message, log4cxx::spi::LocationInfo::getLocationUnavailable());
        return;
    }
    logger.forcedLog(written, message,
                     log4cxx::spi::LocationInfo(file, log4cxx::spi::LocationInfo::calcShortFileName(file),
                                                function ? function : "", line));
}

LoggerPtr get_Logger(const char* name) {
    static std::mutex mutex;
    // Never destroyed, so that a message written while the process ends still finds its logger.
    static auto* loggers = new std::map<std::string, Logger*, std::less<>>();
    const std::string_view key = name ? name : "";
    std::lock_guard lock(mutex);
    auto found = loggers->find(key);
    if (found == loggers->end())
        found = loggers->emplace(std::string(key), new Logger(std::string(key))).first;
    return found->second;
}

std::string to_Utf8(std::u16string_view text) {
    return text::to_Utf8(text);
}

}  // namespace tavlog
