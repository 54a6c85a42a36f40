// The base of the streams that drive outside tools: a filter over one held resettable stream. Read, Write,
// reset_Stream and close_Stream go to the held stream (E_POINTER while there is none); CopyTo reads this
// stream in 1024-byte pieces into the destination and hands on the first failure; every other IStream
// operation answers E_NOTIMPL.
#pragma once

#include "streams/StreamBase.h"

namespace pixelon {

class CToolStream : public streams::CFilterStream {
public:
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override;

protected:
    explicit CToolStream(IResettableStream* held = nullptr);

    IResettableStream* get_Held() const { return held_; }
    void set_Held(IResettableStream* held);

private:
    // The target while one is held; the filter's reference keeps it.
    IResettableStream* held_ = nullptr;
};

}  // namespace pixelon
