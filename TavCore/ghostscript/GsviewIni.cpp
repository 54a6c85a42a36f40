/*
 * Finds the viewer's settings file, reads three values from it and turns them into Ghostscript
 * arguments. read_GsviewSettings drives the first part: find_GsviewIni gives the path, and
 * parse_GsviewIni goes through the content line by line. split_GsOptions and base_GsArguments then
 * work on the values alone and touch no file.
 */
#include "TavCore/ghostscript/GsviewIni.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text/text.h"

namespace TavGraph {

namespace {

bool starts_NoCase(std::string_view line, std::string_view key) {
    if (line.size() < key.size()) return false;
    // The casts matter because std::tolower is undefined for negative values, which a plain char
    // above 127 can have.
    for (std::size_t i = 0; i < key.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(key[i])))
            return false;
    return true;
}

std::u16string value_Of(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    std::string_view value = line.substr(equals + 1);
    const std::size_t start = value.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    value = value.substr(start);
    // The carriage return of a CRLF file goes here, while blanks at the end stay. The value starts
    // with a character that is no line end, so the search always finds one.
    const std::size_t end = value.find_last_not_of("\r\n");
    return text::widen(std::string(value.substr(0, end + 1)));
}

}  // namespace

GsviewSettings parse_GsviewIni(std::string_view text) {
    GsviewSettings settings;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, std::min<std::size_t>(end - start, 1023));
        // The next line starts after the real line end, so what lies beyond the length limit is
        // skipped and not taken for a new line.
        start = end + 1;
        // The longer keys first: "GhostscriptDLL" is no prefix of the others, but keep the test exact.
        if (starts_NoCase(line, "GhostscriptDLL"))
            settings.library = value_Of(line);
        else if (starts_NoCase(line, "GhostscriptInclude"))
            settings.include = value_Of(line);
        else if (starts_NoCase(line, "GhostscriptOther"))
            settings.other = value_Of(line);
    }
    return settings;
}

std::vector<std::u16string> split_GsOptions(std::u16string_view other) {
    std::vector<std::u16string> pieces;
    std::size_t begin = 0;
    // Starting at 1 keeps the first option's own dash from cutting. In "-dA -dB" the dash at 4
    // yields "-dA" without the blank at 3, and the last pass, at the size, yields "-dB".
    for (std::size_t i = 1; i <= other.size(); ++i) {
        if (i < other.size() && other[i] != u'-') continue;
        // The character before a cut (the blank between options) goes.
        const std::size_t end = i < other.size() ? i - 1 : i;
        if (end > begin) pieces.emplace_back(other.substr(begin, end - begin));
        begin = i;
    }
    return pieces;
}

std::vector<std::u16string> base_GsArguments(const GsviewSettings& settings) {
    std::vector<std::u16string> arguments;
    // The include path stays one argument even if it lists several folders; run_GsCommandLine
    // makes one for each folder.
    if (!settings.include.empty()) arguments.push_back(u"-I" + settings.include);
    for (std::u16string& piece : split_GsOptions(settings.other))
        arguments.push_back(std::move(piece));
    arguments.push_back(u"-dNOPAUSE");
    return arguments;
}

std::u16string find_GsviewIni() {
    namespace fs = std::filesystem;
    std::vector<fs::path> folders;
    if (const char* home = std::getenv("HOME"); home && *home) folders.emplace_back(home);
    if (const char* path = std::getenv("PATH")) {
        std::string_view list(path);
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            const std::string_view folder = list.substr(0, colon);
            // An empty entry would be the current folder: never searched.
            if (!folder.empty()) folders.emplace_back(std::string(folder));
            if (colon == std::string_view::npos) break;
            list.remove_prefix(colon + 1);
        }
    }
    for (const fs::path& folder : folders) {
        // With an error code the test does not throw for a folder that cannot be read; the search
        // just goes on.
        std::error_code error;
        const fs::path candidate = folder / "gsview32.ini";
        if (fs::is_regular_file(candidate, error)) return text::widen(candidate.string());
    }
    return {};
}

bool read_GsviewSettings(GsviewSettings& settings, std::u16string* iniPath) {
    settings = {};
    const std::u16string path = find_GsviewIni();
    // The path is handed out before the file is opened, so the caller knows it even when opening
    // fails.
    if (iniPath) *iniPath = path;
    if (path.empty()) return false;
    std::ifstream in(text::to_Utf8(path), std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    settings = parse_GsviewIni(content.str());
    return true;
}

}  // namespace TavGraph
