// Single-byte code-page tables, read from iconv one byte at a time.
#include "platform/text/singlebyte.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/text/text.h"
#include "platform/text/unicode_units.h"

namespace text {

namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

struct CIconvClose {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

enum class Probe { unit, undefined, longer };

// Converts one byte alone, flushed: one unit, a byte the code page leaves undefined, or the start of a
// longer (or shifted) character.
Probe probe(iconv_t cd, BYTE byte, char16_t& unit) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(byte);
    char* src = &in;
    std::size_t srcLeft = 1;
    char16_t units[4] = {};
    char* dst = reinterpret_cast<char*>(units);
    std::size_t dstLeft = sizeof units;
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1))
        return errno == EILSEQ ? Probe::undefined : Probe::longer;
    // A code page that composes characters holds the byte back until the flush.
    if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0 ||
        dstLeft != sizeof units - sizeof(char16_t))
        return Probe::longer;
    unit = units[0];
    return Probe::unit;
}

}  // namespace

std::unique_ptr<CSingleByteTable> CSingleByteTable::build(const std::string& iconvName) {
    const iconv_t opened = iconv_open(kNativeUtf16, iconvName.c_str());
    if (opened == kNoConversion) return nullptr;
    std::unique_ptr<void, CIconvClose> cd(opened);
    std::unique_ptr<CSingleByteTable> table(new CSingleByteTable);
    for (unsigned byte = 0; byte < 256; ++byte) {
        char16_t unit = kReplacementUnit;
        switch (probe(opened, static_cast<BYTE>(byte), unit)) {
            case Probe::longer:
                return nullptr;
            case Probe::undefined:
                unit = byte >= 0x80 && byte <= 0x9F ? char16_t(byte) : kReplacementUnit;
                break;
            case Probe::unit:
                break;
        }
        table->units_[byte] = unit;
        if (byte < 0x80 && unit != byte) table->ascii_ = false;
    }
    // The first byte of a character wins where two bytes give the same one; U+FFFD has no byte.
    table->bytes_.assign(256, kNone);
    for (int byte = 255; byte >= 0; --byte) {
        const char16_t unit = table->units_[byte];
        if (unit == kReplacementUnit) continue;
        unsigned short& block = table->blocks_[unit >> 8];
        if (block == 0) {
            block = static_cast<unsigned short>(table->bytes_.size() / 256);
            table->bytes_.resize(table->bytes_.size() + 256, kNone);
        }
        table->bytes_[block * 256u + (unit & 0xFFu)] = static_cast<unsigned short>(byte);
    }
    return table;
}

const CSingleByteTable* get_SingleByteTable(UINT codePage) {
    const std::string name = get_CodePageName(codePage);
    if (name.empty()) return nullptr;
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<CSingleByteTable>> tables;
    std::lock_guard lock(mutex);
    auto it = tables.find(name);
    if (it == tables.end()) it = tables.emplace(name, CSingleByteTable::build(name)).first;
    return it->second.get();
}

}  // namespace text
