// Runs an outside tool for a test: an argument vector (no shell), its standard output and error kept.
#pragma once

#include <string>
#include <vector>

namespace plugintest {

struct ToolResult {
    // The exit status; -1 when the tool could not be started or did not exit.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs arguments[0], looked up along the search path.
ToolResult run_Tool(const std::vector<std::string>& arguments);
// Whether a program of the name is on the search path.
bool has_Tool(const std::string& name);
// The generator of data files (fixtures/tarvolin/make_gdf.py) run on a GEDCOM file of the shared test data.
bool make_DataFile(const std::string& gedcom, const std::string& target, int copies = 1);

}  // namespace plugintest
