// The release steps called by name: the package name and the copy of a built package.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TavBabel/release/ReleaseExports.h"
#include "TavBabel/tests/release_fixture.h"

namespace {

using release_test::ReleaseTree;

// The package path is relative to the current folder, so the test moves the process into the
// fixture's root and writes a fake package where GetPackageNameW says it lies.
TEST_F(ReleaseTree, CopyInstallPutsThePackageIntoTheLanguageFolder) {
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    const std::u16string package = GetPackageNameW(0x1F);
    ASSERT_EQ(package.rfind(u".\\distribute\\", 0), 0u);
    ASSERT_GE(package.size(), 4u);
    EXPECT_EQ(package.substr(package.size() - 4), u".exe");
    // Dropping the leading ".\" and turning the next backslash into a slash makes
    // ".\distribute\X.exe" into "distribute/X.exe", which can be joined to root_.
    std::string file = text::to_Utf8(package.substr(2));
    file.replace(file.find('\\'), 1, "/");
    std::filesystem::create_directories(root_ / "distribute");
    std::ofstream(root_ / file) << "setup";

    const std::u16string folder = text::from_Utf8((root_ / "out").string());
    struct Case {
        int language;
        // Five languages share four folders: 0 and 4 both go to "german".
        const char* folder;
    } cases[] = {{0, "german"}, {1, "english"}, {2, "french"}, {3, "danish"}, {4, "german"}};
    for (const Case& c : cases) {
        const std::filesystem::path target = root_ / "out" / "setup" / c.folder / "kestrum.exe";
        // Without this removal, the copy for language 0 would still be there and satisfy the check
        // for language 4.
        std::filesystem::remove(target);
        EXPECT_TRUE(CopyInstallW(folder.c_str(), c.language)) << c.language;
        EXPECT_TRUE(std::filesystem::exists(target)) << c.language;
    }
    // A language outside the five and a missing package copy nothing.
    EXPECT_FALSE(CopyInstallW(folder.c_str(), 5));
    EXPECT_FALSE(CopyInstallW(folder.c_str(), -1));
    // Language 1 was copied in the loop, so this refusal can only come from the missing package.
    std::filesystem::remove(root_ / file);
    EXPECT_FALSE(CopyInstallW(folder.c_str(), 1));
    std::filesystem::current_path(old);
}

}  // namespace
