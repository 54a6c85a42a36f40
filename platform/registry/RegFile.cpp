// Writing and reading the REGEDIT4 text of a hive.
#include "platform/registry/RegFile.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/registry/registry.h"
#include "platform/text/text.h"

namespace registry {

namespace {

// Turns a key tree into REGEDIT4 text and back. On the way out, append_Key walks the tree depth
// first and append_Value picks for each value the most readable form that still gives back the
// same type and bytes. On the way in, CHiveParser cuts the text into lines, joins wrapped hex
// lines, and lets each section line choose the key that the value lines after it fill. Writer and
// reader must change together, because a text the reader refuses makes the whole hive count as
// damaged.
constexpr std::string_view kHeader = "REGEDIT4";
// Hex lines are wrapped like regedit does, with ",\" and an indented continuation.
constexpr std::size_t kLineWidth = 77;

// Line breaks are not escaped, so the caller must keep them out: one inside a name or text would
// end the line when the file is read.
void append_Quoted(std::string& out, std::u16string_view text) {
    out.push_back('"');
    // Names and texts are mostly ASCII without quotes or backslashes: those are copied unit by unit.
    const bool plain =
        std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80 && c != u'\\' && c != u'"'; });
    if (plain) {
        const std::size_t at = out.size();
        out.resize(at + text.size());
        std::transform(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                       [](char16_t c) { return static_cast<char>(c); });
    } else {
        // Escaping byte by byte is correct in UTF-8, as the bytes of a multi-byte character are
        // all 0x80 or above and cannot equal a quote or backslash.
        for (char c : text::to_Utf8(text)) {
            if (c == '\\' || c == '"') out.push_back('\\');
            out.push_back(c);
        }
    }
    out.push_back('"');
}

// The lowest `digits` hex digits of the value, in lower case.
void append_Hex(std::string& out, unsigned long long value, int digits) {
    constexpr char kDigits[] = "0123456789abcdef";
    char text[16];
    // Fills the buffer from its end, lowest digit first, so value 5 with 8 digits gives 00000005.
    // At most 16 digits fit.
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[i] = kDigits[value & 0xF];
    out.append(text, static_cast<std::size_t>(digits));
}

// The text of a REG_SZ value when it can be written in quotes: one terminated string without line breaks
// or unpaired surrogates.
std::optional<std::u16string> quotable_Text(const CValue& value) {
    const auto& d = value.data;
    if (value.type != REG_SZ || d.size() < 2 || d.size() % 2 != 0) return std::nullopt;
    std::u16string s;
    // Joins little-endian byte pairs and stops before the last pair, which must be the terminator.
    // 41 00 00 00 gives "A", and 00 00 alone gives the empty text.
    for (std::size_t i = 0; i + 2 < d.size(); i += 2)
        s.push_back(static_cast<char16_t>(d[i] | (d[i + 1] << 8)));
    if (d[d.size() - 2] != 0 || d[d.size() - 1] != 0) return std::nullopt;
    // The length is given explicitly because the set itself starts with a null character. A null
    // inside the text would not survive in quotes, so such a value goes out as hex.
    if (s.find_first_of(std::u16string_view(u"\0\r\n", 3)) != std::u16string::npos) return std::nullopt;
    if (text::from_Utf8(text::to_Utf8(s)) != s) return std::nullopt;
    return s;
}

void append_Value(std::string& out, std::u16string_view name, const CValue& value) {
    std::size_t lineStart = out.size();
    if (name.empty())
        out.push_back('@');
    else
        append_Quoted(out, name);
    out.push_back('=');
    // The order is from the most readable form to the most general one. A REG_SZ without
    // terminator or a REG_DWORD that is not 4 bytes long falls through to hex with its type
    // number, which keeps the exact bytes.
    if (auto s = quotable_Text(value)) {
        append_Quoted(out, *s);
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        const auto& d = value.data;
        // The bytes are little-endian: 05 00 00 00 is written as dword:00000005. The top byte is
        // cast first so that its shift does not reach the sign bit of an int.
        DWORD v = d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<DWORD>(d[3]) << 24);
        out += "dword:";
        append_Hex(out, v, 8);
    } else {
        char buffer[32];
        if (value.type == REG_BINARY)
            out += "hex:";
        else {
            std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
            out += buffer;
        }
        for (std::size_t i = 0; i < value.data.size(); ++i) {
            if (i > 0) {
                out.push_back(',');
                // The 3 stands for the next byte's two digits and its comma. A continuation line
                // starts with 2 blanks and takes 25 bytes: after 24 the length is 74 and one more
                // fits, after 25 it is 77 and the line wraps.
                if (out.size() - lineStart + 3 > kLineWidth) {
                    out += "\\\n  ";
                    // Moves the start to the new line's indent, so its two blanks count towards
                    // the width.
                    lineStart = out.size() - 2;
                }
            }
            append_Hex(out, value.data[i], 2);
        }
    }
    out.push_back('\n');
}

