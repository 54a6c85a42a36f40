// Classic scroll bars: the toolkit's tree, a scrolled window of GTK around its drawing area, keeps its bars
// beside the rows instead of fading them in over the rows.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/treectrl.h>

#include "platform/ui/Scrollbars.h"
#include "platform/ui/testing/testing.h"

namespace {

TEST(ClassicScrollbars, StandBesideATreesRows) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bars", wxPoint(20, 20), wxSize(200, 160));
    auto* tree = new wxTreeCtrl(frame, wxID_ANY);
    const wxTreeItemId root = tree->AddRoot("root");
    for (int i = 0; i < 50; ++i)
        tree->AppendItem(root, wxString::Format("row %d", i));
    frame->Show();
    ui::testing::pump();
    ASSERT_TRUE(GTK_IS_SCROLLED_WINDOW(tree->GetHandle()));
    auto* scrolled = GTK_SCROLLED_WINDOW(tree->GetHandle());
    ASSERT_TRUE(gtk_scrolled_window_get_overlay_scrolling(scrolled))
        << "the toolkit's bars fade in by default";
    ui::use_ClassicScrollbars(tree);
    EXPECT_FALSE(gtk_scrolled_window_get_overlay_scrolling(scrolled));
    ui::use_ClassicScrollbars(nullptr);
    frame->Destroy();
    ui::testing::pump();
}

}  // namespace
