// Progress of long plug-in runs on top of the common library's progress classes: a run without a progress
// source of its caller can show a status window of its own (by caption), ranges map any number of steps onto
// a range of their own, and every visible change lets the windows handle their pending events.
#pragma once

#include "TavCommon/connections/CProgress.h"
#include "platform/com/ComPtr.h"

class IStatus;

namespace plugin {

// Handles the events waiting for the windows of this thread (through the GUI layer, when there is one).
int dispatch_PendingMessages();

class CProgress : public ::CProgress {
public:
    // Reports nowhere.
    CProgress();
    // A status window titled with the text of the id (none for 0).
    explicit CProgress(UINT captionId);
    // The object's progress source when it has one, else nowhere; begins with the text of the id.
    CProgress(IUnknown* object, UINT captionId);
    ~CProgress();
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    // The caller's source, or null.
    IProgressSrc* source() const { return callers_; }

private:
    class CStatusSource;

    ComPtr<CStatusSource> status_;
    IProgressSrc* callers_ = nullptr;
    bool begun_ = false;
};

// One range of a progress: `steps` steps mapped onto 0 to `range` (100 for 0 or less), reported only when
// the value moves forward. Range ids come from the processor clock, made unique within the module.
class CProgressRange : public ::CProgress {
public:
    CProgressRange(const ::CProgress& progress, int steps, int range = 100, UINT captionId = 0);
    // Takes over the other's range; the other ends nothing.
    CProgressRange(CProgressRange&& other) noexcept;
    ~CProgressRange();
    CProgressRange& operator=(const CProgressRange&) = delete;

    void Set(int position);
    void Step() { Set(position_ + 1); }
    void Step(int count) { Set(position_ + count); }

    LONG id() const { return id_; }

private:
    bool open_ = true;
    LONG id_;
    int position_ = 0;
    int steps_;
    int range_;
    LONG reported_ = -1;
};

}  // namespace plugin
