// The chart options dialog over the configuration of a real chart: the preview of the sample family, changes
// that stay in the preview until OK, the distance sliders, the colours, reset; the distance scale on its own;
// and the modal hosts reached through ConfigureObjectW.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/slider.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/chartopts/CColourButton.h"
#include "TavDlgX/chartopts/CGraphOptDlg.h"
#include "TavDlgX/chartopts/DistanceScale.h"
#include "TavDlgX/chartopts/HostDialogs.h"
#include "TavDlgX/dialogs/ChoiceData.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IFamilyTree.h"
#include "model/IGraphConfig.h"
#include "model/IGraphTree.h"
#include "model/IPerson.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

// Exercises the chart options dialog against two configurations: the edited one, taken from a real
// chart, and the dialog's own preview. SetUp creates the tree and the chart's configuration, a
// test may then change that configuration, and open() builds the dialog, whose preview starts from
// it. The tests act on controls or call the dialog's methods directly and compare both sides;
// preview values may come back only through apply(). The distance arithmetic is checked without a
// dialog, and ConfigureObjectW is tried with modal dialogs that a handler answers.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

constexpr IID kBoxLayout = com::make_guid("FF9C838C-A72C-4694-8A76-A9ACAAF79426");

TEST(DistanceScale, PositionsAndValuesFollowTheLogarithmicScale) {
    struct Case {
        int value, position;
    };
    // 32767 is factor 1, 655340 factor 20; the truncated value of position 10 still shows 10.
    const Case positions[] = {{32767, 0}, {655340, 10}, {655333, 10}, {146536, 5},
                              {0, 0},     {10, 0},      {5000000, 10}};
    // Values outside the scale are held at its ends: 0 and 10 give position 0, 5000000 gives 10.
    // The logarithm of 0 does not exist, so small values need this limit. 655333 / 32767 is just
    // under 20 and so a hair below position 10; cutting off the fraction would show 9.
    for (const Case& c : positions)
        EXPECT_EQ(distancescale::position_Of(c.value), c.position) << c.value;
    // Each position multiplies by the tenth root of 20. Position 5 is therefore a factor of about
    // 4.47, the square root of 20, and gives 146536, not the middle between 32767 and 655340.
    const Case values[] = {{32767, 0}, {146536, 5}, {655333, 10}};
    for (const Case& c : values)
        EXPECT_EQ(distancescale::value_At(c.position), c.value) << c.position;
    for (int position = 0; position <= 10; ++position)
        EXPECT_EQ(distancescale::position_Of(distancescale::value_At(position)), position);
}

class ChartOptionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { entered_ = dlgxtest::enter_Library(); }
    static void TearDownTestSuite() {
        if (entered_) ui::ModuleApp::exit_All();
    }
    // A failed ASSERT here skips the test body, but TearDown still runs; frame_ and dialog_ start
    // out null so that it can tell what was created.
    void SetUp() override {
        ASSERT_EQ(CreateFamilyTreeW(&tree_), S_OK);
        ComPtr<IUnknown> component;
        ASSERT_EQ(tree_->get_Component(3, &component), S_OK);
        ASSERT_EQ(component.As(&chart_), S_OK);
        ASSERT_EQ(chart_->get_Config(&edited_), S_OK);
        frame_ = new wxFrame(nullptr, wxID_ANY, "options", wxPoint(10, 10), wxSize(1040, 780));
        frame_->Show();
    }
    void TearDown() override {
        // The dialog's window is a child of frame_, so it goes first, then the C++ object, then
        // the frame. Destroy only queues a top level window for deletion, and the pump gives that
        // a chance to happen before the next test.
        if (dialog_ && dialog_->IsWindow()) dialog_->DestroyWindow();
        dialog_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    // Kept apart from SetUp because the preview takes its settings from edited_ when the dialog is
    // created: a test that wants other starting values has to put them there before this call. It
    // also fills shown_, which is null until then.
    void open() {
        dialog_ = std::make_unique<CGraphOptDlg>(edited_.Get(), tree_.Get(), nullptr, ui::hwnd_Of(frame_));
        ASSERT_TRUE(dialog_->Create(kGraphOptTemplate, ui::hwnd_Of(frame_)));
        dialog_->wx()->SetSize(frame_->GetClientSize());
        ui::testing::pump();
        ASSERT_EQ(dialog_->get_Config(&shown_), S_OK);
    }
    template <class T>
    T* control(int id) {
        return dynamic_cast<T*>(ui::window_Of(dialog_->GetDlgItem(id)));
    }
    int value(IGraphConfig* config, int id, int index) {
        int v = -1;
        config->get_Value(id, &v, index);
        return v;
    }
    bool flag(IGraphConfig* config, int which) {
        bool set = false;
        config->get_Flag(which, &set);
        return set;
    }

    static inline bool entered_ = false;
    ComPtr<IFamilyTree> tree_;
    ComPtr<IGraphTree> chart_;
    ComPtr<IGraphConfig> edited_;
    ComPtr<IGraphConfig> shown_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CGraphOptDlg> dialog_;
};

