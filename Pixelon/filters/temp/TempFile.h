// A temporary file of the general library for one exchange between a stream and a codec that works on
// files: named with a format's extension, filled from a stream or copied into one, and deleted when the
// object goes, whether the exchange succeeded or not.
#pragma once

#include <string>

#include "Pixelon/base/GeneralRef.h"
#include "platform/com/stream.h"

namespace pixelon {

class CTempFile {
public:
    // extension without its dot; the file's name ends in ".<extension>".
    explicit CTempFile(const char16_t* extension);
    ~CTempFile();
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    // Empty when no name could be made.
    const std::u16string& path() const { return path_; }
    // Writes the rest of the source stream into the file.
    HRESULT fill_From(IStream* source) const;
    // Appends the whole file to the target stream.
    HRESULT copy_To(IStream* target) const;

private:
    GeneralRef general_;
    std::u16string path_;
};

}  // namespace pixelon
