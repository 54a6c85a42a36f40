/*
 * Compares an output with the golden text at a path, or rewrites that golden text when
 * TAV_UPDATE_GOLDEN is set. The comparison looks first for a whole file and only then for the pair
 * of head and digest, so an update removes the form it did not write. Texts are cut into views of
 * lines, which point into the caller's bytes and must not outlive them. The same splitting serves
 * the digests, the difference shown on failure and the search for the first changed block.
 */
#include "platform/testing/GoldenText.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/testing/TempFolder.h"

namespace tavtest {
namespace {

// The cap holds for each call of show_Lines, so a difference can show 20 expected and 20 actual
// lines.
constexpr std::size_t kShownLines = 20;
constexpr std::size_t kContextLines = 3;

// The lines of the text, each with its line end.
std::vector<std::string_view> lines_Of(std::string_view text) {
    // "a\nb" gives "a\n" and "b". A line end closes its line and opens no empty one after it, and
    // an empty text has no lines. As the line end stays in the view, a missing last line end
    // counts as a difference.
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

// A line as a failure shows it: the line end dropped, a carriage return and other controls visible.
std::string shown(std::string_view line) {
    // Only the line feed goes: a line ending in "\r\n" shows as "...\\r", which tells apart texts
    // that differ only in their line ends. Bytes from 0x80 up pass unchanged, so UTF-8 stays
    // readable.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::string out;
    for (char c : line) {
        if (c == '\r')
            out += "\\r";
        else if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            out += "\\x" + std::string{"0123456789abcdef"[c >> 4 & 15], "0123456789abcdef"[c & 15]};
        else
            out += c;
    }
    return out;
}

void show_Lines(std::ostringstream& out, const char* mark, const std::vector<std::string_view>& lines,
                std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < from + kShownLines; ++i)
        out << mark << " " << i + 1 << ": " << shown(lines[i]) << "\n";
    if (to > from + kShownLines) out << mark << " ... " << to - from - kShownLines << " more lines\n";
}

std::uint64_t digest(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // The byte must be unsigned: a signed char from 0x80 up would be sign-extended and change the
    // upper bits of the hash. The multiplication wraps modulo 2^64, as the digest needs.
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The leading lines of the text that fit into kGoldenWhole bytes.
std::string_view head_Of(std::string_view text) {
    if (text.size() <= kGoldenWhole) return text;
    // The search starts at the last byte that still fits, so the head with its line end has at
    // most kGoldenWhole bytes. When the first line alone is longer, the head is empty and the
    // digests carry the whole comparison.
    const std::size_t end = text.rfind('\n', kGoldenWhole - 1);
    return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// The digest file's text: the size, the number of lines, and a digest for each block of lines.
std::string digests_Of(std::string_view text) {
    const std::vector<std::string_view> lines = lines_Of(text);
    std::ostringstream out;
    out << "size " << text.size() << "\nlines " << lines.size() << "\n";
    for (std::size_t first = 0; first < lines.size(); first += kGoldenBlock) {
        // 1200 lines give the blocks 1-500, 501-1000 and 1001-1200; the last one may be short.
        const std::size_t last = std::min(first + kGoldenBlock, lines.size());
        // The lines are neighbouring views into one text, so the block runs from the first line's
        // start to the last line's end without copying.
        const char* begin = lines[first].data();
        const std::string_view block(
            begin, static_cast<std::size_t>(lines[last - 1].data() - begin) + lines[last - 1].size());
        out << "block " << first + 1 << "-" << last << " " << golden_Digest(block) << "\n";
    }
    return out.str();
}

bool write_File(const std::string& path, std::string_view text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

::testing::AssertionResult update(std::string_view actual, const std::string& path) {
    std::error_code ignored;
    bool written;
    // The file left over from the other form has to go: a whole file still at the path would be
    // found first and hide the new head and digest. Removing a file that does not exist is no
    // error.
    if (actual.size() <= kGoldenWhole) {
        written = write_File(path, actual);
        std::filesystem::remove(path + ".head", ignored);
        std::filesystem::remove(path + ".digest", ignored);
    } else {
        written =
            write_File(path + ".head", head_Of(actual)) && write_File(path + ".digest", digests_Of(actual));
        std::filesystem::remove(path, ignored);
    }
    if (!written) return ::testing::AssertionFailure() << "cannot write the golden text " << path;
    std::printf("[  GOLDEN  ] wrote %s\n", path.c_str());
    return ::testing::AssertionSuccess();
}

}  // namespace

std::string golden_Digest(std::string_view bytes) {
    // 16 digits and the closing null; the zero padding keeps each digest equally long.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, digest(bytes));
    return hex;
}

std::string text_Difference(std::string_view expected, std::string_view actual) {
    const std::vector<std::string_view> want = lines_Of(expected), got = lines_Of(actual);
    std::size_t same = 0;
    // Counts the equal lines at the start, then those at the end. What lies between is shown as
    // one change, even when equal lines stand inside it.
    while (same < want.size() && same < got.size() && want[same] == got[same])
        ++same;
    std::size_t tail = 0;
    while (tail < want.size() - same && tail < got.size() - same &&
           want[want.size() - 1 - tail] == got[got.size() - 1 - tail])
        ++tail;
    std::ostringstream out;
    const std::size_t context = same > kContextLines ? same - kContextLines : 0;
    show_Lines(out, " ", want, context, same);
    show_Lines(out, "-", want, same, want.size() - tail);
    show_Lines(out, "+", got, same, got.size() - tail);
    return out.str();
}

::testing::AssertionResult matches_Golden_Text(std::string_view actual, const std::string& path) {
    // Any value of the variable counts, even an empty one. Nothing is compared then: the result
    // tells only whether the writing worked.
    if (std::getenv("TAV_UPDATE_GOLDEN")) return update(actual, path);
    if (std::filesystem::exists(path)) {
        const std::string expected = TempFolder::read_File(path);
        if (expected == actual) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the output differs from " << path << " (" << expected.size()
                                             << " bytes golden, " << actual.size() << " written):\n"
                                             << text_Difference(expected, actual);
    }
    if (!std::filesystem::exists(path + ".head"))
        return ::testing::AssertionFailure()
               << "no golden text " << path << " (TAV_UPDATE_GOLDEN=1 writes it from the output)";
    const std::string head = TempFolder::read_File(path + ".head");
    // For an output shorter than the head substr gives what there is, which then differs from the
    // head.
    const std::string_view start = actual.substr(0, head.size());
    if (start != head)
        return ::testing::AssertionFailure()
               << "the output's beginning differs from " << path << ".head:\n"
               << text_Difference(head,
                                  head_Of(actual).substr(0, std::max(head.size(), head_Of(actual).size())));
    // The digests cover the whole output, head included, and the size and line count are compared
    // with them.
    const std::string expected = TempFolder::read_File(path + ".digest");
    const std::string written = digests_Of(actual);
    if (expected == written) return ::testing::AssertionSuccess();
    // The golden side may have fewer than two lines, hence the checks on its size below;
    // digests_Of gives the written side at least its size and lines entries.
    const std::vector<std::string_view> want = lines_Of(expected), got = lines_Of(written);
    auto failure = ::testing::AssertionFailure();
    failure << "the output after its first " << lines_Of(head).size() << " lines differs from " << path
            << ".digest: golden " << shown(want.size() > 1 ? want[0] : "") << " in "
            << shown(want.size() > 1 ? want[1] : "") << ", written " << shown(got[0]) << " in "
            << shown(got[1]) << "\n";
    // The first block of lines that changed, and how the output reads there.
    std::size_t at = 2;
    // Entries 0 and 1 are the size and the line count, so the search begins at the first block.
    while (at < want.size() && at < got.size() && want[at] == got[at])
        ++at;
    if (at < got.size()) {
        // From "block 501-1000 <digest>" this takes "501-1000", the text between the 6 characters
        // of "block " and the next space. strtoul stops at the dash and gives 501, which is index
        // 500 in the lines.
        const std::string block(got[at].substr(6, got[at].find(' ', 6) - 6));
        const std::size_t first = std::strtoul(block.c_str(), nullptr, 10);
        const std::vector<std::string_view> lines = lines_Of(actual);
        std::ostringstream out;
        show_Lines(out, "+", lines, first - 1, std::min(first - 1 + kShownLines, lines.size()));
        failure << "the first block that changed is lines " << block << "; the output there:\n" << out.str();
    } else {
        // Reached when every block of the output matches and the golden text has more of them.
        failure << "the output ends after the golden text's last block\n";
    }
    return failure;
}

}  // namespace tavtest
