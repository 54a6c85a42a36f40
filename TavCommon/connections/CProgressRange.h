// One numbered range of a progress target: a count of steps mapped onto positions 0 to 100, reported only
// when the position moves forward.
//
//     CProgressRange range(target, items.size(), captionId);
//     for (auto& item : items) {
//         if (range.IsCanceled()) break;
//         ...
//         range.Step();
//     }
#pragma once

#include "TavCommon/connections/CProgress.h"

class TAV_EXPORT CProgressRange : public CProgress {
public:
    // Opens nothing; reports to the null progress source.
    CProgressRange();
    // Opens a range of `steps` steps (0 counts as 1) under the next range id: begin, then add_Range (0 to
    // 100), both with the translated caption (none for id 0).
    CProgressRange(IProgressSrc* target, ULONG steps, ULONG captionId);
    // Both copies report under the same range id.
    CProgressRange(const CProgressRange& other);
    CProgressRange& operator=(const CProgressRange&) = delete;
    // end_Range, then end.
    ~CProgressRange();

    void Step();
    void Step(int count);
    void Set(ULONG index);

    CProgressRange& operator++();
    void operator++(int);
    CProgressRange& operator--();
    void operator--(int);
    CProgressRange& operator+=(int count);
    CProgressRange& operator-=(int count);
    CProgressRange& operator=(ULONG index);

private:
    // Applies the new step index and reports the position when it moved forward.
    void report(LONG index);

    ULONG steps_;
    LONG maximum_;
    LONG rangeId_;
    LONG lastPosition_;
    LONG stepIndex_;
};
