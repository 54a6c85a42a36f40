// Arguments written into a command line come back verbatim when it is split; programs are found on PATH.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/process.h"

namespace {

TEST(ProcessCommandLine, QuotedArgumentsSplitBackVerbatim) {
    const std::vector<std::u16string> arguments = {u"plain",
                                                   u"",
                                                   u"two words",
                                                   u"tab\there",
                                                   uR"(say "hi")",
                                                   uR"(back\slash)",
                                                   uR"(trailing\)",
                                                   uR"(trailing two\\)",
                                                   uR"(\"quoted\")",
                                                   uR"(\\"odd)",
                                                   uR"(file:///a%20b.xsl)",
                                                   u"$HOME;ls|cat"};
    std::u16string line = u"program";
    for (const std::u16string& argument : arguments)
        line += u" " + win::quote_Argument(argument);
    const std::vector<std::u16string> split = win::split_CommandLine(line);
    ASSERT_EQ(split.size(), arguments.size() + 1);
    for (std::size_t i = 0; i < arguments.size(); ++i)
        EXPECT_EQ(split[i + 1], arguments[i]) << i;
    // What needs no quotes stays as it is.
    EXPECT_EQ(win::quote_Argument(u"file:///a%20b.xsl"), u"file:///a%20b.xsl");
}

TEST(ProcessCommandLine, ProgramsAreFoundOnPath) {
    const std::u16string sh = win::find_Program(u"sh");
    ASSERT_FALSE(sh.empty());
    EXPECT_EQ(sh.front(), u'/');
    EXPECT_TRUE(win::find_Program(u"no-such-program-here").empty());
    // A name with a folder is no name to search for.
    EXPECT_TRUE(win::find_Program(u"bin/sh").empty());
    EXPECT_TRUE(win::find_Program(u"").empty());
}

}  // namespace
