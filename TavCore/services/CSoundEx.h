// The Soundex code of a name: a letter and three digits under which names that sound alike fall together.
#pragma once

#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/ISoundEx.h"
#include "platform/win/types.h"

// The code digit ("1" to "6") of every byte value, 0 for letters without a code.
struct CSoundexTable {
    CSoundexTable();

    char codes[256] = {};
};

class CSoundEx : public ISoundEx, public IConfigurable {
public:
    virtual ~CSoundEx();

    CSoundexTable table_;
    LONG refs_ = 0;
};

HRESULT create_SoundEx(ISoundEx** out);
// The code of the name into a buffer of at least five characters; false for a null or empty name.
bool get_SoundexCode(char16_t* out, const char16_t* name);
