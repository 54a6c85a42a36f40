// The Soundex code of a name: a letter and three digits under which names that sound alike fall together.
#pragma once

#include "model/IConfigurable.h"
#include "model/ISoundEx.h"
#include "platform/com/ComObject.h"
#include "platform/win/types.h"

// The code digit ("1" to "6") of every byte value, 0 for letters without a code.
struct CSoundexTable {
    CSoundexTable();

    // The code of the name into at least five characters, ended after four; false for a null or empty name
    // (the output is then not written). Characters above U+00FF have no code.
    bool encode(char16_t* out, const char16_t* name) const;

    char codes[256] = {};
};

class CSoundEx : public com::ComObject<ISoundEx, IConfigurable> {
public:
    // ISoundEx
    HRESULT get_Code(const char16_t** code, const char16_t* name) override;

    // IConfigurable
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

private:
    CSoundexTable table_;
};

HRESULT create_SoundEx(ISoundEx** out);
// The code of the name into a buffer of at least five characters; false for a null or empty name.
bool get_SoundexCode(char16_t* out, const char16_t* name);
