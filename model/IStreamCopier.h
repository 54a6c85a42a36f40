// Copies a stream into another with progress.
#pragma once

#include "platform/com/stream.h"
#include "platform/win/types.h"

// Asks only ISequentialStream of the target, so that one need not be able to seek, but a full
// IStream of the source.
struct IStreamCopier : IUnknown {
    TAV_INTERFACE(IStreamCopier, IUnknown, "300B3AA8-433E-4369-B170-0489D25485F5")
    virtual HRESULT copy_Stream(ISequentialStream* target, IStream* source, IUnknown* progressOwner) = 0;
};

inline constexpr const IID& IID_IStreamCopier = IStreamCopier::tav_iid;