TEST_F(ChartOptionsTest, ThePreviewShowsTheSampleWithTheEditedSettingsAndOnlyApplyWritesBack) {
    // The opposite of the present value, so a preview that merely started with a new
    // configuration's settings would be noticed.
    const bool shadow = !flag(edited_.Get(), 0);
    ASSERT_EQ(edited_->put_Flag(0, shadow), S_OK);
    open();
    // The sample family in its own tree; the user's tree is untouched and gives only the class.
    ASSERT_NE(dialog_->sample_Tree(), nullptr);
    EXPECT_NE(static_cast<IUnknown*>(dialog_->sample_Tree()), static_cast<IUnknown*>(tree_.Get()));
    ComPtr<IPerson> start;
    EXPECT_EQ(dialog_->sample_Tree()->find_Person(1, &start), S_OK);
    // tree_ was created empty, so finding person 1 in it would mean that the sample had been
    // loaded into the user's tree.
    EXPECT_NE(tree_->find_Person(1, &start), S_OK);
    EXPECT_NE(shown_.Get(), edited_.Get());
    EXPECT_EQ(flag(shown_.Get(), 0), shadow);
    ASSERT_NE(control<wxCheckBox>(CGraphOptDlg::kShadow), nullptr);
    EXPECT_EQ(control<wxCheckBox>(CGraphOptDlg::kShadow)->GetValue(), shadow);
    // Lists carry their index as data: every connector list holds the configuration's count.
    EXPECT_EQ(static_cast<int>(control<wxChoice>(CGraphOptDlg::kPartnerLine)->GetCount()),
              value(edited_.Get(), 2, 0));
    EXPECT_EQ(control<wxChoice>(CGraphOptDlg::kCategory)->GetCount(), 2u);

    // A click goes into the preview only.
    ASSERT_TRUE(ui::testing::click(dialog_->wx(), CGraphOptDlg::kShadow));
    EXPECT_EQ(flag(shown_.Get(), 0), !shadow);
    EXPECT_EQ(flag(edited_.Get(), 0), shadow);
    EXPECT_EQ(control<wxChoice>(CGraphOptDlg::kCategory)->GetCount(), 2u);
    // A style chosen by data, not by position.
    const int styles = value(edited_.Get(), 2, 0);
    // A single style leaves nothing to change to. With two or more, indexes 0 and 1 both exist,
    // and `other` is one that differs from the current style.
    if (styles > 1) {
        const int before = value(shown_.Get(), 1, 2);
        const int other = before == 0 ? 1 : 0;
        ASSERT_TRUE(select_Data(control<wxChoice>(CGraphOptDlg::kPartnerLine), other));
        EXPECT_EQ(dialog_->update_Config(), S_OK);
        EXPECT_EQ(value(shown_.Get(), 1, 2), other);
    }
    // Apply copies everything back.
    EXPECT_EQ(dialog_->apply(), S_OK);
    EXPECT_EQ(flag(edited_.Get(), 0), !shadow);
    EXPECT_EQ(value(edited_.Get(), 1, 2), value(shown_.Get(), 1, 2));
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));
    ui::testing::pump();
    ui::testing::screenshot(frame_, "chart_options");
}

TEST_F(ChartOptionsTest, SlidersStoreTheScaledDistances) {
    open();
    auto* slider = control<wxSlider>(CGraphOptDlg::kPartnerDistance);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMax(), 10);
    EXPECT_EQ(slider->GetValue(), distancescale::position_Of(value(edited_.Get(), 30, 2)));
    // The neighbouring distance at index 3 must survive, since apply_Distance(2, ...) may write
    // index 2 only.
    const int child = value(shown_.Get(), 30, 3);
    for (const auto& [position, stored] :
         {std::pair{5, 146536}, std::pair{10, 655333}, std::pair{0, 32767}}) {
        // wxSlider::SetValue sends no event, so the dialog is told through apply_Distance to read
        // the slider.
        slider->SetValue(position);
        EXPECT_EQ(dialog_->apply_Distance(2, CGraphOptDlg::kPartnerDistance), S_OK);
        EXPECT_EQ(value(shown_.Get(), 30, 2), stored) << position;
    }
    EXPECT_EQ(value(shown_.Get(), 30, 3), child);
}

