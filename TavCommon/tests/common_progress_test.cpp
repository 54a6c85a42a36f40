// Progress objects: ranges map steps onto 0 to 100 and report only forward moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCommon/connections/CProgressRange.h"
#include "platform/testing/FakeProgress.h"

namespace {

using Positions = std::vector<LONG>;

// Checks how a progress range turns steps into positions and how ranges and progress objects talk
// to their target. A fake target records positions and calls as text, and the tests compare these
// records. A range opens on its target when constructed and closes when destroyed, so several
// tests use an inner scope and read the record after it. The later tests cover the plain progress
// object: its silent source, cancelling, texts by number and reference counts.
TEST(CommonProgressRange, StepsMapOntoPositionsThatOnlyRise) {
    auto target = com::make_object<tavtest::CFakeProgress>();
    CProgressRange range(target.Get(), 5, 0);
    for (int i = 0; i < 5; ++i)
        range.Step();
    EXPECT_EQ(target->positions, (Positions{0, 25, 50, 75, 100}));
    // Positions are not clamped; stepping back reports nothing and a later step starts from there.
    range.Step();
    EXPECT_EQ(target->positions.back(), 125);
    // After six steps the range stands at index 5, position 125. Two steps back lead to index 3,
    // the next step to 4 (100) and += 1 to 5 (125). Neither is above the last reported 125, so
    // nothing is sent until the following += 1 reaches index 6, position 150.
    --range;
    range--;
    range.Step();
    range += 1;
    EXPECT_EQ(target->positions, (Positions{0, 25, 50, 75, 100, 125}));
    range += 1;
    EXPECT_EQ(target->positions.back(), 150);
}

TEST(CommonProgressRange, EveryStepOperation) {
    struct Case {
        const char* name;
        ULONG steps;
        void (*run)(CProgressRange&);
        Positions expected;
    };
    // Positions are index * 100 / (steps - 1), rounded, and the first step stands at index 0.
    // Step(3) of 5 therefore reaches index 2, position 50, while Set and assignment take the index
    // itself: 4 of 5 is 100. With 4 steps, index 2 gives 66.7, reported as 67. For 1 or 0 steps
    // the first step reports 100 and nothing follows.
    const Case cases[] = {
        {"Step(3) on a fresh range", 5, [](CProgressRange& r) { r.Step(3); }, {50}},
        {"Set(0) twice", 5, [](CProgressRange& r) { r.Set(0), r.Set(0); }, {0}},
        {"assignment", 5, [](CProgressRange& r) { r = 4, r = 2, r = 3; }, {100}},
        {"+= and -=", 3, [](CProgressRange& r) { r += 2, r -= 2, r += 1; }, {50}},
        {"prefix and postfix", 3, [](CProgressRange& r) { ++r, r++, r++; }, {0, 50, 100}},
        {"rounded", 4, [](CProgressRange& r) { r.Step(), r.Step(), r.Step(); }, {0, 33, 67}},
        {"1 step", 1, [](CProgressRange& r) { r.Step(), r.Step(), r.Set(7), --r; }, {100}},
        {"0 steps", 0, [](CProgressRange& r) { r.Step(), r.Step(); }, {100}},
    };
    for (const Case& c : cases) {
        auto target = com::make_object<tavtest::CFakeProgress>();
        {
            // The range is destroyed before the comparison, so a position sent while closing would
            // show up as well.
            CProgressRange range(target.Get(), c.steps, 0);
            c.run(range);
        }
        EXPECT_EQ(target->positions, c.expected) << c.name;
    }
}

TEST(CommonProgressRange, OpensAndClosesItsRangeWithTheTranslatedCaption) {
    auto target = com::make_object<tavtest::CFakeProgress>();
    { CProgressRange named(target.Get(), 3, 4423); }
    // This must be a copy, because the target's list is cleared for the second half.
    auto first = target->calls;
    // One range makes four calls: "begin" with the caption, "range", "end range" and "end".
    // Caption number 0 stands for no caption and arrives as null.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], "begin Alle unterstützten Dateien ");
    EXPECT_EQ(first[3], "end");

    target->calls.clear();
    { CProgressRange unnamed(target.Get(), 3, 0); }
    ASSERT_EQ(target->calls.size(), 4u);
    EXPECT_EQ(target->calls[0], "begin <null>");
    EXPECT_TRUE(target->calls[1].starts_with("range ") && target->calls[1].ends_with(" 0 100 <null>"))
        << target->calls[1];
    EXPECT_TRUE(target->calls[2].starts_with("end range "));
    EXPECT_EQ(target->calls[3], "end");
}

TEST(CommonProgressRange, RangesGetConsecutiveIdsAndCopiesShareThem) {
    auto target = com::make_object<tavtest::CFakeProgress>();
    {
        CProgressRange a(target.Get(), 2, 0);
        CProgressRange b(target.Get(), 2, 0);
        // The copy sends nothing when it is made but closes the range again when destroyed. That
        // gives 4 lines for opening a and b and 6 for three ends, 10 in all. Destruction runs
        // backwards: c, b, a.
        CProgressRange c(b);
    }
    // "range <id> 0 100 <null>" for a and b, then three ends: c and b under b's id, a under its own.
    auto id_Of = [](const std::string& line) { return std::stol(line.substr(line.rfind(' ') + 1)); };
    auto& log = target->calls;
    ASSERT_EQ(log.size(), 10u);
    // Skips the 6 characters of "range "; stol then stops at the blank after the id.
    const long a = std::stol(log[1].substr(6)), b = std::stol(log[3].substr(6));
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(id_Of(log[4]), b);
    EXPECT_EQ(id_Of(log[6]), b);
    EXPECT_EQ(id_Of(log[8]), a);
}

TEST(CommonProgressRange, DefaultRangeReportsToNobody) {
    CProgressRange range;
    range.Step();
    EXPECT_FALSE(range.IsCanceled());
    // Even a default range has a source to hand on, so code that receives it needs no null check.
    EXPECT_NE(static_cast<IProgressSrc*>(range), nullptr);
}

TEST(CommonProgress, NullTargetIsTheSilentSource) {
    CProgress progress(nullptr);
    IProgressSrc* source = progress;
    ASSERT_NE(source, nullptr);
    // The silent source counts references: the progress object holds one, this makes two, and the
    // Release below must bring it back to one.
    EXPECT_EQ(source->AddRef(), 2u);
    EXPECT_EQ(source->Release(), 1u);
    EXPECT_TRUE(static_cast<bool>(progress));
    EXPECT_FALSE(!progress);
    progress.SetStatus(4423, 4423);
    progress.Format(4423);
}

TEST(CommonProgress, CancelIsAnyNonZeroAnswer) {
    auto target = com::make_object<tavtest::CFakeProgress>();
    CProgress progress(target.Get());
    // Positive and negative answers both mean cancelled, so the answer must not be tested with
    // FAILED, which would miss 1 and 2.
    for (HRESULT answer : {1, -1, 2}) {
        target->set_Answer(answer);
        EXPECT_FALSE(static_cast<bool>(progress));
        EXPECT_TRUE(!progress);
        EXPECT_TRUE(progress.IsCanceled());
    }
    target->set_Answer(0);
    EXPECT_TRUE(static_cast<bool>(progress));
    EXPECT_FALSE(progress.IsCanceled());
}

TEST(CommonProgress, TextsByIdGoToTheirLines) {
    auto target = com::make_object<tavtest::CFakeProgress>();
    const CProgress progress(target.Get());
    // The first number goes to the action line, the second to the message line. Number 65000
    // yields an empty text, which is still sent.
    progress.SetStatus(4423, 65000);
    // Assigning a number sends its text as a message and leaves the object as it was, which is why
    // it works on a const object.
    progress = 4423;
    progress.FormatAction(4423);
    EXPECT_EQ(target->calls, (std::vector<std::string>{"action Alle unterstützten Dateien ", "message ",
                                                       "message Alle unterstützten Dateien ",
                                                       "action Alle unterstützten Dateien "}));
}

TEST(CommonProgress, CopiesHoldTheirOwnReferences) {
    auto first = com::make_object<tavtest::CFakeProgress>();
    auto second = com::make_object<tavtest::CFakeProgress>();
    const ULONG base = first->references();
    {
        CProgress a(first.Get());
        CProgress b(a);
        EXPECT_EQ(first->references(), base + 2);
        b = b;
        EXPECT_EQ(first->references(), base + 2);
        // The assignment gives up b's reference to the first target and takes one to the second.
        // The temporary's own reference is gone by the end of the statement.
        b = CProgress(second.Get());
        EXPECT_EQ(first->references(), base + 1);
        EXPECT_EQ(static_cast<IProgressSrc*>(b), second.Get());
    }
    EXPECT_EQ(first->references(), base);
    EXPECT_EQ(second->references(), 1u);
}

}  // namespace
