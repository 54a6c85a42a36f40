/*
 * Turns a name into a four-character code: a table maps letters to digits, and encode walks the
 * name, writing its first character and up to three digits. The COM object uses its own table and
 * a buffer from the general object, while get_SoundexCode uses the library's table and the
 * caller's buffer. Both run the same encode.
 */
#include "TavCore/search/CSoundEx.h"

#include <algorithm>

#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"

namespace {

constexpr int kCodeLength = 4;

// The library's own table, built when the library is loaded.
const CSoundexTable kLibraryTable;

}  // namespace

CSoundexTable::CSoundexTable() {
    // Group i gives its letters the digit i.
    constexpr const char* groups[] = {"", "bpfv", "cskgjqxz", "dt", "l", "mn", "r"};
    for (int digit = 1; digit < 7; ++digit) {
        for (const char* letter = groups[digit]; *letter; ++letter) {
            // Clearing bit 0x20 gives the capital, setting it the small letter: 'b' (0x62) puts
            // '1' at 0x42 and 0x62.
            const auto upper = static_cast<unsigned char>(*letter & ~0x20);
            codes[upper] = codes[upper | 0x20] = static_cast<char>('0' + digit);
        }
    }
}

bool CSoundexTable::encode(char16_t* out, const char16_t* name) const {
    if (!out || !name || !*name) return false;
    // A character beyond the byte range is uncoded rather than read by its low byte.
    auto code_Of = [this](char16_t c) { return c > 0xFF ? '\0' : codes[c]; };
    out[0] = (name[0] >= u'a' && name[0] <= u'z') ? static_cast<char16_t>(name[0] - 0x20) : name[0];
    int length = 1;
    // The loop starts at the first letter again; its digit is already in previous, so it is not
    // written twice: "Robert" keeps R, then adds 1, 6 and 3 for R163.
    char previous = code_Of(name[0]);
    for (const char16_t* at = name; *at && length < kCodeLength; ++at) {
        const char code = code_Of(*at);
        if (code && code != previous) {
            out[length++] = static_cast<char16_t>(code);
            previous = code;
        }
    }
    std::fill(out + length, out + kCodeLength, u'0');
    out[kCodeLength] = 0;
    return true;
}

HRESULT CSoundEx::get_Code(const char16_t** code, const char16_t* name) {
    IGeneral& general = core::general();
    char16_t* entry = general.get_TextBuffer();
    // encode writes nothing for a null or empty name, so these zeros make the result an empty
    // text, still with S_OK.
    std::fill_n(entry, kCodeLength + 1, u'\0');
    table_.encode(entry, name);
    general.commit_Text();
    if (code) *code = entry;
    return S_OK;
}

bool CSoundEx::load_Settings(IProperties*) {
    return true;
}

bool CSoundEx::save_Settings(IProperties*) {
    return true;
}

bool CSoundEx::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(IID_ISoundEx, static_cast<ISoundEx*>(this),
                                                               object, context, owner));
}

HRESULT create_SoundEx(ISoundEx** out) {
    return com::create_object<CSoundEx, com::FailureAs<E_INVALIDARG>>(out);
}

bool get_SoundexCode(char16_t* out, const char16_t* name) {
    return kLibraryTable.encode(out, name);
}
