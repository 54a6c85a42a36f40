/*
 * Turns a list of keys and values into the text of a desktop entry file and back, and joins a
 * program and its arguments into one command value and splits them again. Writing escapes each
 * value and puts the text into a temporary file that then takes the target's place. Reading trims
 * each value before it takes the escapes off, so blanks that were escaped survive. The command
 * value has quoting of its own, separate from the file's escapes, which come on top when it is
 * written as the value of a key.
 */
#include "platform/win/desktopentry.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text/text.h"
#include "platform/win/path.h"

namespace win {

namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";

// A line break in a value would end its line in the file, so it has to be escaped; the backslash
// is doubled so that reading can tell it from the start of an escape.
std::string escape_Value(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    // Leading and trailing blanks would be taken for padding.
    if (!out.empty() && out.back() == ' ') out.replace(out.size() - 1, 1, "\\s");
    if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
    return out;
}

std::string unescape_Value(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            // An unknown escape keeps its backslash, so \; comes through unchanged.
            default:
                out += '\\';
                out += value[i];
        }
    }
    return out;
}

// The carriage return counts as a blank, so files with CR LF line ends read the same.
std::string trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::string double_Percent(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

// Undoes double_Percent pair by pair: 100%% becomes 100%. A percent sign standing alone is kept.
std::string single_Percent(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
    }
    return out;
}

}  // namespace

// The pointer leads into the vector of keys, so it must not be used after a set() that adds a key,
// which may move them.
const std::string* DesktopEntry::find(std::string_view key) const {
    for (const auto& [name, value] : keys)
        if (name == key) return &value;
    return nullptr;
}

void DesktopEntry::set(std::string_view key, std::string value) {
    for (auto& [name, old] : keys)
        if (name == key) {
            old = std::move(value);
            return;
        }
    keys.emplace_back(std::string(key), std::move(value));
}

bool write_DesktopEntry(const std::u16string& path, const DesktopEntry& entry) {
    const std::filesystem::path target(to_NativePath(path));
    if (target.empty()) return false;
    // The temporary file lies in the target's folder and so on the same file system, which a
    // rename needs.
    std::filesystem::path temporary = target;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << kGroup << '\n';
        for (const auto& [name, value] : entry.keys)
            out << name << '=' << escape_Value(value) << '\n';
        // Closed before the check, because buffered output may fail only when it is flushed here.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // On POSIX a rename replaces an existing file in one step, so a reader finds either the old
    // entry or the new one, never half of it.
    std::filesystem::rename(temporary, target, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

std::optional<DesktopEntry> read_DesktopEntry(const std::u16string& path) {
    std::ifstream in(std::filesystem::path(to_NativePath(path)), std::ios::binary);
    if (!in) return std::nullopt;
    DesktopEntry entry;
    // inGroup follows the latest header line, while found remembers whether the wanted group came
    // at all; a group without keys still gives an entry.
    bool inGroup = false, found = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = trim(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[') {
            inGroup = text == kGroup;
            found = found || inGroup;
            continue;
        }
        // The first equals sign parts key and value, so the value may hold more of them.
        const std::size_t equals = text.find('=');
        if (!inGroup || equals == std::string::npos) continue;
        const std::string key = trim(std::string_view(text).substr(0, equals));
        // Of a key given twice the first value stays. Trimming has to come before the escapes are
        // taken off, or an escaped blank at the end would be lost.
        if (!entry.find(key)) entry.set(key, unescape_Value(trim(std::string_view(text).substr(equals + 1))));
    }
    if (!found) return std::nullopt;
    return entry;
}

// The program /opt/a$b 5% with the argument -x gives "/opt/a\$b 5%%" -x. Only the program is
// quoted; the arguments must already be quoted as they need it.
std::string make_ExecLine(std::string_view program, std::string_view arguments) {
    std::string line = "\"";
    for (char c : double_Percent(program)) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') line += '\\';
        line += c;
    }
    line += '"';
    if (!arguments.empty()) line += " " + double_Percent(arguments);
    return line;
}

std::pair<std::string, std::string> split_ExecLine(std::string_view exec) {
    std::string program;
    std::size_t i = 0;
    if (!exec.empty() && exec.front() == '"') {
        for (i = 1; i < exec.size() && exec[i] != '"'; ++i) {
            // A backslash is dropped and the character after it taken as it is, so an escaped
            // quote does not end the program.
            if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
            program += exec[i];
        }
        // Past the closing quote, so that i stands on the blank before the arguments. With no
        // closing quote it ends up beyond the text, and the arguments stay empty.
        ++i;
    } else {
        i = exec.find(' ');
        if (i == std::string_view::npos) i = exec.size();
        program = std::string(exec.substr(0, i));
    }
    // Exactly one blank is skipped, the one make_ExecLine puts in; further blanks belong to the
    // arguments.
    std::string arguments = i < exec.size() ? std::string(exec.substr(i + 1)) : std::string();
    return {single_Percent(program), single_Percent(arguments)};
}

}  // namespace win
