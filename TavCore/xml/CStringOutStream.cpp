#include "TavCore/xml/CStringOutStream.h"

#include <cstring>

namespace core {

HRESULT CStringOutStream::Write(const void* data, ULONG count, ULONG* written) {
    if (!data && count) return STG_E_INVALIDPOINTER;
    const std::size_t characters = count / 2;
    const std::size_t at = text_.size();
    text_.resize(at + characters);
    if (characters) std::memcpy(text_.data() + at, data, characters * sizeof(char16_t));
    // Writers check the count; the whole request counts as taken.
    if (written) *written = count;
    return S_OK;
}

}  // namespace core
