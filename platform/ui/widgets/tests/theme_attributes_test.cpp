// A window that keeps its theme attributes: asked of the toolkit once it shows, and again after a change of
// the theme; before it shows, every question goes to the toolkit.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "platform/ui/testing/testing.h"
#include "platform/ui/widgets/ThemeAttributes.h"

namespace {

// A panel that counts the toolkit's look-ups of its attributes.
class CountingPanel : public wxPanel {
public:
    using wxPanel::wxPanel;
    wxVisualAttributes GetDefaultAttributes() const override {
        ++lookups;
        return wxPanel::GetDefaultAttributes();
    }
    mutable int lookups = 0;
};

using KeptPanel = ui::ThemeAttributes<CountingPanel>;

TEST(ThemeAttributes, AreLookedUpOnceShownAndAgainAfterAThemeChange) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Theme", wxPoint(50, 50), wxSize(200, 150));
    auto* panel = new KeptPanel(frame, wxID_ANY);
    const wxFont font = panel->GetFont();
    panel->GetForegroundColour();
    const int hidden = panel->lookups;
    EXPECT_GE(hidden, 2);  // not shown: each question is a look-up
    frame->Show();
    ui::testing::pump();
    const int shown = panel->lookups;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(panel->GetFont(), font);
        panel->GetForegroundColour();
        panel->GetBackgroundColour();
    }
    EXPECT_LE(panel->lookups, shown + 1);
    const int kept = panel->lookups;
    // The toolkit hands a theme's change to the frame, which passes it on to its children.
    wxSysColourChangedEvent changed;
    changed.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(changed);
    panel->GetFont();
    panel->GetFont();
    EXPECT_EQ(panel->lookups, kept + 1);
    frame->Destroy();
    ui::testing::pump();
}

}  // namespace