void append_Key(std::string& out, const CKey& key, const std::string& path, bool isRoot) {
    // A root without values needs no section, because the reader always starts with an existing
    // root. Any other key gets one even when empty, or it would be lost on the next load.
    if (!isRoot || !key.values.empty()) {
        out += '[' + path + "]\n";
        for (const auto& [name, value] : key.values)
            append_Value(out, name, value);
        out.push_back('\n');
    }
    for (const auto& [name, child] : key.children)
        append_Key(out, *child, path + '\\' + text::to_Utf8(name), false);
}

// A cursor over one line of the file.
class CLineReader {
public:
    // Holds only a view, so the line's text must outlive the reader.
    explicit CLineReader(std::string_view line) : rest_(line) {}

    bool at_End() const { return rest_.empty(); }
    std::string_view rest() const { return rest_; }
    void skip_Blanks() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t'))
            rest_.remove_prefix(1);
    }
    // Leaves the cursor where it is when the prefix does not match, so the caller can try one form
    // after another.
    bool take(std::string_view prefix) {
        if (rest_.substr(0, prefix.size()) != prefix) return false;
        rest_.remove_prefix(prefix.size());
        return true;
    }
    // A quoted text with \\ and \" escapes; a backslash before any other character stands for itself.
    std::optional<std::u16string> take_Quoted() {
        if (!take("\"")) return std::nullopt;
        std::string s;
        for (std::size_t i = 0; i < rest_.size(); ++i) {
            char c = rest_[i];
            if (c == '"') {
                rest_.remove_prefix(i + 1);
                return text::from_Utf8(s);
            }
            // Skipping the escape together with its character keeps an escaped quote from ending
            // the text. The sequence C:\\a\b is read as C:\a\b.
            if (c == '\\' && i + 1 < rest_.size() && (rest_[i + 1] == '\\' || rest_[i + 1] == '"'))
                c = rest_[++i];
            s.push_back(c);
        }
        return std::nullopt;
    }

private:
    std::string_view rest_;
};

