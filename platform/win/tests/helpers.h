// Small fixtures shared by the tests of the operating-system layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/path.h"

namespace wintest {

inline std::string utf8(std::u16string_view text) {
    return text::to_Utf8(text);
}
inline std::u16string u16(std::string_view text) {
    return text::from_Utf8(text);
}

// Replaces what the file held. The stream closes when it goes out of scope, so the content is out
// of its buffer on return.
inline void write_File(const std::u16string& path, std::string_view content) {
    std::ofstream out(win::to_NativePath(path), std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::optional<std::string> read_File(const std::u16string& path) {
    std::ifstream in(win::to_NativePath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream content;
    // An empty file gives an empty string, not nullopt: inserting no characters sets the fail bit
    // of `content`, but str() does not look at it.
    content << in.rdbuf();
    return content.str();
}

// Sets an environment variable for one scope.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        // Copied before the change, as setenv may replace the string getenv points to. A variable
        // that was not set leaves `old_` without a value, so the destructor unsets it again
        // instead of setting it to "".
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Changes the current folder for one scope.
class CwdGuard {
public:
    explicit CwdGuard(const std::u16string& folder) {
        char buffer[4096];
        // Read before the folder changes; if it can't be read, the destructor goes to "/".
        old_ = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
        EXPECT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    }
    ~CwdGuard() { (void)!::chdir(old_.c_str()); }

private:
    std::string old_;
};

// A temporary folder per test.
class TempTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so no test body works with
    // an empty folder path.
    void SetUp() override { ASSERT_FALSE(temp_.get_Path().empty()); }
    std::u16string path(std::u16string_view name = {}) const { return temp_.get_Path(name); }

    // gtest makes a new fixture object for each test, so tests don't share this object.
    win::CTempFolder temp_{u"wintest"};
};

inline std::u16string echo_Program() {
    return u16(TAV_BINARY_DIR "/tests/win_echo_args");
}

}  // namespace wintest
