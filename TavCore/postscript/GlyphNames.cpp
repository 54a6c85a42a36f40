/*
 * Maps character codes to PostScript glyph names taken from two text lists in a resource archive.
 * The first lookup builds both tables once, and they stay allocated for the life of the process.
 * One lock guards the two tables, because a lookup of an unnamed code stores an invented name and
 * so changes the map. If the archive cannot be opened, both tables start empty and every name
 * returned is an invented one.
 */
#include "TavCore/postscript/GlyphNames.h"

#include <charconv>
#include <fstream>
#include <mutex>
#include <sstream>

#include "TavCore/app/resources/CResourceZip.h"
#include "model/IResourceZip.h"
#include "model/IResourceZipFactory.h"
#include "platform/com/ComPtr.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"

namespace TavGraph {

void CGlyphNameTable::parse(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Lines are read up to 1024 characters.
        std::string_view line = text.substr(start, std::min<std::size_t>(end - start, 1023));
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const std::size_t semicolon = line.find(';');
        // Without a semicolon substr takes the whole line as the code; the test below drops such a
        // line.
        const std::string_view code = line.substr(0, semicolon);
        if (semicolon == std::string_view::npos || code.empty() || code.find(' ') != std::string_view::npos)
            continue;
        std::string_view rest = line.substr(semicolon + 1);
        const std::size_t nameEnd = rest.find_first_of(";\t\r\n ");
        const std::string_view name = rest.substr(0, nameEnd);
        if (name.empty()) continue;
        unsigned value = 0;
        // "0041;A" is read as 0x41 and "65;A" as decimal 65, so both spell the same code; "1234"
        // is taken as 0x1234, not as 1234.
        const int base = code.size() == 4 ? 16 : 10;
        const auto [ptr, ec] = std::from_chars(code.data(), code.data() + code.size(), value, base);
        // from_chars stops at the first foreign character: "00G1" would yield 0 with ptr at the G,
        // so requiring ptr at the end keeps such a line from naming code 0.
        if (ec != std::errc() || ptr != code.data() + code.size()) continue;
        // The list names some codes twice; the first name is the standard one.
        names_.emplace(value, std::string(name));
    }
}

std::string CGlyphNameTable::find(unsigned code) const {
    const auto it = names_.find(code);
    return it == names_.end() ? std::string() : it->second;
}

const std::string& CGlyphNameTable::name_Of(unsigned code) {
    auto it = names_.find(code);
    if (it != names_.end()) return it->second;
    char name[16];
    // 0x20AC without a name becomes "uni0x20ac". The Type 3 writer looks for this exact "uni0x"
    // prefix to respell the name, so the two must change together.
    std::snprintf(name, sizeof name, "uni0x%04x", code & 0xFFFF);
    // A std::map does not move its nodes, so the returned reference outlives later insertions.
    return names_.emplace(code, name).first->second;
}

namespace {

struct GlyphTables {
    CGlyphNameTable unicode;
    CGlyphNameTable ascii;
    std::mutex lock;
};

// What find_File yields is opened as an ordinary file. A null archive, no match or a file that
// cannot be opened gives an empty text, which parse turns into no entries.
std::string read_Entry(IResourceZip* archive, const char16_t* pattern) {
    const char16_t* found = nullptr;
    if (!archive || FAILED(archive->find_File(pattern, &found)) || !found) return {};
    std::ifstream in(text::to_Utf8(found), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

GlyphTables& tables() {
    static GlyphTables* made = [] {
        auto* t = new GlyphTables;
        com::ComPtr<IResourceZipFactory> factory;
        com::ComPtr<IResourceZip> archive;
        if (SUCCEEDED(create_ResourceZipFactory(reinterpret_cast<HMODULE>(-1), nullptr, &factory)) &&
            SUCCEEDED(factory->open_Archive(MAKEINTRESOURCEW(20002), nullptr, &archive))) {
            t->unicode.parse(read_Entry(archive.Get(), u"*glyph*.txt"));
            t->ascii.parse(read_Entry(archive.Get(), u"*ascii*.txt"));
        }
        return t;
    }();
    return *made;
}

}  // namespace

std::string get_GlyphName(char16_t code) {
    GlyphTables& t = tables();
    // The name is copied into the result before the guard is released.
    std::lock_guard guard(t.lock);
    return t.unicode.name_Of(code);
}

std::string get_AsciiGlyphName(unsigned char code) {
    GlyphTables& t = tables();
    std::lock_guard guard(t.lock);
    return t.ascii.name_Of(code);
}

}  // namespace TavGraph
