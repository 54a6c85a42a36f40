// Starting programs, resources to files, opening documents and the process priority.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <span>

#include "general/IGeneral.h"
#include "general/tests/TestHelpers.h"
#include "platform/resources/resources.h"

namespace {

using test::str;

// A resource of this program: type RCDATA, id 7.
const BYTE kBlob[] = {'G', 'E', 'D', 0, 1, 2, 0xFF};
const res::ResourceEntry kResources[] = {{10, 7, 0, kBlob, kBlob + sizeof kBlob}};
const res::CModuleResources kRegistration{std::span<const res::ResourceEntry>(kResources)};

class GeneralShell : public testing::Test {
protected:
    IGeneral* g = NewGeneral();
    test::TempFolder temp;
};

TEST_F(GeneralShell, ProgramsRunWithTheirArgumentsVerbatim) {
    std::u16string out = temp.wide("out.txt");
    // The arguments are split by the command-line rules and reach the program unchanged; no shell reads them.
    std::u16string arguments = u"-c \"printf '%s|' \\\"$@\\\" > \\\"$0\\\"\" \"" + out +
                               u"\" \"two words\" 'single' back\\\\slash \"a \\\"quote\\\"\" $HOME;x";
    EXPECT_EQ(g->run_Process(u"/bin/sh", arguments.c_str(), true), 0);
    EXPECT_EQ(temp.read("out.txt"), "two words|'single'|back\\\\slash|a \"quote\"|$HOME;x|");
    EXPECT_EQ(g->run_Process(u"sh", u"-c \"exit 7\"", true), 7);
    EXPECT_EQ(g->run_Process(u"true", nullptr, true), 0);
}

TEST_F(GeneralShell, MissingProgramsAndNoWaiting) {
    EXPECT_EQ(g->run_Process(temp.wide("no-such-program").c_str(), nullptr, true), -1);
    EXPECT_EQ(g->run_Process(u"no-such-program-anywhere", u"x", false), -1);
    EXPECT_EQ(g->run_Process(nullptr, nullptr, true), 0);
    // Without waiting the result is 0 at once.
    EXPECT_EQ(g->run_Process(u"sh", u"-c \"sleep 0.2; exit 3\"", false), 0);
}

TEST_F(GeneralShell, ResourcesAreSavedByteForByte) {
    std::u16string target = temp.write("blob.bin", "old and longer content");
    EXPECT_TRUE(g->save_Resource(nullptr, target.c_str(), 7, MAKEINTRESOURCEW(10)));
    EXPECT_EQ(temp.read("blob.bin"), std::string(reinterpret_cast<const char*>(kBlob), sizeof kBlob));
    // Unknown resources and unwritable targets fail.
    EXPECT_FALSE(g->save_Resource(nullptr, target.c_str(), 8, MAKEINTRESOURCEW(10)));
    EXPECT_FALSE(g->save_Resource(nullptr, temp.wide("missing/blob.bin").c_str(), 7, MAKEINTRESOURCEW(10)));
    EXPECT_FALSE(g->save_Resource(nullptr, nullptr, 7, MAKEINTRESOURCEW(10)));
}

TEST_F(GeneralShell, OpeningAMissingDocumentFails) {
    EXPECT_FALSE(g->shell_Open(temp.wide("missing.ged").c_str()));
    EXPECT_FALSE(g->shell_Open(nullptr));
}

TEST_F(GeneralShell, PriorityGoesToIdleAndBack) {
    ASSERT_TRUE(g->set_Priority(false));
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), 19);
    // Raising it again needs the right to do so.
    if (g->set_Priority(true)) {
        EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), 0);
    }
}

}  // namespace