int hex_Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 1 to `maxDigits` hexadecimal digits.
std::optional<ULONGLONG> parse_Hex(std::string_view digits, std::size_t maxDigits) {
    // The digit limit also prevents overflow: callers pass 2 or 8, while the result has room for
    // 16.
    if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
    ULONGLONG v = 0;
    for (char c : digits) {
        int d = hex_Digit(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<ULONGLONG>(d);
    }
    return v;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// An empty list gives zero bytes, which is how a value without data is read back. An empty item is
// an error, so 01, with nothing after the comma is refused.
std::optional<std::vector<BYTE>> parse_HexBytes(std::string_view list) {
    std::vector<BYTE> bytes;
    list = trim(list);
    if (list.empty()) return bytes;
    while (true) {
        std::size_t comma = list.find(',');
        auto v = parse_Hex(trim(list.substr(0, comma)), 2);
        if (!v) return std::nullopt;
        bytes.push_back(static_cast<BYTE>(*v));
        if (comma == std::string_view::npos) return bytes;
        list.remove_prefix(comma + 1);
    }
}

// The reverse of quotable_Text: appends the terminator that the quoted form leaves out, so "A"
// becomes 41 00 00 00.
std::vector<BYTE> string_Bytes(std::u16string_view s) {
    std::vector<BYTE> bytes;
    bytes.reserve((s.size() + 1) * 2);
    for (char16_t c : s) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Reads one hive text in a single pass. The first bad line stops it with the keys read so far
// still in the root, so the caller must discard that tree on failure, as CHive::load does.
class CHiveParser {
public:
    CHiveParser(std::u16string_view hiveName, ULONGLONG time, CKey& root)
        : hiveName_(hiveName), time_(time), root_(root) {}

    bool parse(std::string_view text, std::string& error) {
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        // Decoding and encoding again must give the same bytes; otherwise the next save would
        // write something other than what was read.
        if (text::to_Utf8(text::from_Utf8(text)) != text) return failed(error, 0, "not UTF-8 text");
        std::vector<std::string_view> lines;
        while (!text.empty()) {
            std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines.push_back(line);
            if (end == std::string_view::npos) break;
            text.remove_prefix(end + 1);
        }
        if (lines.empty() || trim(lines[0]) != kHeader) return failed(error, 1, "no REGEDIT4 header");
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // Fixed before continuation lines are joined, so an error in wrapped hex data names
            // the line where the value starts.
            std::size_t number = i + 1;
            std::string line(trim(lines[i]));
            // Hex data continues on the next line after a trailing backslash.
            while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos &&
                   i + 1 < lines.size()) {
                line.pop_back();
                line += trim(lines[++i]);
            }
            if (line.empty() || line.front() == ';') continue;
            std::string reason;
            bool ok = line.front() == '[' ? parse_Section(line, reason) : parse_Value(line, reason);
            if (!ok) return failed(error, number, reason);
        }
        return true;
    }

private:
    static bool failed(std::string& error, std::size_t line, const std::string& reason) {
        error = line ? "line " + std::to_string(line) + ": " + reason : reason;
        return false;
    }

    bool parse_Section(std::string_view line, std::string& reason) {
        // Only the last character closes the section, so a key name may itself contain a bracket.
        if (line.back() != ']') return (reason = "unterminated key name", false);
        std::u16string path = text::from_Utf8(line.substr(1, line.size() - 2));
        std::u16string_view rest = path;
        std::size_t end = rest.find(u'\\');
        if (!text::equals_NoCase(rest.substr(0, end), hiveName_))
            return (reason = "key outside " + text::to_Utf8(hiveName_), false);
        CKey* key = &root_;
        // Each round takes one name after a backslash. The hive name alone has none, so the loop
        // does not run and the root becomes the current key; a trailing backslash gives an empty
        // name and is refused.
        while (end != std::u16string_view::npos) {
            rest.remove_prefix(end + 1);
            end = rest.find(u'\\');
            std::u16string_view name = rest.substr(0, end);
            if (name.empty() || name.size() > kMaxKeyName) return (reason = "bad key name", false);
            // Missing parents are created on the way and existing keys reused, so sections may
            // come in any order or repeat. The text stores no times, so new keys get the one
            // passed in.
            key = &key->make_Child(name, time_);
        }
        current_ = key;
        return true;
    }

    bool parse_Value(std::string_view line, std::string& reason) {
        if (!current_) return (reason = "value outside a key", false);
        CLineReader r(line);
        std::u16string name;
        if (!r.take("@")) {
            auto quoted = r.take_Quoted();
            if (!quoted) return (reason = "bad value name", false);
            name = std::move(*quoted);
        }
        r.skip_Blanks();
        if (!r.take("=")) return (reason = "'=' missing", false);
        r.skip_Blanks();
        CValue value;
        // Only looks at the quote, since take_Quoted needs to consume it itself.
        if (r.rest().substr(0, 1) == "\"") {
            auto s = r.take_Quoted();
            if (!s) return (reason = "unterminated string", false);
            r.skip_Blanks();
            if (!r.at_End()) return (reason = "text after the string", false);
            value.type = REG_SZ;
            value.data = string_Bytes(*s);
        } else if (r.take("dword:")) {
            auto v = parse_Hex(trim(r.rest()), 8);
            if (!v) return (reason = "bad dword", false);
            value.type = REG_DWORD;
            // Stores the number low byte first, the order in which append_Value reads it.
            for (int shift = 0; shift < 32; shift += 8)
                value.data.push_back(static_cast<BYTE>(*v >> shift));
        } else if (r.take("hex")) {
            value.type = REG_BINARY;
            if (r.take("(")) {
                std::string_view rest = r.rest();
                std::size_t close = rest.find(')');
                auto type =
                    close == std::string_view::npos ? std::nullopt : parse_Hex(rest.substr(0, close), 8);
                // Up to 8 digits are accepted, so the type always fits a DWORD. Plain hex: without
                // parentheses stays REG_BINARY.
                if (!type) return (reason = "bad value type", false);
                value.type = static_cast<DWORD>(*type);
                r = CLineReader(rest.substr(close + 1));
            }
            if (!r.take(":")) return (reason = "':' missing", false);
            auto bytes = parse_HexBytes(r.rest());
            if (!bytes) return (reason = "bad hex bytes", false);
            value.data = std::move(*bytes);
        } else {
            return (reason = "unknown value data", false);
        }
        // A name that occurs twice in a key, in whatever case, keeps its first spelling and takes
        // the last data.
        current_->values[name] = std::move(value);
        return true;
    }

    std::u16string_view hiveName_;
    ULONGLONG time_;
    CKey& root_;
    CKey* current_ = nullptr;
};

}  // namespace

// The hive name becomes the first part of each section, so parse_Hive must be given the same name,
// in any case, to accept the text.
std::string format_Hive(const CKey& root, std::u16string_view hiveName) {
    std::string out(kHeader);
    out += "\n\n";
    append_Key(out, root, text::to_Utf8(hiveName), true);
    return out;
}

bool parse_Hive(std::string_view text, std::u16string_view hiveName, ULONGLONG time, CKey& root,
                std::string& error) {
    return CHiveParser(hiveName, time, root).parse(text, error);
}

}  // namespace registry
