// A program whose main does not run the toolkit: the GUI layer starts its own UI thread on first need, the
// status window lives there, and the process still ends cleanly.
#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include "general/IGeneral.h"
#include "general/IStatus.h"
#include "platform/ui/UiDispatcher.h"
#include "platform/ui/services.h"
#include "platform/ui/testing/testing.h"

namespace {

// Runs on the UI thread and waits for the answer.
template <class F>
auto on_UiThread(F f) {
    return ui::UiDispatcher::instance().send(f).value();
}

TEST(OwnUiThread, StatusWindowLivesInTheLayersThread) {
    IStatus* status = NewStatus();
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(TavGetGuiServices()->is_UiThread());
    EXPECT_TRUE(on_UiThread([] { return TavGetGuiServices()->is_UiThread(); }));
    EXPECT_EQ(status->set_Title(u"Eigener Faden"), 1);
    EXPECT_EQ(status->add_Progress(1, 0, 10, u"Schritte"), 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(status->step_Position(1), 1);
    EXPECT_TRUE(on_UiThread([] { return ui::testing::find_TopLevel("Eigener Faden") != nullptr; }));
    status->release();
    EXPECT_FALSE(on_UiThread([] { return ui::testing::find_TopLevel("Eigener Faden") != nullptr; }));
}

TEST(OwnUiThread, DialogsRunThereToo) {
    IGeneral* g = NewGeneral();
    EXPECT_EQ(g->begin_WaitCursor(), 1);
    EXPECT_EQ(g->end_WaitCursor(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
