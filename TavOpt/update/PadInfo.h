// A small read-only view of one local PAD file: the program's version text, its download address and its
// information address. It is valid only when the file was read and all three texts are there; the options
// object's factory hands out one without a file, which is never valid.
#pragma once

#include <string>

#include "model/IVersionInfo.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace opt::update {

class CPadInfo : public com::ComObject<IVersionInfo, IStringable> {
public:
    explicit CPadInfo(std::u16string path = {});

    bool is_Valid() const;

    // The product's name.
    HRESULT get_Path(const char16_t** text) override;
    HRESULT get_Version(const char16_t** text) override;
    // The information address.
    HRESULT get_Folder(const char16_t** text) override;
    // A stream on the download address.
    HRESULT get_Stream(IStream** stream) override;
    // S_OK when valid, else S_FALSE.
    HRESULT is_Present() override;
    // The product's name.
    HRESULT get_String(const char16_t** text) override;

private:
    const std::u16string path_;
    std::u16string product_, version_, download_, information_;
    HRESULT loaded_ = E_FAIL;
};

}  // namespace opt::update
