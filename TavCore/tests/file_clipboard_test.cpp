// The file clipboard under Xvfb, read and filled by another program (xclip) as a file manager would.
#include <gtest/gtest.h>
#include <stdio.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "TavCore/record/images/CFileLink.h"
#include "TavCore/record/images/CImageList.h"
#include "model/IEditCommands.h"
#include "model/IImageManager.h"
#include "platform/com/ComPtr.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/testing/testing.h"

namespace {

// Runs the command on a worker while the UI thread serves the clipboard; its standard output.
std::string run_Serving(const std::string& command) {
    std::string output;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        output = tavtest::run_Shell(command);
        done = true;
    });
    ui::testing::pump_Until([&] { return done.load(); }, std::chrono::milliseconds(10000));
    worker.join();
    return output;
}

// Offers the text as a file list from xclip, which serves it in the background until another owner takes the
// selection; true once the X server hands out the new offer.
bool offer_List(const std::string& list) {
    const std::string offer = "printf '%s' '" + list + "' | xclip -selection clipboard -i -t text/uri-list";
    if (tavtest::run_System(offer.c_str()) != 0) return false;
    return ui::testing::pump_Until(
        [&] { return run_Serving("xclip -selection clipboard -o -t text/uri-list") == list; });
}

TEST(FileClipboard, CopiedLinkIsOfferedAsAFileToCopy) {
    TAV_NEED_TOOLS("xclip");
    tavtest::TempFolder folder;
    folder.write("pictures/a b.jpg", "a");
    const std::string url = "file://" + folder.path() + "/pictures/a%20b.jpg";
    CFileLink link;
    link.put_Path(u"pictures/a b.jpg");
    const std::u16string base = folder.wide() + u"/";
    ASSERT_TRUE(link.copy_ToClipboard(base.c_str()));
    EXPECT_EQ(run_Serving("xclip -selection clipboard -o -t text/uri-list"), url + "\r\n");
    EXPECT_EQ(run_Serving("xclip -selection clipboard -o -t x-special/gnome-copied-files"), "copy\n" + url);
    // Copy and release answers the same way.
    EXPECT_TRUE(link.copy_AndRelease(base.c_str()));
    CFileLink empty;
    EXPECT_FALSE(empty.copy_ToClipboard(base.c_str()));
}

TEST(FileClipboard, FilesOfferedByAnotherProgramArePasted) {
    TAV_NEED_TOOLS("xclip");
    tavtest::TempFolder folder;
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        folder.write(name, "x");
    const std::string list = "file://" + folder.path() + "/1.jpg\r\nfile://" + folder.path() +
                             "/2.jpg\r\nhttp://example.invalid/x.jpg\r\nfile://" + folder.path() +
                             "/3.jpg\r\n";
    ASSERT_TRUE(offer_List(list));
    const std::u16string base = folder.wide() + u"/";
    CFileLink link;
    EXPECT_TRUE(link.paste_FromClipboard(base.c_str()));
    EXPECT_EQ(std::u16string(link.get_FullPath(base.c_str())), folder.wide("3.jpg"));

    // Text that names no local file pastes nothing.
    ASSERT_TRUE(offer_List("http://example.invalid/a.jpg"));
    CFileLink other;
    EXPECT_FALSE(other.paste_FromClipboard(base.c_str()));
    EXPECT_EQ(other.path_, u"");
    // Taking the selection back ends the last xclip.
    EXPECT_TRUE(link.copy_ToClipboard(base.c_str()));
}

TEST(FileClipboard, FilesPasteIntoAnImageListTheLastFirst) {
    TAV_NEED_TOOLS("xclip");
    tavtest::TempFolder folder;
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        folder.write(name, "x");
    const std::string list = "file://" + folder.path() + "/1.jpg\r\nfile://" + folder.path() +
                             "/2.jpg\r\nfile://" + folder.path() + "/3.jpg\r\n";
    ASSERT_TRUE(offer_List(list));
    CImageList store;
    com::ComPtr<IImageManager> images;
    ASSERT_EQ(store.make_Manager(nullptr, &images), S_OK);
    com::ComPtr<IEditCommands> commands;
    ASSERT_EQ(images.As(&commands), S_OK);
    // The toolkit learns the new owner's formats from the X server a moment after xclip took over.
    EXPECT_TRUE(ui::testing::pump_Until([&] { return commands->can_Paste() == S_OK; }));
    ASSERT_EQ(commands->paste(), S_OK);
    ASSERT_EQ(store.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::u16string(store.path_At(i)), folder.wide(std::to_string(3 - i) + ".jpg")) << i;
    images.Reset();
    commands.Reset();
    // Taking the selection back ends the last xclip.
    CFileLink link;
    link.put_Path(u"1.jpg");
    const std::u16string base = folder.wide() + u"/";
    EXPECT_TRUE(link.copy_ToClipboard(base.c_str()));
}

}  // namespace
