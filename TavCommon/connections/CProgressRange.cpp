/*
 * Turns step counts into positions of one range on a progress target. The constructor opens the
 * range, the step methods and operators all end in report, and the destructor closes it. report
 * sends a position only when it exceeds the last one sent, so the display does not run backwards.
 */
#include "TavCommon/connections/CProgressRange.h"

#include <atomic>

#include "TavCommon/CommonModule.h"
#include "platform/text/text.h"

namespace {

// Range ids of this library, 0 first; never given back.
std::atomic<LONG> lastRangeId{-1};

}  // namespace

CProgressRange::CProgressRange()
    : CProgress(nullptr), steps_(1), maximum_(100), rangeId_(-1), lastPosition_(-1), stepIndex_(-1) {}

CProgressRange::CProgressRange(IProgressSrc* target, ULONG steps, ULONG captionId)
    : CProgress(target),
      steps_(steps > 1 ? steps : 1),
      maximum_(100),
      rangeId_(++lastRangeId),
      lastPosition_(-1),
      stepIndex_(-1) {
    LPCWSTR caption = captionId ? common::load_String(captionId) : nullptr;
    target_->begin(caption);
    target_->add_Range(rangeId_, 0, maximum_, caption);
}

// The counters are copied too, so the copy goes on from the same step and then advances
// separately.
CProgressRange::CProgressRange(const CProgressRange& other)
    : CProgress(other),
      steps_(other.steps_),
      maximum_(other.maximum_),
      rangeId_(other.rangeId_),
      lastPosition_(other.lastPosition_),
      stepIndex_(other.stepIndex_) {}

CProgressRange::~CProgressRange() {
    target_->end_Range(rangeId_);
    target_->end();
}

void CProgressRange::report(LONG index) {
    LONG position = maximum_;
    // A single step goes straight to 100. With 5 steps, indexes 0 to 4 give 0, 25, 50, 75 and 100.
    if (steps_ != 1) {
        stepIndex_ = index;
        position = MulDiv(stepIndex_, maximum_, static_cast<int>(steps_ - 1));
    }
    // lastPosition_ starts at -1 so that position 0 is still sent. After stepping back from 75 to
    // 50 nothing is sent until the position passes 75.
    if (position > lastPosition_) {
        lastPosition_ = position;
        target_->set_Pos(rangeId_, position);
    }
}

void CProgressRange::Step() {
    report(stepIndex_ + 1);
}

void CProgressRange::Step(int count) {
    report(stepIndex_ + count);
}

void CProgressRange::Set(ULONG index) {
    report(static_cast<LONG>(index));
}

CProgressRange& CProgressRange::operator++() {
    Step();
    return *this;
}

void CProgressRange::operator++(int) {
    Step();
}

CProgressRange& CProgressRange::operator--() {
    Step(-1);
    return *this;
}

void CProgressRange::operator--(int) {
    Step(-1);
}

CProgressRange& CProgressRange::operator+=(int count) {
    Step(count);
    return *this;
}

CProgressRange& CProgressRange::operator-=(int count) {
    Step(-count);
    return *this;
}

CProgressRange& CProgressRange::operator=(ULONG index) {
    Set(index);
    return *this;
}
