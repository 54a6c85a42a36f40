// The process's log4cxx set-up and the named loggers.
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
#include <mutex>

#include "platform/log/log.h"
#include "platform/text/text.h"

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

}  // namespace

LoggerPtr get_Logger(const char* name) {
    static std::once_flag once;
    std::call_once(once, configure);
    return log4cxx::Logger::getLogger(std::string(name ? name : ""));
}

std::string to_Utf8(std::u16string_view text) {
    return text::to_Utf8(text);
}

}  // namespace tavlog
