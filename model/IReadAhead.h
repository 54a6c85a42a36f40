// A document that can read its file on a thread of its own while the program does other work, such as
// building its window: the open of the same file then keeps what was read.
#pragma once

#include "platform/com/unknown.h"

struct IReadAhead : IUnknown {
    TAV_INTERFACE(IReadAhead, IUnknown, "5C3E9A71-0D4B-4E8F-9A26-7B1F3C8D2E54")
    // Starts reading the file; S_FALSE, with nothing started, for a kind of file whose read may ask the
    // user something. Until end_ReadAhead the document is the reading thread's: call nothing else on it
    // but wait_ReadAhead, end_ReadAhead and Release.
    virtual HRESULT begin_ReadAhead(const char16_t* path) = 0;
    // Waits until the read has ended; its result (S_FALSE when none was started). A FileOpen of the same
    // path then keeps what was read when the read succeeded, and reads again when it failed, so that the
    // failure is reported as for any open.
    virtual HRESULT end_ReadAhead() = 0;
    // Waits at most the milliseconds for the read to end: S_OK once it has ended or when none was started,
    // S_FALSE while it still reads. end_ReadAhead is still to be called.
    virtual HRESULT wait_ReadAhead(DWORD milliseconds) = 0;
};

inline constexpr const IID& IID_IReadAhead = IReadAhead::tav_iid;