TEST_F(ChartOptionsTest, AColourForAllElementsSetsEachAndMixedColoursShowTheHighlight) {
    open();
    auto* elements = control<wxChoice>(CGraphOptDlg::kElement);
    auto* button = control<CColourButton>(CGraphOptDlg::kColour);
    ASSERT_NE(elements, nullptr);
    ASSERT_NE(button, nullptr);
    const int count = value(shown_.Get(), 6, 0);
    ASSERT_GT(count, 1);
    // Elements and "all" after them.
    EXPECT_EQ(static_cast<int>(elements->GetCount()), count + 1);
    // The entry for all elements carries the count itself as its data, one past the last index:
    // with 4 elements, 0 to 3 are single ones and 4 means all.
    ASSERT_TRUE(select_Data(elements, count));
    button->choose(0x123456);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(value(shown_.Get(), 5, i), 0x123456) << i;
    EXPECT_EQ(value(edited_.Get(), 5, 0) == 0x123456, false);
    // One element differs: "all" shows the first colour on the highlight face and the mixed text.
    ASSERT_EQ(shown_->put_Value(5, 0x00FF00, 1), S_OK);
    // put_Value changed the preview without going through a control, so the display is refreshed
    // by hand. Index 1 exists because the count is above 1, and index 0 still holds 0x123456 as
    // the first colour.
    EXPECT_EQ(dialog_->show_ElementColour(count, shown_.Get()), S_OK);
    EXPECT_EQ(button->face_Index(), COLOR_HIGHLIGHT);
    EXPECT_EQ(button->colour(), 0x123456u);
    EXPECT_EQ(ui::get_WindowText(dialog_->GetDlgItem(CGraphOptDlg::kColourText)),
              std::u16string(text::view(load_String(4642))));
    // A single element shows its colour and its bytes.
    EXPECT_EQ(dialog_->show_ElementColour(1, shown_.Get()), S_OK);
    EXPECT_EQ(button->face_Index(), COLOR_BTNFACE);
    EXPECT_NE(ui::get_WindowText(dialog_->GetDlgItem(CGraphOptDlg::kColourText)).find(u"(0,255,0)"),
              std::u16string::npos);
}

TEST_F(ChartOptionsTest, ResetDefaultsThePreviewButKeepsTheControls) {
    ASSERT_EQ(edited_->put_Flag(0, true), S_OK);
    ASSERT_EQ(edited_->put_Flag(1, false), S_OK);
    open();
    EXPECT_TRUE(dialog_->query_Command(CGraphOptDlg::kNew, true).enabled);
    EXPECT_EQ(dialog_->query_Command(CGraphOptDlg::kOpen, true).enabled, dialog_->file_Capable());
    ComPtr<IGraphConfig> defaults;
    // Reset changes the preview and leaves the controls alone, so the two may disagree from here
    // on.
    ASSERT_TRUE(dialog_->execute_Command(CGraphOptDlg::kReset));
    // The controls still show what was there.
    EXPECT_TRUE(control<wxCheckBox>(CGraphOptDlg::kShadow)->GetValue());
    EXPECT_FALSE(control<wxCheckBox>(CGraphOptDlg::kPhotos)->GetValue());
    // The preview is at its defaults: the same as a fresh configuration's.
    ComPtr<IFamilyTree> fresh;
    ASSERT_EQ(CreateFamilyTreeW(&fresh), S_OK);
    ComPtr<IUnknown> component;
    ComPtr<IGraphTree> chart;
    ASSERT_EQ(fresh->get_Component(3, &component), S_OK);
    ASSERT_EQ(component.As(&chart), S_OK);
    ASSERT_EQ(chart->get_Config(&defaults), S_OK);
    // Called so that the comparison does not depend on whether a new configuration already starts
    // at its defaults.
    ASSERT_EQ(defaults->SetToDefault(), S_OK);
    EXPECT_EQ(flag(shown_.Get(), 0), flag(defaults.Get(), 0));
    EXPECT_EQ(flag(shown_.Get(), 1), flag(defaults.Get(), 1));
    // The edited configuration is untouched until OK.
    EXPECT_TRUE(flag(edited_.Get(), 0));
}

TEST_F(ChartOptionsTest, TheEntryPointOpensTheDialogsForTheirKinds) {
    // Cancelled: E_FAIL, and the configuration is as it was.
    const bool shadow = flag(edited_.Get(), 0);
    {
        // The handler must be in place before ConfigureObjectW, which returns only once the modal
        // dialog has ended; the braces limit it to this one call.
        ui::testing::ExpectModal<wxDialog> cancel([&](wxDialog& dialog) {
            EXPECT_NE(dialog.FindWindow(CGraphOptDlg::kPreview), nullptr);
            return wxID_CANCEL;
        });
        EXPECT_EQ(
            ConfigureObjectW(com::iid_of<IGraphConfig>, chart_.Get(), edited_.Get(), 0, ui::hwnd_Of(frame_)),
            E_FAIL);
    }
    EXPECT_EQ(flag(edited_.Get(), 0), shadow);
    // The person information wants a person.
    EXPECT_EQ(show_PersonInfo(tree_.Get(), nullptr, nullptr, ui::hwnd_Of(frame_)), E_INVALIDARG);
    // The box layout answers S_FALSE when cancelled.
    {
        ui::testing::ExpectModal<wxDialog> cancel([](wxDialog& dialog) {
            EXPECT_TRUE(ui::testing::check_Layout(&dialog));
            return wxID_CANCEL;
        });
        // The arguments differ from the chart options call: configuration first, then the tree.
        // S_FALSE passes SUCCEEDED, so a caller has to compare with S_OK to tell OK from Cancel.
        EXPECT_EQ(ConfigureObjectW(kBoxLayout, edited_.Get(), tree_.Get(), 0, ui::hwnd_Of(frame_)), S_FALSE);
    }
}

}  // namespace
