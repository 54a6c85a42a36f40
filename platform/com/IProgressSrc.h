// The target that long operations report their progress to: an action line, a message line and numbered
// ranges with a position, and whether the user asked to stop.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"

struct IProgressSrc : IUnknown {
    TAV_INTERFACE(IProgressSrc, IUnknown, "92788674-0D4C-429F-93A2-FDC95EFD0D5F")
    // A progress section starts; the caption may be null.
    virtual HRESULT begin(const char16_t* caption) = 0;
    virtual HRESULT end() = 0;
    virtual HRESULT set_Action(const char16_t* text) = 0;
    virtual HRESULT set_Message(const char16_t* text) = 0;
    // A numbered range opens; the caption may be null.
    virtual HRESULT add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) = 0;
    virtual HRESULT end_Range(LONG id) = 0;
    virtual HRESULT set_Pos(LONG id, LONG position) = 0;
    // 0 while the operation may go on; any other value asks it to stop.
    virtual HRESULT is_Canceled() = 0;
};

inline constexpr const IID& IID_IProgressSrc = IProgressSrc::tav_iid;

namespace com {

// The progress a context object answers: exporters are handed their caller's context (an object, or 0) as a
// number, and only an object that answers IProgressSrc is one. Null otherwise.
inline ComPtr<IProgressSrc> progress_OfContext(LONG_PTR context) {
    ComPtr<IProgressSrc> progress;
    if (context) reinterpret_cast<IUnknown*>(context)->QueryInterface(IID_PPV_ARGS(&progress));
    return progress;
}

}  // namespace com
