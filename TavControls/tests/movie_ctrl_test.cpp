// The movie control over the toolkit's media player: a small generated video plays in the player's own
// window, follows the control's size and state, and a null text closes it.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/mediactrl.h>
#include <wx/panel.h>

#include <memory>

#include "TavControls/CTavControlsFactory.h"
#include "TavControls/MovieCtrl.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/messages.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/process.h"

namespace {

// Twenty frames of ffmpeg's test picture as Motion JPEG in AVI, which the base and good plug-ins play.
bool make_Video(const std::u16string& path) {
    win::ProcessStart start;
    start.arguments = {u"ffmpeg",    u"-nostdin",    u"-loglevel",
                       u"error",     u"-y",          u"-f",
                       u"lavfi",     u"-i",          u"testsrc=size=160x120:rate=10",
                       u"-frames:v", u"20",          u"-c:v",
                       u"mjpeg",     u"file:" + path};
    PROCESS_INFORMATION process{};
    if (!win::start_Process(start, &process)) return false;
    const win::COwnedHandle child(process.hProcess), thread(process.hThread);
    DWORD exitCode = 1;
    return WaitForSingleObject(child.get(), INFINITE) == WAIT_OBJECT_0 &&
           GetExitCodeProcess(child.get(), &exitCode) && exitCode == 0;
}

TEST(MovieCtrl, ItsClassIsTheFactorysMovieControl) {
    const CRuntimeClass* type = CTavControlsFactory::GetFactory().GetMovieControl();
    EXPECT_STREQ(type->m_lpszClassName, "CTavMovieCtrl");
    EXPECT_EQ(type->m_pBaseClass, TAV_RUNTIME_CLASS(CTavWnd));
    // Without a player nothing opens or closes.
    CTavMovieCtrl unmade;
    EXPECT_FALSE(unmade.Open(u"clip.avi"));
    EXPECT_FALSE(unmade.Close());
}

TEST(MovieCtrl, AGeneratedVideoPlaysAndANullTextClosesIt) {
    TAV_NEED_TOOLS("ffmpeg");
    tavtest::TempFolder folder;
    const std::u16string video = folder.wide("clip.avi");
    ASSERT_TRUE(make_Video(video));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "movie", wxDefaultPosition, wxSize(400, 300));
    auto* panel = new wxPanel(frame);
    {
        std::unique_ptr<CTavMovieCtrl> movie(
            CTavControlsFactory::GetFactory().CreateMovieControl(panel, 0xFFFFFFFF, 0xFFFFFFFF));
        ASSERT_TRUE(movie);
        wxMediaCtrl* player = movie->get_Player();
        ASSERT_NE(player, nullptr);
        // The player is never windowless: a window of its own inside the control.
        EXPECT_EQ(player->GetParent(), movie->wx());
        EXPECT_NE(player->GetHandle(), nullptr);
        EXPECT_NE(player->GetHandle(), movie->wx()->GetHandle());
        frame->Show();
        movie->wx()->SetSize(10, 10, 320, 240);
        ui::testing::pump();
        EXPECT_EQ(player->GetSize(), movie->wx()->GetClientSize());

        EXPECT_EQ(movie->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(video.c_str())), TRUE);
        EXPECT_TRUE(ui::testing::pump_Until([&] { return player->GetState() == wxMEDIASTATE_PLAYING; },
                                            std::chrono::milliseconds(15000)));
        // The video goes to the player's own X window, which the toolkit's pictures leave out: the screen
        // shows the test picture's colour bars.
        EXPECT_TRUE(ui::testing::pump_Until([&] { return tavtest::screen_Colours(player, 8, 4) >= 4; },
                                            std::chrono::milliseconds(5000)));

        movie->wx()->Disable();
        EXPECT_FALSE(player->IsEnabled());
        movie->wx()->Enable();
        EXPECT_TRUE(player->IsEnabled());

        EXPECT_EQ(movie->SendMessage(WM_SETTEXT, 0, 0), TRUE);
        EXPECT_TRUE(ui::testing::pump_Until([&] { return player->GetState() == wxMEDIASTATE_STOPPED; }));
        // Played again, then closed by the close command.
        EXPECT_EQ(movie->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(video.c_str())), TRUE);
        EXPECT_TRUE(ui::testing::pump_Until([&] { return player->GetState() == wxMEDIASTATE_PLAYING; },
                                            std::chrono::milliseconds(15000)));
        EXPECT_TRUE(movie->execute_Command(controls::kFileClose));
        EXPECT_TRUE(ui::testing::pump_Until([&] { return player->GetState() == wxMEDIASTATE_STOPPED; }));
    }
    frame->Destroy();
    ui::testing::pump();
}

}  // namespace
