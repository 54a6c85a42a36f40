// Splitting a command line into its arguments.
#include "platform/win/process.h"

namespace win {

// The first word follows simpler rules than the rest, as it is a path. In the others a quote
// switches grouping on and off and backslashes count only before a quote: "/opt/a b" x\\"c d"
// gives /opt/a b and x\c d.
std::vector<std::u16string> split_CommandLine(std::u16string_view line) {
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    std::vector<std::u16string> arguments;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && blank(line[i]))
        ++i;
    // An empty or blank line has no program either, so the result can be empty.
    if (i == n) return arguments;

    // The program: quotes group, backslashes are part of the path.
    std::u16string program;
    if (line[i] == u'"') {
        std::size_t close = line.find(u'"', i + 1);
        // Without a closing quote the program takes the rest of the line.
        if (close == std::u16string_view::npos) close = n;
        program = line.substr(i + 1, close - i - 1);
        // What follows the closing quote directly starts the next argument, even without a blank
        // between them.
        i = close < n ? close + 1 : n;
    } else {
        while (i < n && !blank(line[i]))
            program += line[i++];
    }
    arguments.push_back(std::move(program));

    for (;;) {
        while (i < n && blank(line[i]))
            ++i;
        if (i == n) break;
        std::u16string argument;
        bool quoted = false;
        while (i < n) {
            const char16_t c = line[i];
            if (c == u'\\') {
                // The whole run is counted first, since its meaning depends on what follows. Three
                // backslashes and a quote give one backslash and a literal quote; with two, the
                // quote is left for the next pass, where it groups.
                std::size_t count = 0;
                while (i < n && line[i] == u'\\')
                    ++count, ++i;
                if (i < n && line[i] == u'"') {
                    argument.append(count / 2, u'\\');
                    if (count % 2 == 1) {
                        argument += u'"';
                        ++i;
                    }
                } else {
                    argument.append(count, u'\\');
                }
            } else if (c == u'"') {
                // Two quotes inside a quoted part stand for one literal quote, and the part goes
                // on.
                if (quoted && i + 1 < n && line[i + 1] == u'"') {
                    argument += u'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else if (blank(c) && !quoted) {
                break;
            } else {
                argument += c;
                ++i;
            }
        }
        // Added even when empty, so "" keeps its place as an argument.
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::u16string quote_Argument(std::u16string_view argument) {
    if (!argument.empty() && argument.find_first_of(u" \t\"") == std::u16string_view::npos)
        return std::u16string(argument);
    std::u16string quoted = u"\"";
    std::size_t backslashes = 0;
    for (char16_t c : argument) {
        if (c == u'\\') {
            // Held back until the next character shows whether the run has to be doubled.
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped; elsewhere they stay as they are.
        quoted.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        quoted += c;
        backslashes = 0;
    }
    // Before the closing quote they are doubled too.
    quoted.append(2 * backslashes, u'\\');
    quoted += u'"';
    return quoted;
}

}  // namespace win
