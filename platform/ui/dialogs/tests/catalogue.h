// A reader of the translation catalogues (messages/po): entries keyed by message number (msgctxt), German
// text (msgid), translation (msgstr), and whether the translator marked the text as the same in the language
// (a "# same as German" comment).
#pragma once

#include <fstream>
#include <map>
#include <string>

#include "platform/text/text.h"

namespace catalogue {

struct Entry {
    std::u16string german;
    std::u16string translation;
    bool same = false;
    bool fuzzy = false;
};

using Catalogue = std::map<unsigned, Entry>;

// The text of a quoted po line, its escapes resolved.
inline std::string unquote(const std::string& line) {
    const std::size_t open = line.find('"'), close = line.rfind('"');
    std::string out;
    if (open == std::string::npos || close <= open) return out;
    for (std::size_t i = open + 1; i < close; ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < close) {
            c = line[++i];
            c = c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
        out += c;
    }
    return out;
}

// Reads a .pot or .po file; an unreadable file gives an empty catalogue.
inline Catalogue read(const std::string& path) {
    Catalogue out;
    std::ifstream in(path);
    std::string context, id, str, *field = nullptr;
    bool same = false, fuzzy = false;
    auto flush = [&] {
        if (!context.empty())
            out[static_cast<unsigned>(std::stoul(context))] = {text::from_Utf8(id), text::from_Utf8(str),
                                                               same, fuzzy};
        context.clear(), id.clear(), str.clear(), field = nullptr;
        same = fuzzy = false;
    };
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            flush();
        } else if (line.starts_with("# same as German")) {
            same = true;
        } else if (line.starts_with("#,")) {
            fuzzy = fuzzy || line.find("fuzzy") != std::string::npos;
        } else if (line.starts_with("msgctxt ")) {
            field = &context, *field = unquote(line);
        } else if (line.starts_with("msgid ")) {
            field = &id, *field = unquote(line);
        } else if (line.starts_with("msgstr ")) {
            field = &str, *field = unquote(line);
        } else if (line.starts_with("\"") && field) {
            *field += unquote(line);
        }
    }
    flush();
    return out;
}

}  // namespace catalogue
