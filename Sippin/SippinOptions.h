// The picture server's command line: what to render, where, at which size, and the limits of one run.
//
//   Sippin [--format emf|svg|png] [--size N] [--config FILE.gfg] [--time-limit S] [--max-file-size MB]
//          [--memory-limit MB] FILE OUTPUT
//   Sippin --info FILE        the title and counts of the family file, one "key=value" a line
//   Sippin --tip FILE         the tool tip text of the family file (translated)
//   Sippin --columns          the titles of a file manager's columns of --info's values (translated)
//
// Without --format the output's extension chooses the format; a file manager's thumbnailer passes an output
// name of its own, so it names the format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sippin {

enum class OutputFormat { emf, svg, png };
enum class Action { render, info, tip, columns, help };

struct Options {
    Action action = Action::render;
    std::optional<OutputFormat> format;
    std::string input;
    std::string output;
    std::string config;  // chart configuration file; empty: the chart's default configuration
    // The longer side of a PNG, or of an SVG drawing's shown size, in pixels (the chart's aspect is kept).
    int size = 512;
    int timeLimitSeconds = 30;
    std::uint64_t maxFileBytes = 64ull << 20;
    std::uint64_t memoryLimitBytes = 2048ull << 20;
};

// The largest picture side the server renders, whatever --size asks.
inline constexpr int kMaxSize = 8192;

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParseResult parse_Options(const std::vector<std::string>& arguments);
// The format the options ask for, or the one the output's extension names; nullopt when neither does.
std::optional<OutputFormat> output_Format(const Options& options);
// The usage text printed for --help and after a command-line error.
const char* usage_Text();

}  // namespace sippin
