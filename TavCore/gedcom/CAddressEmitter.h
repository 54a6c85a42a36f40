// Writes one address structure; the tag of each address kind comes from its table.
#pragma once

#include <map>

#include "TavCore/gedcom/CGedcomEmitter.h"
#include "platform/win/types.h"

class CAddressEmitter : public CGedcomEmitter {
public:
    ~CAddressEmitter() override;

    // Address kind to tag: 0 "HOME", 1 "BUIZ", 2 "MISC".
    std::map<LONG, const char16_t*> kindTags_;
};
