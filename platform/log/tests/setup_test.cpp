// The process set-up from TAV_LOG_LEVEL and TAV_LOG_CONFIG, seen in the output of a probe program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TempFolder.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the probe as a new process for each case, because log4cxx is set up only once per process.
// The test's own folder holds the configuration files and the captured output.
class LogSetup : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& content) {
        return dir_.file(name, content);
    }

    // Runs the probe with the process's environment minus the log settings plus `settings`; returns what it
    // wrote to standard output and standard error.
    std::string run_Probe(const std::vector<std::string>& settings, const char* mode = nullptr) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string_view entry(*e);
            // Settings of whoever runs the tests would change the expected output; log4cxx reads
            // variables of its own as well.
            if (entry.starts_with("TAV_LOG_") || entry.starts_with("LOG4CXX_")) continue;
            env.emplace_back(entry);
        }
        env.insert(env.end(), settings.begin(), settings.end());
        // These pointers lead into the strings of env, so env must not change from here until the
        // spawn.
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        const std::string out = dir_.path("out.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions run in the child in this order. Descriptor 2 becomes a copy of descriptor 1,
        // so both share one file position and their lines stand in the order written; opening the
        // file twice would let them overwrite each other. O_TRUNC clears the output of the
        // previous case, which used the same file.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // Started in the test's folder, the child does not pick up configuration files that lie in
        // the runner's working directory.
        posix_spawn_file_actions_addchdir_np(&actions, dir_.path().c_str());
        std::string program = TAV_LOG_PROBE;
        std::string name = "com.morav.probe";
        std::string how = mode ? mode : "";
        // Without a mode the third entry is already the null that ends the list: the probe then
        // sees argc 2 and logs at each level. With a mode it sees argc 3.
        char* argv[] = {program.data(), name.data(), mode ? how.data() : nullptr, nullptr};
        pid_t pid = 0;
        int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0);
        int status = 0;
        // The output is read only after the child has ended, so it is complete.
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::ifstream in(out);
        std::stringstream text;
        // Inserting an empty file sets the stream's fail bit, but str() still returns the empty
        // text that the OFF case expects.
        text << in.rdbuf();
        return text.str();
    }

    tavtest::TempFolder dir_{"tavlog"};
};

// The pattern with bars differs from the default layout, so the output shows which set-up was in
// force; the INFO root level also lets through a line that the default drops.
constexpr const char* kProperties =
    "log4j.rootLogger=INFO, err\n"
    "log4j.appender.err=org.apache.log4j.ConsoleAppender\n"
    "log4j.appender.err.Target=System.err\n"
    "log4j.appender.err.layout=org.apache.log4j.PatternLayout\n"
    "log4j.appender.err.layout.ConversionPattern=%p|%c|%m%n\n";

// The same set-up as kProperties in XML form, so both must give the same output.
constexpr const char* kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n"
    "  <appender name=\"err\" class=\"org.apache.log4j.ConsoleAppender\">\n"
    "    <param name=\"Target\" value=\"System.err\"/>\n"
    "    <layout class=\"org.apache.log4j.PatternLayout\">\n"
    "      <param name=\"ConversionPattern\" value=\"%p|%c|%m%n\"/>\n"
    "    </layout>\n"
    "  </appender>\n"
    "  <root><priority value=\"info\"/><appender-ref ref=\"err\"/></root>\n"
    "</log4j:configuration>\n";

// What the probe writes under the default set-up; the level is padded to five characters, hence
// the two blanks after WARN.
const std::string kWarnAndError =
    "WARN  com.morav.probe - probe warn\n"
    "ERROR com.morav.probe - probe error\n";

