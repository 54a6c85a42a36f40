// Outside tools for the plug-in tests: the shared runner, and the generator of data files.
#pragma once

#include <string>

#include "platform/testing/RunTool.h"

namespace plugintest {

using tavtest::has_Tool;
using tavtest::run_Tool;
using tavtest::ToolResult;

// The generator of data files (fixtures/tarvolin/make_gdf.py) run on a GEDCOM file of the shared test data.
bool make_DataFile(const std::string& gedcom, const std::string& target, int copies = 1);

}  // namespace plugintest
