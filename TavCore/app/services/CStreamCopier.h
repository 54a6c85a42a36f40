// Copies a stream into another in pieces, reporting progress and stopping when the user cancels.
#pragma once

#include "model/IStreamCopier.h"
#include "platform/com/ComObject.h"

class CStreamCopier : public com::ComObject<IStreamCopier> {
public:
    // Copies the source's reported size, or until it has no more bytes when it reports 0. E_FAIL on cancel;
    // STG_E_READFAULT when the source ends before its reported size; read and write errors come back
    // unchanged and the target keeps what was written.
    HRESULT copy_Stream(ISequentialStream* target, IStream* source, IUnknown* progressOwner) override;
};

HRESULT create_StreamCopier(IStreamCopier** out);
