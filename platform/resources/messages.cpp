// Message tables by language and the message formatter's inserts.
#include "platform/resources/messages.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/resources/registry.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

namespace res {

namespace {

constexpr WORD kEnglish = 0x0409;

// The low ten bits of a language id are the primary language, the rest the sublanguage: 0x0407 and
// 0x0807 both give 0x07.
WORD primary_Of(WORD language) {
    return language & 0x3FF;
}

// One insert "%n!fmt!" formatted with its printf-style conversion.
std::u16string format_Insert(std::u16string_view conversion, DWORD_PTR value) {
    std::u16string format = u"%" + std::u16string(conversion);
    char16_t kind = conversion.empty() ? u's' : conversion.back();
    switch (kind) {
        case u's':
        case u'S':
        case u'p':
            return text::format(format.c_str(), reinterpret_cast<const void*>(value));
        case u'c':
        case u'C':
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            // The value is pointer-sized, but only these size prefixes pass it on whole. Without
            // one it is cut to 32 bits, so 0x100000005 with "u" prints 5.
            bool wide = conversion.find(u"I64") != std::u16string_view::npos ||
                        conversion.find(u"ll") != std::u16string_view::npos ||
                        conversion.find(u'I') != std::u16string_view::npos;
            if (wide) return text::format(format.c_str(), static_cast<long long>(value));
            return text::format(format.c_str(), static_cast<unsigned>(value));
        }
        default:
            // An unknown conversion comes out as written: "%1!f!" gives "%f" and the value is
            // ignored.
            return format;
    }
}

// The text of `id` in one table; nullopt when the table has no such line.
std::optional<std::u16string> find_Message(const ResourceEntry& table, DWORD id) {
    std::string_view rest(reinterpret_cast<const char*>(table.begin),
                          static_cast<std::size_t>(table.end - table.begin));
    // With the byte order mark left on, the number of the first line would fail the digit check
    // and that message would not be found.
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string_view::npos || tab == 0) continue;
        std::uint64_t number = 0;
        // Ten digits are enough for the largest DWORD, 4294967295, and their sum fits 64 bits; a
        // longer number never matches. After a non-digit the sum is meaningless, but digits is
        // then false and stays so.
        bool digits = tab <= 10;
        for (char c : line.substr(0, tab)) {
            digits = digits && c >= '0' && c <= '9';
            number = number * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (digits && number == id) return text::from_Utf8(line.substr(tab + 1));
    }
    return std::nullopt;
}

// The module's tables: the one of the language, else one of its primary language; null when neither.
const ResourceEntry* table_For(const std::vector<const ResourceEntry*>& tables, WORD language) {
    // An exact match anywhere in the list beats a related one, hence two passes. With tables
    // 0x0407 and 0x0409, a request for 0x0807 takes 0x0407. Among several related tables the
    // lowest id wins, because tables_Of() keeps the sorted order of list_Names().
    for (const auto* table : tables)
        if (detail::key_Of(table->name).id == language) return table;
    for (const auto* table : tables)
        if (primary_Of(static_cast<WORD>(detail::key_Of(table->name).id)) == primary_Of(language))
            return table;
    return nullptr;
}

std::vector<const ResourceEntry*> tables_Of(HMODULE module) {
    std::vector<const ResourceEntry*> tables;
    std::vector<detail::Key> names;
    if (detail::list_Names(module, detail::key_Of(RT_MESSAGETABLE), names)) return tables;
    std::vector<const ResourceEntry*> entries;
    // A table named by a text has id 0 and is skipped, as its language is unknown. A
    // find_Entries() result of 0 means at least one entry, so front() is valid.
    for (const auto& name : names)
        if (name.id && !detail::find_Entries(module, detail::key_Of(RT_MESSAGETABLE), name, entries))
            tables.push_back(entries.front());
    return tables;
}

}  // namespace

// The length of inserts is not known here: the array must reach as far as the highest number in
// the message, so "%12" reads inserts[11].
std::u16string expand_Inserts(std::u16string_view message, const DWORD_PTR* inserts) {
    if (!inserts) return std::u16string(message);
    std::u16string out;
    for (std::size_t i = 0; i < message.size(); ++i) {
        char16_t c = message[i];
        if (c != u'%' || i + 1 >= message.size()) {
            out += c;
            continue;
        }
        char16_t next = message[++i];
        if (next == u'0') break;
        if (next >= u'1' && next <= u'9') {
            unsigned number = next - u'0';
            // At most two digits are taken: "%123" is insert 12 followed by the character 3.
            if (i + 1 < message.size() && message[i + 1] >= u'0' && message[i + 1] <= u'9') {
                number = number * 10 + (message[++i] - u'0');
            }
            std::u16string_view conversion = u"s";
            if (i + 1 < message.size() && message[i + 1] == u'!') {
                // In "%1!d!" i is 1 and close is 4, so the one character "d" is cut out and the
                // scan goes on behind the closing mark. Without a closing mark the insert is
                // formatted as text and the "!" is copied like any other character.
                std::size_t close = message.find(u'!', i + 2);
                if (close != std::u16string_view::npos) {
                    conversion = message.substr(i + 2, close - i - 2);
                    i = close;
                }
            }
            out += format_Insert(conversion, inserts[number - 1]);
            continue;
        }
        switch (next) {
            case u'n':
                out += u"\r\n";
                break;
            case u'r':
                out += u'\r';
                break;
            case u't':
                out += u'\t';
                break;
            default:
                out += next;
                break;  // %% %. %! and "% " stand for the character itself
        }
    }
    return out;
}

std::optional<std::u16string> FormatMessage(HMODULE module, DWORD id, WORD language,
                                            const DWORD_PTR* inserts) {
    const auto tables = tables_Of(module);
    const ResourceEntry* table = language ? table_For(tables, language) : nullptr;
    std::optional<std::u16string> message;
    // A table chosen for the language is final: when the id is missing there, neither the string
    // table nor the English table is tried.
    if (table) {
        message = find_Message(*table, id);
    } else {
        if (auto neutral = find_String(module, id)) message = std::u16string(*neutral);
        if (!message && !language)
            if (const ResourceEntry* english = table_For(tables, kEnglish))
                message = find_Message(*english, id);
    }
    if (!message) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return std::nullopt;
    }
    return expand_Inserts(*message, inserts);
}

}  // namespace res
