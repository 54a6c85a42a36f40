// Writes one address structure; the tag of each address kind comes from its table.
#pragma once

#include <map>

#include "TavCore/formats/gedcom/CGedcomEmitter.h"
#include "platform/win/types.h"

class CAddressEmitter final : public CGedcomEmitter {
public:
    CAddressEmitter();

    // Nothing for an empty address or a kind without a tag; else "ADDR" with the kind's tag and the nine
    // tagged texts one level deeper. The first failing write ends it with its code.
    HRESULT write_Object(IUnknown* object, IGedcomWriter* writer) override;

private:
    // Address kind to tag: 0 "HOME", 1 "BUIZ", 2 "MISC".
    std::map<LONG, const char16_t*> kindTags_;
};

// A new address emitter with one reference.
HRESULT create_AddressEmitter(IGedcomEmitter** out);
