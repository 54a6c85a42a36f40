// Progress reports of the library's dialogs onto a recording source: ranges, scaling, growing values only,
// and the built-in source that swallows reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/progress/DialogProgress.h"
#include "general/IGeneral.h"
#include "platform/com/ComObject.h"

namespace {

using tavdlgx::CDialogProgress;
using tavdlgx::CDialogProgressRange;

// Writes down what a progress reports, in order, and lets each reporting call succeed. Positions
// go into a list of their own, so the sequence of calls can be compared whatever the number of
// steps.
class CRecordingSource final : public com::ComObject<IProgressSrc> {
public:
    std::vector<std::string> calls;
    std::vector<LONG> positions;
    // Returned as it stands by is_Canceled(). 0 means not cancelled and 1 means cancelled; both
    // are success codes, so a test with SUCCEEDED() could not tell them apart.
    HRESULT canceled = 0;

    // A null caption is noted as "begin()", which keeps it apart from a call with a title.
    HRESULT begin(const char16_t* caption) override { return note(caption ? "begin" : "begin()"); }
    HRESULT end() override { return note("end"); }
    HRESULT set_Action(const char16_t*) override { return note("action"); }
    HRESULT set_Message(const char16_t*) override { return note("message"); }
    // The range's number is left out of the note because it is taken from the clock and would
    // differ between runs.
    HRESULT add_Range(LONG, LONG minimum, LONG maximum, const char16_t*) override {
        return note("range " + std::to_string(minimum) + ".." + std::to_string(maximum));
    }
    HRESULT end_Range(LONG) override { return note("end range"); }
    HRESULT set_Pos(LONG, LONG position) override {
        positions.push_back(position);
        return S_OK;
    }
    HRESULT is_Canceled() override { return canceled; }

private:
    HRESULT note(std::string call) {
        calls.push_back(std::move(call));
        return S_OK;
    }
};

// Answers no progress source.
class CPlain final : public com::ComObject<IUnknown> {};

TEST(DialogProgress, RangesScaleStepsAndReportOnlyGrowingValues) {
    struct Case {
        int steps, maximum;
        std::vector<int> moves;  // > 0: Step(n); <= 0: Set(-n)
        std::vector<LONG> reported;
        const char* range;
    };
    // A position is steps done * maximum / steps, rounded: thirds of 100 give 33, 67 and 100, and
    // the later Set(0) and Set(1) report nothing because they are not above 100. In the last case
    // Set(2) gives 4 and Set(1) is silent but still moves the count back, so Step(2) reaches 3 of
    // 4 and reports 6, not 8.
    const Case cases[] = {
        {3, 100, {1, 1, 1, 0, -1}, {33, 67, 100}, "range 0..100"},
        {0, 0, {1}, {100}, "range 0..100"},  // 0 steps count as 1, maximum 0 as 100
        {4, 8, {-2, -1, 2}, {4, 6}, "range 0..8"},
    };
    for (const Case& c : cases) {
        ComPtr<CRecordingSource> source = com::make_object<CRecordingSource>();
        {
            // The range is declared after the progress and so destroyed first, which puts "end
            // range" before both "end" calls. The block must close before the calls are compared.
            CDialogProgress progress(source.Get(), 0);
            EXPECT_EQ(static_cast<IProgressSrc*>(progress), source.Get());
            CDialogProgressRange range(progress, c.steps, c.maximum);
            for (int move : c.moves) {
                if (move > 0)
                    range.Step(move);
                else
                    range.Set(-move);
            }
        }
        EXPECT_EQ(source->positions, c.reported) << c.steps;
        const std::vector<std::string> calls = {"begin()", "begin()", c.range, "end range", "end", "end"};
        EXPECT_EQ(source->calls, calls) << c.steps;
    }
}

TEST(DialogProgress, MovedRangeEndsOnceAndCancelComesFromTheSource) {
    ComPtr<CRecordingSource> source = com::make_object<CRecordingSource>();
    CDialogProgress progress(source.Get(), 0);
    EXPECT_FALSE(progress.IsCanceled());
    // The answer is asked from the source anew on each call, so a cancellation during the work is
    // noticed.
    source->canceled = 1;
    EXPECT_TRUE(progress.IsCanceled());
    {
        CDialogProgressRange first(progress, 2);
        // Both objects are destroyed at the end of the block, but the move takes the range away
        // from the first, so only the second ends it.
        CDialogProgressRange second(std::move(first));
        second.Step();
    }
    EXPECT_EQ(std::count(source->calls.begin(), source->calls.end(), "end range"), 1);
    // One step of two, with the default maximum of 100, gives 50.
    EXPECT_EQ(source->positions, std::vector<LONG>{50});
}

TEST(DialogProgress, WithoutSourceReportsAreSwallowed) {
    ComPtr<CPlain> plain = com::make_object<CPlain>();
    // The object offers no IProgressSrc, so the conversion gives null, yet status, steps and the
    // cancel question may be used without a check by the caller.
    CDialogProgress progress(plain.Get(), 0);
    EXPECT_EQ(static_cast<IProgressSrc*>(progress), nullptr);
    progress.SetStatus(1, 2);
    CDialogProgressRange range(progress, 3);
    range.Step();
    EXPECT_FALSE(progress.IsCanceled());
}

TEST(DialogProgress, OnlyAProgressThatShowedTheWaitCursorTakesItBack) {
    IGeneral* services = tavdlgx::general();
    ASSERT_NE(services, nullptr);
    // begin_WaitCursor() returns the new nesting depth. The test therefore measures the depth by a
    // begin that it takes back at once; an extra end from one of the next two objects would make
    // the following probe return outer instead of outer + 1.
    const int outer = services->begin_WaitCursor();
    { CDialogProgress quiet; }      // no begin, no wait cursor: the outer one stays
    { CDialogProgress titled(0); }  // a status window without title: the same
    EXPECT_EQ(services->begin_WaitCursor(), outer + 1);
    services->end_WaitCursor();
    {
        ComPtr<CPlain> plain = com::make_object<CPlain>();
        CDialogProgress shown(plain.Get(), 0);
        // This progress holds one level itself, so the probe is the second above the outer one.
        EXPECT_EQ(services->begin_WaitCursor(), outer + 2);
        services->end_WaitCursor();
    }
    EXPECT_EQ(services->begin_WaitCursor(), outer + 1);
    services->end_WaitCursor();
    // The first end belongs to the probe, this one to the outer wait cursor begun at the start.
    services->end_WaitCursor();
}

TEST(DialogProgress, RangeNumbersComeFromTheClockAndStayUnique) {
    struct Case {
        long clock;
        LONG number;
    };
    // The cases depend on their order, as each number is compared with the one handed out just
    // before. The clock value is used unless it equals that number, in which case it goes up by
    // one: 500 after 500 gives 501, and 501 after 501 gives 502. The next 501 follows 502 and is
    // used as it is.
    const Case cases[] = {{500, 500}, {500, 501}, {501, 502}, {501, 501}, {900, 900}};
    for (const Case& c : cases)
        EXPECT_EQ(tavdlgx::next_RangeNumber(c.clock), c.number) << c.clock;
}

}  // namespace
