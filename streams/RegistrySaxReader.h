// A SAX reader that reports a registry key tree instead of parsing XML.
#pragma once

#include <vector>

#include "streams/SaxEventWriter.h"

namespace streams {

// parse(name) reports the key of that name below the reader's key: an element named by the part of the name
// after its last backslash, the key's string and number values as attributes, its default value as text,
// its subkeys as child elements. Keys and values that cannot be read are left out.
class CRegistrySaxReader final : public CSaxReaderBase {
public:
    // Throws the failure of opening root\subkey for reading.
    CRegistrySaxReader(HKEY root, const char16_t* subkey);
    ~CRegistrySaxReader() override;

    HRESULT parse(VARIANT input) override;

private:
    HRESULT report_Key(HKEY key, const std::u16string& name);

    HKEY key_ = nullptr;
    std::vector<char16_t> valueName_;
    std::vector<char16_t> subkeyName_;
    std::vector<BYTE> data_;
};

}  // namespace streams
