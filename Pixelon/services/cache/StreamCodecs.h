// The row readers and writers over streams of the formats the library decodes and encodes itself, made by
// extension and kept for the life of their owner.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "Pixelon/base/CacheNames.h"
#include "Pixelon/readers/IImageReader.h"
#include "platform/com/ComPtr.h"
#include "platform/com/stream.h"

namespace pixelon {

class CStreamCodecs {
public:
    // The reader or writer of an extension without its dot; E_NOTIMPL for a format without one.
    HRESULT get_Reader(IImageReader** out, std::u16string_view extension);
    HRESULT get_Writer(IImageWriter** out, std::u16string_view extension);

    // Decodes the source with the reader of sourceExtension and encodes it into the target with the writer of
    // targetExtension, rowsPerStep rows at a time. Both are closed whatever happens.
    HRESULT convert(IStream* target, std::u16string_view targetExtension, IStream* source,
                    std::u16string_view sourceExtension, unsigned rowsPerStep);

private:
    std::map<std::u16string, ComPtr<IImageReader>, NoCaseLess> readers_;
    std::map<std::u16string, ComPtr<IImageWriter>, NoCaseLess> writers_;
};

}  // namespace pixelon