TEST_F(LogSetup, LevelFromTheEnvironment) {
    // An empty value counts as unset, and case does not matter ("trace"). An unknown level is
    // reported in one line and the default stays. At TRACE the "Leaving" line comes last, since
    // the probe's scope ends when main returns.
    struct Case {
        std::vector<std::string> settings;
        std::string output;
    } cases[] = {
        {{}, kWarnAndError},
        {{"TAV_LOG_LEVEL="}, kWarnAndError},
        {{"TAV_LOG_LEVEL=ERROR"}, "ERROR com.morav.probe - probe error\n"},
        {{"TAV_LOG_LEVEL=OFF"}, ""},
        {{"TAV_LOG_LEVEL=DEBUG"},
         "DEBUG com.morav.probe - probe debug\nINFO  com.morav.probe - probe info\n" + kWarnAndError},
        {{"TAV_LOG_LEVEL=trace"},
         "TRACE com.morav.probe - Entering Probe::run (.\\probe:7)\nDEBUG com.morav.probe - probe debug\n"
         "INFO  com.morav.probe - probe info\n" +
             kWarnAndError + "TRACE com.morav.probe - Leaving Probe::run (.\\probe:7)\n"},
        {{"TAV_LOG_LEVEL=LOUD"},
         "log: TAV_LOG_LEVEL \"LOUD\" is not one of TRACE, DEBUG, INFO, WARN, ERROR, OFF\n" + kWarnAndError},
    };
    for (const auto& c : cases) {
        // The first case has no settings, so settings[0] may not be read for it.
        EXPECT_EQ(run_Probe(c.settings), c.output) << (c.settings.empty() ? "(none)" : c.settings[0]);
    }
}

// A process that writes nothing at the set-up's levels never loads log4cxx; the first message written does,
// and a set-up that log4cxx must judge loads it at once.
TEST_F(LogSetup, Log4cxxIsLoadedWithTheFirstMessageWritten) {
    const std::string properties = write("log.properties", kProperties);
    // At ERROR and OFF the warning is not written either, so log4cxx stays out to the end. At
    // INFO, or with a configuration file, it is loaded by the time of the first report. The
    // expected order also rests on the probe flushing standard output after each report, as output
    // to a file is otherwise held back in a buffer.
    struct Case {
        std::vector<std::string> settings;
        std::string output;
    } cases[] = {
        {{}, "below warnings: not loaded\nWARN  com.morav.probe - probe warn\nafter a warning: loaded\n"},
        {{"TAV_LOG_LEVEL=warn"},
         "below warnings: not loaded\nWARN  com.morav.probe - probe warn\nafter a warning: loaded\n"},
        {{"TAV_LOG_LEVEL=ERROR"}, "below warnings: not loaded\nafter a warning: not loaded\n"},
        {{"TAV_LOG_LEVEL=OFF"}, "below warnings: not loaded\nafter a warning: not loaded\n"},
        {{"TAV_LOG_LEVEL=INFO"},
         "INFO  com.morav.probe - probe info\nbelow warnings: loaded\nWARN  com.morav.probe - probe warn\n"
         "after a warning: loaded\n"},
        {{"TAV_LOG_CONFIG=" + properties},
         "INFO|com.morav.probe|probe info\nbelow warnings: loaded\nWARN|com.morav.probe|probe warn\n"
         "after a warning: loaded\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run_Probe(c.settings, "loading"), c.output)
            << (c.settings.empty() ? "(none)" : c.settings[0]);
}

TEST_F(LogSetup, ConfigurationFile) {
    const std::string properties = write("log.properties", kProperties);
    // The upper-case extension checks that a file is recognised as XML whatever the case of its
    // name.
    const std::string xml = write("log.XML", kXml);
    // This file is never created; the path only has to name nothing.
    const std::string missing = dir_.path("missing.properties");
    const std::string fromFile =
        "INFO|com.morav.probe|probe info\nWARN|com.morav.probe|probe warn\n"
        "ERROR|com.morav.probe|probe error\n";
    // With both variables set, the file's pattern stays but the level comes from TAV_LOG_LEVEL: of
    // the three lines the file alone would give, only the ERROR one is left. A missing file brings
    // back the default layout and level after one line that names it.
    struct Case {
        std::vector<std::string> settings;
        std::string output;
    } cases[] = {
        {{"TAV_LOG_CONFIG=" + properties}, fromFile},
        {{"TAV_LOG_CONFIG=" + xml}, fromFile},
        {{"TAV_LOG_CONFIG=" + properties, "TAV_LOG_LEVEL=ERROR"}, "ERROR|com.morav.probe|probe error\n"},
        {{"TAV_LOG_CONFIG=" + missing},
         "log: TAV_LOG_CONFIG names no readable file: " + missing + "; using the default set-up\n" +
             kWarnAndError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run_Probe(c.settings), c.output) << c.settings[0];
}

}  // namespace
