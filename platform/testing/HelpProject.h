// A small compiled help file for tests, made by the help compiler (chmcmd) from pages written into a folder:
//
//     tavtest::TempFolder folder;
//     std::string chm = tavtest::compile_HelpProject(folder, "book", {{"index.html", "<html>...</html>"}},
//                                                    {{8801, "index.html"}});
//     // "" when chmcmd is missing or failed (the test's TAV_NEED_TOOLS("chmcmd") says which)
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/TempFolder.h"

namespace tavtest {

// (name inside the project, content); names may have folders ("img/a.png").
using HelpPages = std::vector<std::pair<std::string, std::string>>;
// (topic map id, page name).
using HelpAliases = std::vector<std::pair<std::uint32_t, std::string>>;

// Writes the pages, a project, a table of contents over the .html pages and an index into
// folder/<name>/, compiles them and answers the path of folder/<name>/<name>.chm; "" on failure.
std::string compile_HelpProject(const TempFolder& folder, const std::string& name, const HelpPages& pages,
                                const HelpAliases& aliases);

}  // namespace tavtest
