// Running outside tools for the archive tests, through the shared runner.
#include "streams/tests/archive_tools.h"

#include "platform/testing/RunTool.h"

namespace streams::test {

int run_Tool(const std::vector<std::string>& args, const std::string& outputFile, const std::string& cwd) {
    const tavtest::ToolResult result = tavtest::run_Tool(args, cwd);
    if (!outputFile.empty()) write_File(outputFile, result.out);
    return result.status;
}

}  // namespace streams::test
