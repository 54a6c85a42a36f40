// Texts around the dialogs; no dialog here, so they are tested without a display.
#include "general/DialogTexts.h"

#include "platform/win/path.h"

namespace general {

// "Text (*.txt)|*.txt|All (*.*)|*.*|" as pairs; the list ends at the first empty segment.
std::vector<std::pair<std::u16string, std::u16string>> parse_Filter(std::u16string_view filter) {
    std::vector<std::u16string> segments;
    std::size_t start = 0;
    while (start < filter.size()) {
        std::size_t bar = filter.find(u'|', start);
        if (bar == std::u16string_view::npos) bar = filter.size();
        if (bar == start) break;
        segments.emplace_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    for (std::size_t i = 0; i + 1 < segments.size(); i += 2)
        filters.emplace_back(segments[i], segments[i + 1]);
    return filters;
}

// The text behind the last dot, or empty.
std::u16string extension_Of(std::u16string_view text) {
    std::size_t dot = text.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(dot + 1));
}

// The dialog adds the default extension to a name typed without one.
std::u16string with_DefaultExtension(std::u16string path, std::u16string_view extension) {
    if (extension.empty() || extension.find_first_of(u"*?;") != std::u16string_view::npos) return path;
    std::size_t separator = path.find_last_of(u"\\/");
    std::u16string_view name = separator == std::u16string::npos
                                   ? std::u16string_view(path)
                                   : std::u16string_view(path).substr(separator + 1);
    if (name.find(u'.') == std::u16string_view::npos) {
        path += u'.';
        path += extension;
    }
    return path;
}

std::u16string normalized(std::u16string_view path) {
    std::u16string out;
    std::size_t start = 0;
    bool afterSeparator = false;
    // A UNC start keeps both of its backslashes; folding starts behind them.
    if (path.size() > 2 && win::is_Separator(path[0]) && win::is_Separator(path[1])) {
        out = u"\\\\";
        start = 2;
        afterSeparator = true;
    }
    for (std::size_t i = start; i < path.size(); ++i) {
        if (win::is_Separator(path[i])) {
            if (!afterSeparator) out += u'\\';
            afterSeparator = true;
        } else {
            out += path[i];
            afterSeparator = false;
        }
    }
    return out;
}

std::u16string initial_Folder(std::u16string_view folder) {
    std::u16string initial = normalized(folder);
    // A trailing separator goes, unless it ends a drive (C:\ stays).
    if (initial.size() > 1 && initial.back() == u'\\' && initial[initial.size() - 2] != u':')
        initial.pop_back();
    return initial;
}

std::u16string folder_Result(std::u16string_view folder) {
    return normalized(std::u16string(folder) + u"/");
}

}  // namespace general
