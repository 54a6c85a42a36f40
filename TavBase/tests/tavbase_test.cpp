// The base library as the options sheet loads it: by name from the program's folder, registering an update
// helper that finds no update on this platform.
#include <gtest/gtest.h>

#include "TavBase/UpdateHelper.h"
#include "general/ClassFactory.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

namespace {

TEST(TavBase, RegisteringOnceGivesAnUpdateHelperThatFindsNothing) {
    const std::string path = TAV_BINARY_DIR "/bin/TavBase.so";
    HMODULE base = win::LoadLibraryW(text::from_Utf8(path).c_str());
    ASSERT_NE(base, nullptr) << win::get_LoadError();
    auto reg = reinterpret_cast<void (*)()>(win::GetProcAddress(base, "RegTavBase"));
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(NewClass(opt::kUpdateHelperCode), 0u);
    reg();
    reg();
    win::FreeLibrary(base);
    // Still there after the sheet let go of the library: the registry keeps calling it.
    auto* helper = reinterpret_cast<opt::IUpdateHelper*>(NewClass(opt::kUpdateHelperCode));
    ASSERT_NE(helper, nullptr);
    EXPECT_FALSE(helper->search_Now());
    EXPECT_FALSE(helper->is_AutoUpdate());
    EXPECT_EQ(helper->get_InstallerPath(nullptr), nullptr);
    helper->end_Use();
    EXPECT_EQ(NewClass(0x12345678), 0u);
}

}  // namespace
