// The library's frame: the metrics table, the component identity's counting and logging, the factory.
#include <gtest/gtest.h>

#include <wx/font.h>
#include <wx/settings.h>

#include "TavControls/CTavControlsFactory.h"
#include "TavControls/ComAggDelegate.h"
#include "TavControls/ControlMetrics.h"
#include "platform/com/guid.h"
#include "platform/log/tests/capture.h"
#include "platform/ui/dialogs/DialogUnits.h"

namespace {

using controls::make_ControlMetrics;

// RECT has no comparison of its own, so the four edges are compared one by one.
bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Puts chosen base units and icon sizes through make_ControlMetrics. With units of 8 x 16 the edit
// field is 16 * 3 / 2 = 24 high, the list 10 * 16 = 160 high, the slider 3 * 8 = 24 each way and
// the wide control 8 * 8 = 64 wide.
TEST(ControlMetrics, RectanglesFollowTheBaseUnitsAndIconSizes) {
    struct Case {
        LONG bx, by;
        SIZE small, large;
        RECT edit, list, slider, wide, medium;
    };
    const Case cases[] = {
        // An odd height: 1.5 by rounds as MulDiv does (13 * 3 / 2 = 19.5 -> 20).
        {6,
         13,
         {16, 16},
         {32, 32},
         {0, 0, 6, 20},
         {0, 0, 6, 130},
         {0, 0, 18, 18},
         {0, 0, 48, 20},
         {0, 0, 24, 24}},
        {8,
         16,
         {16, 16},
         {32, 32},
         {0, 0, 8, 24},
         {0, 0, 8, 160},
         {0, 0, 24, 24},
         {0, 0, 64, 24},
         {0, 0, 24, 24}},
        // The medium icon is the integer mean of small and large.
        {7,
         15,
         {16, 15},
         {31, 32},
         {0, 0, 7, 23},
         {0, 0, 7, 150},
         {0, 0, 21, 21},
         {0, 0, 56, 23},
         {0, 0, 23, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << " x " << c.by);
        // MAKELONG packs the units the way GetDialogBaseUnits returns them, width in the low word
        // and height in the high word.
        const auto m = make_ControlMetrics(MAKELONG(c.bx, c.by), c.small, c.large);
        EXPECT_TRUE(same(m.base, RECT{0, 0, c.bx, c.by}));
        EXPECT_TRUE(same(m.smallControlRect, RECT{0, 0, c.bx, c.by}));
        EXPECT_TRUE(same(m.editRect, c.edit));
        EXPECT_TRUE(same(m.listRect, c.list));
        EXPECT_TRUE(same(m.sliderRect, c.slider));
        EXPECT_TRUE(same(m.wideRect, c.wide));
        EXPECT_TRUE(same(m.icon_Rect(0), RECT{0, 0, c.small.cx, c.small.cy}));
        // In the third case (16 + 31) / 2 and (15 + 32) / 2 both give 23.
        EXPECT_TRUE(same(m.icon_Rect(1), c.medium));
        EXPECT_TRUE(same(m.icon_Rect(2), RECT{0, 0, c.large.cx, c.large.cy}));
        // Size type 7 is beyond the known 0 to 2 and gets the large icon's rectangle.
        EXPECT_TRUE(same(m.icon_Rect(7), m.icon_Rect(2)));
    }
}

TEST(ControlMetrics, TheProcessKeepsTheFirstMeasure) {
    // The pinned test font (DejaVu Sans): the process's metrics are those of its base units.
    const LONG units = ui::GetDialogBaseUnits();
    const auto& first = controls::get_ControlMetrics();
    EXPECT_EQ(first.unit.cx, LOWORD(units));
    EXPECT_EQ(first.unit.cy, HIWORD(units));
    EXPECT_GT(first.unit.cx, 0);
    // The same address twice shows one shared table, not a new measurement for each call.
    EXPECT_EQ(&first, &controls::get_ControlMetrics());
}

// Plays the inner object of the delegate. It answers IUnknown with the delegate's identity, adding
// the reference COM requires, and refuses other interfaces with a null pointer; the counters
// record what the delegate passed on.
struct FakeInner final : IAggInner {
    HRESULT QueryInterface(REFIID iid, void** out) override {
        ++queries;
        if (iid == IID_IUnknown) {
            *out = delegate->get_Identity();
            delegate->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    void FinalRelease() override { ++finals; }
    CComAggDelegate* delegate = nullptr;
    int queries = 0, finals = 0;
};

class ComAggDelegateTest : public tavtest::CapturedLogger {
protected:
    // The two objects point at each other. inner_ is declared first, so it already exists when
    // delegate_ takes its address, and the body then closes the circle.
    ComAggDelegateTest() : CapturedLogger("com.morav.qx.interface") { inner_.delegate = &delegate_; }
    FakeInner inner_;
    CComAggDelegate delegate_{&inner_};
};

// The count starts at 0, so the first AddRef answers 1. Reaching zero calls FinalRelease but
// leaves the delegate usable here, so a second rise and fall calls it again.
TEST_F(ComAggDelegateTest, FinalReleaseRunsOnceAtZeroAndTheCountStartsAgain) {
    EXPECT_EQ(delegate_.AddRef(), 1u);
    EXPECT_EQ(delegate_.AddRef(), 2u);
    EXPECT_EQ(delegate_.Release(), 1u);
    EXPECT_EQ(inner_.finals, 0);
    EXPECT_EQ(delegate_.Release(), 0u);
    EXPECT_EQ(inner_.finals, 1);
    EXPECT_EQ(delegate_.get_Count(), 0);
    EXPECT_EQ(delegate_.AddRef(), 1u);
    EXPECT_EQ(delegate_.Release(), 0u);
    EXPECT_EQ(inner_.finals, 2);
}

TEST_F(ComAggDelegateTest, QueriesGoToTheInnerPartAndAreLogged) {
    IUnknown* identity = nullptr;
    ASSERT_EQ(delegate_.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, delegate_.get_Identity());
    // Starts non-null, so the null check below proves that the refusal wrote to it.
    void* none = &inner_;
    const GUID other = com::make_guid("DE458BFB-B467-4DAE-AFC7-BBCC90C9EB2D");
    EXPECT_EQ(delegate_.QueryInterface(other, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(inner_.queries, 2);
    // Gives back the one reference the first query took; the count reaches zero and the third log
    // line, the deletion, is written.
    identity->Release();

    const auto lines = events();
    ASSERT_EQ(lines.size(), 3u);
    const std::string refused = lines[1].message;
    // rfind from position 0 tests for a prefix; the object's address after it differs from run to
    // run.
    EXPECT_EQ(refused.rfind("Querying interface {DE458BFB-B467-4DAE-AFC7-BBCC90C9EB2D} on obj 0x", 0), 0u)
        << refused;
    // E_NOINTERFACE, 0x80004002, is logged as a signed decimal number.
    EXPECT_NE(refused.find(", hr = -2147467262"), std::string::npos) << refused;
    EXPECT_NE(lines[0].message.find(", hr = 0"), std::string::npos);
    EXPECT_EQ(lines[2].message.rfind("Deleting obj 0x", 0), 0u);
    EXPECT_EQ(lines[2].level, "DEBUG");
}

TEST_F(ComAggDelegateTest, NothingIsComposedWithoutDebugOutput) {
    // At info level the debug lines must vanish, while the counting still has to reach
    // FinalRelease.
    log4cxx().setLevel(log4cxx::Level::getInfo());
    delegate_.AddRef();
    delegate_.Release();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(inner_.finals, 1);
}

TEST(ControlsFactory, OneFactoryPerProcess) {
    EXPECT_EQ(&CTavControlsFactory::GetFactory(), &CTavControlsFactory::GetFactory());
}

}  // namespace
