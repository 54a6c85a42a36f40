// Windows metafiles written record by record, for tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/gdi/wmf.h"

namespace tavtest {

// Collects records in a byte vector behind a zeroed gap for the header, which bytes() fills in on
// a copy, because the total length and the largest record are known only once the records are
// there. Calls to add() chain and keep their order. Sizes are counted in 16-bit words, as the
// format wants them.
class WmfBuilder {
public:
    explicit WmfBuilder(WORD objects = 0) : objects_(objects) { bytes_.resize(sizeof(METAHEADER)); }

    // One record: its function and its parameter words.
    WmfBuilder& add(WORD function, std::initializer_list<WORD> params) {
        return add(function, std::vector<WORD>(params));
    }
    WmfBuilder& add(WORD function, const std::vector<WORD>& params) {
        // The size counts its own two words and the function word, so the parameters {30, 40} give
        // 5 words, 10 bytes.
        const DWORD words = static_cast<DWORD>(3 + params.size());
        put(&words, 4);
        put(&function, 2);
        for (WORD p : params)
            put(&p, 2);
        maxRecord_ = std::max(maxRecord_, words);
        return *this;
    }

    // The metafile with its end record and header.
    std::vector<BYTE> bytes() const {
        std::vector<BYTE> out = bytes_;
        // The end record is 3 words long with function 0; it is the smallest record, hence the
        // floor of 3 for the maximum below.
        const BYTE eof[6] = {3, 0, 0, 0, 0, 0};
        out.insert(out.end(), eof, eof + 6);
        METAHEADER h{
            1, 9, 0x300, static_cast<DWORD>(out.size() / 2), objects_, std::max<DWORD>(maxRecord_, 3), 0};
        std::memcpy(out.data(), &h, sizeof(h));
        return out;
    }

private:
    void put(const void* p, size_t n) {
        const auto* b = static_cast<const BYTE*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }

    std::vector<BYTE> bytes_;
    WORD objects_;
    DWORD maxRecord_ = 0;
};

inline constexpr WORD META_SETMAPMODE = 0x0103, META_SETWINDOWEXT = 0x020C, META_SELECTOBJECT = 0x012D,
                      META_DELETEOBJECT = 0x01F0, META_CREATEBRUSHINDIRECT = 0x02FC, META_RECTANGLE = 0x041B,
                      META_POLYGON = 0x0324, META_CREATEPENINDIRECT = 0x02FA, META_TEXTOUT = 0x0521,
                      META_EXTTEXTOUT = 0x0A32;

// A red rectangle filling a 40 x 30 window, drawn with a null pen.
inline std::vector<BYTE> red_Rectangle_Wmf() {
    // Parameters run backwards from the API call: the rectangle is bottom, right, top, left.
    // Objects are numbered as they are created, so the pen is 0 and the brush 1.
    return WmfBuilder(2)
        .add(META_SETMAPMODE, {8})
        .add(META_SETWINDOWEXT, {30, 40})
        .add(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0})
        .add(META_SELECTOBJECT, {0})
        .add(META_CREATEBRUSHINDIRECT, {0, 0x00FF, 0x0000, 0})
        .add(META_SELECTOBJECT, {1})
        .add(META_RECTANGLE, {30, 40, 0, 0})
        .bytes();
}

}  // namespace tavtest
