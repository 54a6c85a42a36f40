/*
 * Runs the Python generator on a named GEDCOM file of the shared test data; exit status 0 counts
 * as success.
 */
#include "plugins/tests/run_tool.h"

namespace plugintest {

bool make_DataFile(const std::string& gedcom, const std::string& target, int copies) {
    return run_Tool({"python3", TAV_TARVOLIN_FIXTURES "/make_gdf.py",
                     std::string(TAV_TESTDATA "/gedcom/") + gedcom, target, "--copies",
                     std::to_string(copies)})
               .status == 0;
}

}  // namespace plugintest
