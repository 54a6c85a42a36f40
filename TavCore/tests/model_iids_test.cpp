// Every interface identity of the data model is declared once: two headers naming one IID would give two
// incompatible operation tables to callers that meet on that id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

TEST(ModelHeaders, DeclareEveryInterfaceIdOnce) {
    const std::filesystem::path folder = std::filesystem::path(TAV_SOURCE_DIR) / ".." / ".." / "model";
    // The one identity that two faces share: the field-description enumerator and the table configuration.
    const std::string shared = "5CC2DED0-BF5C-4A30-B8A2-3347ECBA3656";
    std::map<std::string, std::vector<std::string>> names;
    int headers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".h") continue;
        ++headers;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        std::string content = text.str();
        // TAV_INTERFACE(Name, Base, "GUID")
        for (std::size_t at = content.find("TAV_INTERFACE("); at != std::string::npos;
             at = content.find("TAV_INTERFACE(", at + 1)) {
            std::size_t start = at + 14, comma = content.find(',', start);
            std::size_t open = content.find('"', comma), close = content.find('"', open + 1);
            if (comma == std::string::npos || close == std::string::npos) break;
            // A macro that declares interfaces passes its own parameter, not an id.
            if (open > content.find(')', comma)) continue;
            names[content.substr(open + 1, close - open - 1)].push_back(content.substr(start, comma - start));
        }
    }
    EXPECT_GT(headers, 150);
    for (const auto& [iid, declared] : names) {
        if (iid == shared) continue;
        EXPECT_EQ(declared.size(), 1u)
            << iid << " is declared by " << declared.front() << " and " << declared.back();
    }
}
