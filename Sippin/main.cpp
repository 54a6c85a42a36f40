// The picture server: renders a family file's first chart for another program, or answers the file's title
// and counts. It opens no window; a file that cannot be rendered gives a message on standard error, a
// non-zero status and no output file.
//   status 0 done, 1 the file could not be read or rendered, 2 a wrong command line, 3 the time limit passed
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "Sippin/ChartRender.h"
#include "Sippin/FileStats.h"
#include "Sippin/RunLimits.h"
#include "Sippin/SippinLog.h"
#include "Sippin/SippinOptions.h"
#include "appcontext/CAppContext.h"
#include "model/IFamilyTree.h"
#include "model/IGraphTree.h"
#include "platform/text/text.h"
#include "platform/win/module.h"
#include "platform/win/path.h"

namespace {

using namespace sippin;

constexpr int kExitFailed = 1, kExitUsage = 2;

int fail(const std::string& text) {
    std::fprintf(stderr, "Sippin: %s\n", text.c_str());
    return kExitFailed;
}

std::u16string full_Path(const std::string& path) {
    return win::get_FullPath(text::from_Utf8(path));
}

std::u16string text_Of(CAppContext& context, UINT id) {
    const char16_t* text = context.get_String(id);
    return text ? text : u"";
}

int run(const Options& options, CAppContext& context) {
    if (options.action == Action::columns) {
        std::fputs(format_Columns([&context](UINT id) { return text_Of(context, id); }).c_str(), stdout);
        return 0;
    }
    if (const std::string problem = check_InputFile(options.input, options.maxFileBytes); !problem.empty())
        return fail(options.input + ": " + problem);
    const OutputFormat format = output_Format(options).value_or(OutputFormat::png);
    const std::u16string output = options.action == Action::render ? full_Path(options.output) : u"";
    const CWatchdog watchdog(options.timeLimitSeconds,
                             output.empty() ? std::string() : text::to_Utf8(pending_Path(output, format)));
    limit_Memory(options.memoryLimitBytes);

    com::ComPtr<IFamilyTree> tree;
    if (FAILED(open_FamilyFile(context, full_Path(options.input), tree)))
        return fail(options.input + ": not a family file that can be read");
    if (options.action == Action::info) {
        std::fputs(format_Info(get_FileStats(tree.Get())).c_str(), stdout);
        return 0;
    }
    if (options.action == Action::tip) {
        const std::u16string tip =
            format_Tip(get_FileStats(tree.Get()), [&context](UINT id) { return text_Of(context, id); });
        std::fputs((text::to_Utf8(tip) + "\n").c_str(), stdout);
        return 0;
    }
    FilterPrefs prefs;
    if (!options.config.empty()) prefs.configPath = full_Path(options.config);
    com::ComPtr<IGraphTree> chart;
    HRESULT hr = choose_Root(tree.Get(), prefs);
    if (SUCCEEDED(hr)) hr = build_Chart(tree.Get(), prefs, chart);
    if (SUCCEEDED(hr)) hr = write_Chart(chart.Get(), format, output, options.size);
    if (FAILED(hr)) {
        get_SippinLogger()->error("The metafile could not be created or is invalid.");
        return fail(options.input + ": the chart could not be made");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ParseResult parsed = parse_Options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "Sippin: %s\n%s", parsed.error.c_str(), usage_Text());
        return kExitUsage;
    }
    if (parsed.options.action == Action::help) {
        std::fputs(usage_Text(), stdout);
        return 0;
    }
    // The context finds the core library beside this program; it goes after everything it made.
    CAppContext context;
    context.set_Module(win::this_Module());
    int status = kExitFailed;
    try {
        status = run(parsed.options, context);
    } catch (const std::bad_alloc&) {
        // The memory limit was reached: the file is too large to be drawn within it.
        status = fail(parsed.options.input + ": not enough memory to read or draw the file");
    }
    context.release_All();
    return status;
}
