/*
 * Builds the sources of a help project as text, writes them into a folder of the project's name
 * and runs chmcmd there. One pass over the pages fills both the project's file list and the table
 * of contents; the aliases follow as sections of their own.
 */
#include "platform/testing/HelpProject.h"

#include <sys/stat.h>

#include "platform/testing/RunTool.h"

namespace tavtest {

std::string compile_HelpProject(const TempFolder& folder, const std::string& name, const HelpPages& pages,
                                const HelpAliases& aliases) {
    const std::string dir = name + "/";
    // The first page is the default topic, so the order of the pages matters.
    std::string project =
        "[OPTIONS]\nCompiled file=" + name + ".chm\nContents file=" + name + ".hhc\nIndex file=" + name +
        ".hhk\nDefault topic=" + (pages.empty() ? std::string("index.html") : pages.front().first) +
        "\nTitle=" + name + "\nLanguage=0x407 German (Germany)\n\n[FILES]\n";
    std::string contents =
        "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><HEAD></HEAD><BODY>\n<UL>\n";
    for (const auto& [page, content] : pages) {
        folder.file(dir + page, content);
        project += page + "\n";
        // Other files, such as pictures, are compiled in but get no entry in the contents.
        if (page.ends_with(".html") || page.ends_with(".htm"))
            contents += "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + page +
                        "\"><param name=\"Local\" value=\"" + page + "\"></OBJECT>\n";
    }
    contents += "</UL>\n</BODY></HTML>\n";
    std::string alias = "\n[ALIAS]\n", map = "\n[MAP]\n";
    for (const auto& [id, page] : aliases) {
        // The alias {8801, "index.html"} becomes "IDH_8801=index.html" and "#define IDH_8801
        // 8801": the symbol only ties the two sections together.
        const std::string symbol = "IDH_" + std::to_string(id);
        alias += symbol + "=" + page + "\n";
        map += "#define " + symbol + " " + std::to_string(id) + "\n";
    }
    if (!aliases.empty()) project += alias + map;
    folder.file(dir + name + ".hhp", project);
    folder.file(dir + name + ".hhc", contents);
    // The index has the same entries as the contents.
    folder.file(dir + name + ".hhk", contents);
    // Runs inside the project's folder, because the project names its files relative to it.
    const ToolResult result = run_Tool({"chmcmd", name + ".hhp"}, folder.path(name));
    const std::string chm = folder.path(dir + name + ".chm");
    struct stat info {};
    // Success needs both an exit status of 0 and the compiled file itself.
    if (result.status != 0 || stat(chm.c_str(), &info) != 0) return {};
    return chm;
}

}  // namespace tavtest
