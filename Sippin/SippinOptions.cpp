/*
 * Turns the command line into Options, or into an error text for the user. parse_Options goes
 * through the arguments once, collecting file names apart from switches, and checks the number of
 * files only at the end, when the action is known. Numbers pass through parse_Number with their
 * limits, and format names through format_Named, which also serves output_Format for the output's
 * extension.
 */
#include "Sippin/SippinOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace sippin {

namespace {

bool parse_Number(const std::string& text, std::uint64_t min, std::uint64_t max, std::uint64_t& value) {
    std::uint64_t parsed = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts neither blanks nor a plus sign, and for an unsigned type no minus either.
    // The whole text must be used up, so "12px" and an empty text fail; value is then left
    // untouched.
    const auto [stop, error] = std::from_chars(text.data(), end, parsed);
    if (error != std::errc() || stop != end || parsed < min || parsed > max) return false;
    value = parsed;
    return true;
}

// Takes a copy because the name is turned to lower case in place: "PNG" and "png" are the same.
std::optional<OutputFormat> format_Named(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "emf") return OutputFormat::emf;
    if (name == "svg") return OutputFormat::svg;
    if (name == "png") return OutputFormat::png;
    return std::nullopt;
}

}  // namespace

const char* usage_Text() {
    return "usage: Sippin [--format emf|svg|png] [--size N] [--config FILE.gfg] [--time-limit SECONDS]\n"
           "              [--max-file-size MB] [--memory-limit MB] FILE OUTPUT\n"
           "       Sippin --info FILE\n"
           "       Sippin --tip FILE\n"
           "       Sippin --columns\n"
           "Renders the first chart of a family file's root person as an enhanced metafile, SVG or PNG.\n";
}

ParseResult parse_Options(const std::vector<std::string>& arguments) {
    ParseResult result;
    Options& options = result.options;
    std::vector<std::string> files;
    auto fail = [&result](std::string text) {
        result.error = std::move(text);
        return result;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A single "-" is too short for a switch and counts as a file name.
        if (argument.size() < 2 || argument[0] != '-' || argument == "--") {
            if (argument == "--") {
                // Everything after "--" is a file, so names that begin with a dash can be given
                // too.
                files.insert(files.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             arguments.end());
                break;
            }
            files.push_back(argument);
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            options.action = Action::help;
            // Returns at once, so help needs no files and later arguments are not checked.
            return result;
        }
        if (argument == "--info") {
            // If several of these action switches are given, the last one decides.
            options.action = Action::info;
            continue;
        }
        if (argument == "--tip") {
            options.action = Action::tip;
            continue;
        }
        if (argument == "--columns") {
            options.action = Action::columns;
            continue;
        }
        // The remaining switches take a value, as "--name value" or "--name=value".
        std::string name = argument, value;
        // Split at the first equals sign only: "--config=a=b.gfg" gives the value "a=b.gfg".
        // Otherwise the next argument is taken as the value, even if it begins with a dash, and
        // the loop skips it.
        if (const auto equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return fail(argument + " needs a value");
        }
        std::uint64_t number = 0;
        if (name == "--format") {
            options.format = format_Named(value);
            if (!options.format) return fail("unknown format: " + value);
        } else if (name == "--size" || name == "-s") {
            if (!parse_Number(value, 1, kMaxSize, number))
                return fail("the size must lie between 1 and " + std::to_string(kMaxSize) + ": " + value);
            options.size = static_cast<int>(number);
        } else if (name == "--config") {
            options.config = value;
        } else if (name == "--time-limit") {
            if (!parse_Number(value, 1, 3600, number))
                return fail("the time limit must lie between 1 and 3600 s");
            options.timeLimitSeconds = static_cast<int>(number);
        } else if (name == "--max-file-size") {
            if (!parse_Number(value, 1, 4096, number))
                return fail("the file size limit must lie between 1 and 4096 MB");
            // Megabytes become bytes by a shift of 20 bits; the upper limit of 4096 gives 2 to the
            // power of 32, which the 64-bit number holds.
            options.maxFileBytes = number << 20;
        } else if (name == "--memory-limit") {
            if (!parse_Number(value, 64, 65536, number))
                return fail("the memory limit must lie between 64 and 65536 MB");
            options.memoryLimitBytes = number << 20;
        } else {
            return fail("unknown option: " + name);
        }
    }
    // Rendering needs input and output, --columns nothing, and --info and --tip one file.
    const std::size_t wanted = options.action == Action::render    ? 2
                               : options.action == Action::columns ? 0
                                                                   : 1;
    if (files.size() != wanted)
        return fail(wanted == 2   ? "a family file and an output file are needed"
                    : wanted == 1 ? "one family file is needed"
                                  : "--columns takes no file");
    if (wanted == 0) return result;
    options.input = files[0];
    if (wanted == 2) {
        options.output = files[1];
        // Settles the format question here, so that an unknown extension is reported before any
        // file is read.
        if (!output_Format(options)) return fail("the output's format is not known: give --format");
    }
    return result;
}

std::optional<OutputFormat> output_Format(const Options& options) {
    // An explicit --format wins over the extension.
    if (options.format) return options.format;
    const auto dot = options.output.rfind('.');
    const auto slash = options.output.rfind('/');
    // A dot before the last slash belongs to a folder: "out.png/chart" has no extension, while
    // "out.d/chart.svg" gives svg.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    return format_Named(options.output.substr(dot + 1));
}

}  // namespace sippin
