// The base of every read-only storage kind (folder, ZIP, resource, shell, FTP and HTTP) and the name joining
// that the kinds with a base text share.
//
// A kind with a base text (empty, or ending with its separator) derives from CBasicStorageIn, gives the base
// and separator to the constructor, and implements open_Stream and open_Storage with join_Entry and
// join_Storage, which refuse names that leave the base. get_FullName, open_Parent, both get_Reader and
// get_String are done here.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/ComObject.h"
#include "streams/storages.h"

namespace streams {

// Joins name to base with the storage's separator: an absolute name (a leading '\' or '/', or a ':' anywhere)
// ignores the base; '\' and '/' in the name become the separator; "." segments are dropped; ".." removes the
// last segment of the result (base included), or stays as a segment when the result is empty; empty segments
// stay. Callers check the result with fits_Path before they copy it into a MAX_PATH buffer.
std::u16string join_Name(std::u16string_view base, std::u16string_view name, char16_t separator);
// join_Name with the separator appended when the result is not empty and does not end with it: the base of a
// sub-storage.
std::u16string join_StorageName(std::u16string_view base, std::u16string_view name, char16_t separator);
// True when the text fits a MAX_PATH buffer with its terminator.
bool fits_Path(std::u16string_view text);
// True when the name stays below the base it is joined to: relative, no ':' (drive letter or URL scheme), and
// no ".." that climbs above the start.
bool is_NameInside(std::u16string_view name);

class CBasicStorageIn : public com::ComObject<IStorageIn, IStringable> {
public:
    // The join of the base and the name.
    HRESULT get_FullName(char16_t* buffer, int* length, const char16_t* name) override;
    HRESULT open_Parent(IStorageIn** out, const char16_t** leaf, const char16_t* path) override;
    HRESULT get_Reader(IReader** out, const char16_t* name, ICharsetDetector* detector) override;
    HRESULT get_Reader(IReader** out, const char16_t* name, const char16_t* encoding) override;

    // The base text.
    HRESULT get_String(const char16_t** text) override;

protected:
    CBasicStorageIn(std::u16string base, char16_t separator, int readerBufferSize)
        : base_(std::move(base)), separator_(separator), readerBufferSize_(readerBufferSize) {}

    const std::u16string& get_Base() const { return base_; }
    char16_t get_Separator() const { return separator_; }
    int get_ReaderBufferSize() const { return readerBufferSize_; }

    // The full name of an entry or the base of a sub-storage (with a trailing separator) in `joined`.
    // E_POINTER for a null name; STG_E_INVALIDNAME (logged) for a name that leaves the base; E_INVALIDARG
    // when the result does not fit MAX_PATH.
    HRESULT join_Entry(std::u16string& joined, const char16_t* name) const;
    HRESULT join_Storage(std::u16string& joined, const char16_t* name) const;

private:
    HRESULT join_Checked(std::u16string& joined, const char16_t* name, bool asStorage) const;

    std::u16string base_;
    char16_t separator_;
    int readerBufferSize_;
};

}  // namespace streams
