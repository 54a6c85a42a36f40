// A progress target for tests that stops a long operation at a chosen step: it answers "canceled" at the
// given call of is_Canceled, or stops the process there (SIGSTOP, seen by waitpid with WUNTRACED) until the
// test kills it. As the progress target itself (IProgressSrc) or as a listener of a tree's progress
// (IProgressEvents).
#pragma once

#include <signal.h>

#include "platform/com/ComObject.h"
#include "platform/com/IProgressSrc.h"

namespace coretest {

template <class Face>
class CProgressProbeOf final : public com::ComObject<Face> {
public:
    // cancelAt counts the calls of is_Canceled from 1; 0 never stops.
    explicit CProgressProbeOf(int cancelAt, bool pauseThere = false)
        : cancelAt_(cancelAt), pause_(pauseThere) {}
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    HRESULT set_Message(const char16_t*) override { return S_OK; }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override { return S_OK; }
    HRESULT end_Range(LONG) override { return S_OK; }
    HRESULT set_Pos(LONG, LONG) override { return S_OK; }
    HRESULT is_Canceled() override {
        if (++calls_ != cancelAt_) return S_OK;
        while (pause_)
            raise(SIGSTOP);
        return S_FALSE;
    }

private:
    int calls_ = 0;
    int cancelAt_;
    bool pause_;
};
using CProgressProbe = CProgressProbeOf<IProgressSrc>;

}  // namespace coretest
