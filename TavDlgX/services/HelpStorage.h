// A compiled help file opened as a structured storage through the help storage component, and the strings
// of its "#STRINGS" stream. The help dialog turns a help context into a topic address with them. Where no
// other component is registered, the layer's reader of compiled help files (chmlib) is the component.
#pragma once

#include <cstddef>

#include "model/ITStorage.h"
#include "platform/com/ComPtr.h"

class CHelpStorage {
public:
    CHelpStorage() = default;
    ~CHelpStorage() { close(); }
    CHelpStorage(const CHelpStorage&) = delete;
    CHelpStorage& operator=(const CHelpStorage&) = delete;

    // Opens the file for reading, others may not write it; the component's result (STG_E_FILENOTFOUND for
    // a missing file, STG_E_INVALIDHEADER for one that is no compiled help file).
    HRESULT open(const char16_t* path);
    // A stream of the opened file for reading; E_UNEXPECTED before open.
    HRESULT open_Stream(const char16_t* name, IStream** out);
    void close();
    bool is_Open() const { return storage_ != nullptr; }
    IStorage* storage() const { return storage_.Get(); }

private:
    ComPtr<ITStorage> storageSystem_;
    ComPtr<IStorage> storage_;
};

class CHelpStrings {
public:
    explicit CHelpStrings(CHelpStorage& owner) : owner_(owner) {}

    // The zero-terminated string at the byte offset of "#STRINGS", read in pieces of 64 bytes, into the
    // buffer of `capacity` characters (always terminated, never written beyond). The help files' strings are
    // 8-bit (UTF-8). False with what was read when the stream cannot be opened or moved to, a read fails or
    // ends, or the string does not fit.
    bool read(unsigned long offset, char16_t* buffer, std::size_t capacity);

private:
    CHelpStorage& owner_;
    ComPtr<IStream> stream_;
};
