// Decides the encoding of a GEDCOM file from its first bytes for the stream library's reader: a byte-order
// mark, else the header's CHAR line among the first 512 bytes, else a zero byte among the first two.
#pragma once

#include <string>

#include "platform/com/ComObject.h"
#include "streams/streams.h"

class CGedcomCharsetSniffer final : public com::ComObject<ICharsetDetector> {
public:
    // The bytes the CHAR line is looked for in.
    static constexpr ULONG kSniffedBytes = 512;

    // S_OK with the encoding (valid while the sniffer lives) and the bytes to skip; S_FALSE leaves the
    // stream library's default, the ANSI code page.
    HRESULT detect_Charset(const char16_t** name, ULONG* skip, const BYTE* data, ULONG length,
                           ICharsetDetector* next) override;

    // The encoding the CHAR line among the bytes names, or empty.
    static std::u16string find_CharEncoding(const BYTE* data, ULONG length);

private:
    std::u16string encoding_;
};
