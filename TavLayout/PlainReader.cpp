/*
 * Turns Graphviz's plain text into a CPlainLayout. Each line is cut into words, the first word
 * picks the kind of line, and words at fixed positions after it are read as names and numbers. The
 * first line that is not blank has to be the graph line, and S_OK comes only from a stop line, so
 * text cut short is refused. After E_FAIL the layout may still hold what was read before the bad
 * line.
 */
#include "TavLayout/PlainReader.h"

#include <cmath>
#include <cstdlib>

namespace TavLayout {

namespace {

// The words of one line; a quoted word may hold blanks and backslash escapes.
bool split_Words(std::string_view line, std::vector<std::string>& words) {
    words.clear();
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        if (at >= line.size()) break;
        std::string word;
        if (line[at] == '"') {
            ++at;
            bool closed = false;
            while (at < line.size()) {
                const char c = line[at++];
                // The backslash is dropped and the next character taken as it is, so an escaped
                // quote does not end the word. A backslash that ends the line is kept, but the
                // word is then unclosed and the line fails.
                if (c == '\\' && at < line.size()) {
                    word.push_back(line[at++]);
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word.push_back(c);
                }
            }
            if (!closed) return false;
        } else {
            while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
                word.push_back(line[at++]);
        }
        // An empty quoted word is pushed too, so the words after it keep their positions.
        words.push_back(std::move(word));
    }
    return true;
}

bool number(const std::string& word, double& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // A number has to use up the whole word: "1x" stops strtod early. strtod itself accepts "nan"
    // and "inf", hence the finite check.
    return end == word.c_str() + word.size() && std::isfinite(value);
}

}  // namespace

HRESULT read_Plain(std::string_view text, CPlainLayout& layout) {
    layout = CPlainLayout{};
    std::vector<std::string> words;
    bool started = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!split_Words(line, words)) return E_FAIL;
        if (words.empty()) continue;
        const std::string& kind = words[0];
        if (!started) {
            if (kind != "graph" || words.size() < 4 || !number(words[1], layout.scale) ||
                !number(words[2], layout.width) || !number(words[3], layout.height) || layout.width < 0 ||
                layout.height < 0)
                return E_FAIL;
            // From here on a second graph line matches no branch and is skipped.
            started = true;
        } else if (kind == "node") {
            CPlainNode node;
            if (words.size() < 6 || !number(words[2], node.centre.x) || !number(words[3], node.centre.y) ||
                !number(words[4], node.width) || !number(words[5], node.height) || node.width < 0 ||
                node.height < 0)
                return E_FAIL;
            node.name = words[1];
            layout.nodes.push_back(std::move(node));
        } else if (kind == "edge") {
            double count = 0;
            // Four words are required first, so that words.size() - 4 below cannot wrap. An edge
            // line of 14 words allows (14 - 4) / 2 = 5 points.
            if (words.size() < 4 || !number(words[3], count) || count < 0 || count != std::floor(count))
                return E_FAIL;
            // Every point is two words: the count cannot pass what the line holds.
            if (count > static_cast<double>((words.size() - 4) / 2)) return E_FAIL;
            CPlainEdge edge{words[1], words[2], {}};
            const auto points = static_cast<std::size_t>(count);
            edge.points.resize(points);
            for (std::size_t i = 0; i < points; ++i)
                if (!number(words[4 + 2 * i], edge.points[i].x) ||
                    !number(words[5 + 2 * i], edge.points[i].y))
                    return E_FAIL;
            layout.edges.push_back(std::move(edge));
        } else if (kind == "stop") {
            return S_OK;
        }
    }
    return E_FAIL;
}

}  // namespace TavLayout
