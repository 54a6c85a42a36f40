// The output file of a report export: bytes go to a scratch file beside the target, which replaces the target
// only when everything was written, so a failed or cancelled export leaves an older file as it was.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/com/stream.h"

namespace core {

class CReportFile {
public:
    CReportFile() = default;
    // Removes the scratch file unless commit succeeded.
    ~CReportFile();
    CReportFile(const CReportFile&) = delete;
    CReportFile& operator=(const CReportFile&) = delete;

    // Creates (or empties) the scratch file beside path, open for reading and writing.
    HRESULT open(const char16_t* path);
    // The stream to write to while open.
    IStream* stream() const { return stream_.Get(); }
    // Closes the scratch file and moves it over the target.
    HRESULT commit();

private:
    std::u16string target_;
    std::u16string scratch_;
    ComPtr<IStream> stream_;
    bool committed_ = false;
};

}  // namespace core
