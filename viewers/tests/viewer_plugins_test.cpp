// The plug-in menus and commands with a stand-in filter host: the apply commands in the plug-ins popup and
// the About commands after them in the help popup, inserted once; a filter that works pushes its picture,
// one that fails leaves the history alone.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <filesystem>

#include "platform/ui/WxIds.h"
#include "platform/ui/testing/testing.h"
#include "viewers/frame/CImgMainFrame.h"
#include "viewers/frame/CommandIds.h"
#include "viewers/tests/ViewerTesting.h"
#include "viewers/view/CLumiskView.h"
#include "viewers/viewer/CImageViewer.h"

namespace {

using namespace viewers;

int about_Count() {
    void* library = dlopen(TAV_FILTER_HOST_STUB_DIR "/AddinyardU.so", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return -1;
    auto count = reinterpret_cast<int (*)()>(dlsym(library, "FakeHostAbouts"));
    const int result = count ? count() : -1;
    dlclose(library);
    return result;
}

TEST(ViewerPlugins, MenusAreFilledOnceAndCommandsRunTheFilters) {
    TAV_NEED_TOOLS("convert");
    tavtest::TempFolder folder("viewer-plugins");
    const std::u16string picture = viewertest::make_Png(folder, "bild.png", 8, 6);
    const auto old = std::filesystem::current_path();
    // The loader looks in the current folder after the module's own.
    std::filesystem::current_path(TAV_FILTER_HOST_STUB_DIR);
    {
        auto viewer = com::make_object<CImageViewer>();
        ASSERT_TRUE(viewer->open_Image(picture.c_str()));
        CImgMainFrame* frame = viewer->frame();
        frame->fill_PluginMenus();
        frame->fill_PluginMenus();
        ui::testing::pump();
        wxMenuBar* bar = frame->frame()->GetMenuBar();
        ASSERT_EQ(bar->GetMenu(3)->GetMenuItemCount(), 2u);
        ASSERT_EQ(bar->GetMenu(5)->GetMenuItemCount(), 2u);
        wxMenu* apply = bar->GetMenu(3)->FindItemByPosition(1)->GetSubMenu();
        wxMenu* about = bar->GetMenu(5)->FindItemByPosition(1)->GetSubMenu();
        ASSERT_TRUE(apply && about);
        EXPECT_EQ(ui::WxIds::to_Control(apply->FindItemByPosition(0)->GetId()), int(kFirstPlugin));
        EXPECT_EQ(ui::WxIds::to_Control(about->FindItemByPosition(0)->GetId()), int(kFirstPlugin + 2));

        CLumiskView& view = *frame->view();
        const std::uint32_t before = view.history().current()->at(0, 0);
        EXPECT_TRUE(frame->execute_Command(kFirstPlugin));
        EXPECT_EQ(view.history().count(), 2u);
        EXPECT_EQ(view.history().current()->at(0, 0) & 0xFFFFFF, ~before & 0xFFFFFF);
        EXPECT_TRUE(frame->document().IsModified());
        EXPECT_TRUE(frame->execute_Command(kFirstPlugin + 1));
        EXPECT_EQ(view.history().count(), 2u);
        EXPECT_TRUE(frame->execute_Command(kFirstPlugin + 3));
        EXPECT_EQ(about_Count(), 1);
        frame->document().SetModifiedFlag(false);
        EXPECT_TRUE(viewer->close_View());
    }
    std::filesystem::current_path(old);
}

}  // namespace
