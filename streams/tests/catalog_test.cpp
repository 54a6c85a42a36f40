// The encoding catalogue read from a gconv configuration of the test's own, and the registry's table of names
// built from it: the configuration is read in one pass over its bytes, and the registry finds the
// catalogue's names through the hashes the catalogue gave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "streams/CodePages.h"
#include "streams/IconvCatalog.h"

namespace streams::test {
namespace {

using Names = std::vector<std::string>;

// The names of each encoding, its own name first, by its own name.
std::map<std::string, Names> groups_Of(const IconvCatalog& catalog) {
    std::vector<Names> groups(catalog.get_GroupCount());
    for (const IconvName& name : catalog.get_Names())
        groups[name.group].emplace_back(name.name);
    std::map<std::string, Names> byName;
    for (auto& group : groups)
        if (!group.empty()) byName[group.front()] = group;
    return byName;
}

// Modules, aliases, comments, blanks and the kinds of line the reader passes over, in the main file and in
// gconv-modules.d, whose .conf files are read in the order of their names.
void write_Configuration(const tavtest::TempFolder& folder) {
    folder.file("gconv-modules",
                "# A test's iconv configuration\n"
                "alias\tlatin-x//\t\tFOO-1//\n"
                "alias\tLATIN-Y\t\t\tfoo-1\t# a comment after the words\n"
                "alias\tChain-A//\t\tCHAIN-B//\n"
                "alias\tCHAIN-B//\t\tFOO-1//\n"
                "alias\tFIRST//\t\t\tFOO-1//\n"
                "alias\tFIRST//\t\t\tBAR-2//\n"
                "alias\tTO-MISSING//\t\tMISSING//\n"
                "alias\tTO-UTF8//\t\tutf8//\n"
                "alias\tx!y//\t\t\tFOO-1//\n"
                "alias\tabcdefghijklmnopqrstuvwxyz//\tbar-2\n"
                "alias\tLONELY//\n"
                "alias\tHALF#//\t\t\tFOO-1//\n"
                "module\tFOO-1//\t\t\tINTERNAL\t\tFOOMOD\t\t1\n"
                "module\tINTERNAL\t\tFOO-1//\t\t\tFOOMOD\t\t1\n"
                "module\tINTERNAL\t\tbar-2//\t\t\tBARMOD\n"
                "module\tMISSING//\t\tINTERNAL\t\tNOSUCH\t\t1\n"
                "module\tSHORT//\t\t\tINTERNAL\n"
                "module\tEIGHTCHR//\t\tINTERNAL\t\tFOOMOD\t\t2\n"
                "module\tUTF-8//\t\t\tINTERNAL\t\tFOOMOD\t\t1\n"
                "module\tSUBMOD//\t\tINTERNAL\t\tsub/SUBMOD\t1\n"
                "module\tABSMOD//\t\tINTERNAL\t\t" +
                    folder.path("ABSMOD") +
                    "\t1\n"
                    "#module\tCOMMENTED//\t\tINTERNAL\t\tFOOMOD\t\t1\n"
                    "\tmodule\tINDENTED//\tINTERNAL\tFOOMOD\t1\n"
                    "modules\tPLURAL//\t\tINTERNAL\t\tFOOMOD\t\t1\n"
                    "alias\tCRLF//\tFOO-1//\r\n");
    folder.file("gconv-modules.d/a.conf", "alias\tFIRST-IN-A//\tFROM-B//\n");
    // No line end after the last line.
    folder.file("gconv-modules.d/b.conf", "module\tFROM-B//\tINTERNAL\tBARMOD\t1\nalias\tLAST//\tEIGHTCHR//");
    folder.file("gconv-modules.d/.conf", "module\tHIDDEN//\tINTERNAL\tFOOMOD\t1\n");
    folder.file("gconv-modules.d/c.conf.bak", "module\tBACKUP//\tINTERNAL\tFOOMOD\t1\n");
    for (const char* module : {"FOOMOD.so", "BARMOD.so", "sub/SUBMOD.so", "ABSMOD.so"})
        folder.file(module, "");
}

TEST(StreamsIconvCatalog, ReadsTheModulesAndAliasesOfAConfiguration) {
    tavtest::TempFolder folder("tav-gconv");
    write_Configuration(folder);
    const IconvCatalog catalog = build_IconvCatalog({folder.path()});
    auto groups = groups_Of(catalog);

    // Names in capitals without their slashes; an alias of an alias joins the group at its end; the first
    // alias line of a name counts.
    EXPECT_EQ(groups["FOO-1"],
              (Names{"FOO-1", "LATIN-X", "LATIN-Y", "CHAIN-A", "CHAIN-B", "FIRST", "X!Y", "CRLF"}));
    EXPECT_EQ(groups["BAR-2"], (Names{"BAR-2", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}));
    // Across files: an alias read before its module's file.
    EXPECT_EQ(groups["EIGHTCHR"], (Names{"EIGHTCHR", "LAST"}));
    EXPECT_EQ(groups["FROM-B"], (Names{"FROM-B", "FIRST-IN-A"}));
    // Modules in a sub-folder, at an absolute path, on an indented line.
    EXPECT_EQ(groups["SUBMOD"], Names{"SUBMOD"});
    EXPECT_EQ(groups["ABSMOD"], Names{"ABSMOD"});
    EXPECT_EQ(groups["INDENTED"], Names{"INDENTED"});
    // A module line of a built-in encoding adds no group; an alias of one of its names joins it.
    ASSERT_TRUE(groups.count("UTF-8"));
    EXPECT_EQ(groups["UTF-8"].back(), "TO-UTF8");

    std::set<std::string> all;
    for (const IconvName& name : catalog.get_Names()) {
        EXPECT_TRUE(all.insert(std::string(name.name)).second) << name.name << " twice";
        EXPECT_EQ(name.hash, name_Hash(name.name)) << name.name;
    }
    // A missing module file, a line too short, a comment, a word cut by '#', other files of
    // gconv-modules.d and a word that only begins like a kind of line.
    for (const char* absent : {"MISSING", "TO-MISSING", "NOSUCH", "SHORT", "LONELY", "HALF", "COMMENTED",
                               "PLURAL", "HIDDEN", "BACKUP"})
        EXPECT_FALSE(all.count(absent)) << absent;

    for (const char* known :
         {"latin-x", "Latin-Y", "foo-1", "x!y", "abcdefghijklmnopqrstuvwxyz", "Last", "crlf"})
        EXPECT_TRUE(catalog.contains(known)) << known;
    EXPECT_FALSE(catalog.contains("latin-x//"));
    EXPECT_FALSE(catalog.contains("latin"));
}

// The registry finds the catalogue's names through the catalogue's own hashes, which must be the ones it
// computes for a name in any case.
TEST(StreamsRegistry, EveryNameLooksUpInAnyCase) {
    for (const IconvName& name : get_IconvCatalog().get_Names()) {
        std::u16string small = text::widen(name.name);
        for (auto& c : small)
            if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        ASSERT_EQ(NoCaseHash()(small), name.hash) << name.name;
    }
    CCodePages& registry = CCodePages::get();
    for (const char16_t* name : registry.get_Names()) {
        std::u16string small(name), mixed(name);
        for (auto& c : small)
            if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        for (std::size_t i = 0; i < mixed.size(); i += 2)
            if (mixed[i] >= u'a' && mixed[i] <= u'z') mixed[i] = char16_t(mixed[i] - u'a' + u'A');
        const char16_t* canonical = registry.lookup(name);
        EXPECT_EQ(registry.lookup(small), canonical) << text::to_Utf8(name);
        EXPECT_EQ(registry.lookup(std::u16string_view(mixed)), canonical) << text::to_Utf8(name);
    }
    // Names that differ from a known one only beyond the ASCII letters are not it.
    EXPECT_EQ(registry.lookup(u"UTF\u2010"
                              "8"),
              nullptr);
    EXPECT_EQ(registry.lookup(u"utf-8\u0100"), nullptr);
}

// What the registry answered before it kept its names in one arena: aliases, names in small letters, the
// names the Windows code pages add and the canonical names they have.
TEST(StreamsRegistry, NamesLeadToTheCanonicalNamesTheyLedTo) {
    CCodePages& registry = CCodePages::get();
    const struct {
        const char16_t* name;
        const char16_t* canonical;
    } names[] = {
        {u"latin1", u"ISO-8859-1"},    {u"l1", u"ISO-8859-1"},        {u"iso_8859-1:1987", u"ISO-8859-1"},
        {u"utf8", u"UTF-8"},           {u"65001", u"UTF-8"},          {u"windows-65001", u"UTF-8"},
        {u"Utf-16le", u"UTF-16LE"},    {u"cp1252", u"CP1252"},        {u"Windows-1252", u"CP1252"},
        {u"1252", u"CP1252"},          {u"ms-ansi", u"CP1252"},       {u"ansi - latin i", u"CP1252"},
        {u"ansi", u"CP1252"},          {u"ansi-1252", u"CP1252"},     {u"850", u"IBM850"},
        {u"oem", u"WINDOWS-1"},        {u"28591", u"WINDOWS-28591"},  {u"cp936", u"GBK"},
        {u"ascii", u"ANSI_X3.4-1968"}, {u"20127", u"ANSI_X3.4-1968"}, {u"ansel", u"ANSI_Z39.47"},
    };
    for (const auto& [name, canonical] : names) {
        const char16_t* found = registry.lookup(name);
        ASSERT_NE(found, nullptr) << text::to_Utf8(name);
        EXPECT_EQ(std::u16string_view(found), canonical) << text::to_Utf8(name);
    }
    const struct {
        int number;
        const char16_t* canonical;
        int singleByte;
    } codePages[] = {
        {1252, u"CP1252", 1252},           {850, u"IBM850", 850}, {1, u"WINDOWS-1", 1},
        {28591, u"WINDOWS-28591", 28591},  {936, u"GBK", -1},     {65001, u"UTF-8", -1},
        {20127, u"ANSI_X3.4-1968", 20127},
    };
    for (const auto& [number, canonical, singleByte] : codePages) {
        const char16_t* name = registry.nameOfCodePage(number);
        ASSERT_NE(name, nullptr) << number;
        EXPECT_EQ(std::u16string_view(name), canonical) << number;
        EXPECT_EQ(registry.lookup(name), name) << number;
        EXPECT_EQ(registry.codePage(name), number);
        EXPECT_EQ(registry.singleByteCodePage(name), singleByte) << number;
    }
    EXPECT_EQ(registry.nameOfCodePage(2), nullptr);
    EXPECT_EQ(registry.codePage(registry.lookup(u"latin1")), -1);
    EXPECT_EQ(registry.get_Default(), registry.nameOfCodePage(1252));
}

}  // namespace
}  // namespace streams::test
