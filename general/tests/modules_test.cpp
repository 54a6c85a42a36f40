// Modules, environment, user and versions; file facts; dependency trees over generated ELF files.
#include <elf.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "general/IFileInfo.h"
#include "general/IGeneral.h"
#include "general/tests/TestHelpers.h"
#include "platform/text/text.h"

namespace {

using test::str;

#if defined(__x86_64__)
// Written into e_machine of each generated file, so that the files name the processor the test is
// built for.
constexpr Elf64_Half kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
#else
#error "add the ELF machine of this processor"
#endif

// A minimal 64-bit shared object: one loaded segment holding a dynamic section and its string table.
std::string make_Elf(const std::vector<std::string>& needed, const std::string& soname = {}) {
    // The table opens with a zero byte, as ELF string tables do: offset 0 is the empty name and
    // real names start at 1.
    std::string strings(1, '\0');
    // Returns the offset at which the name starts, taken before appending. For "libc_t.so" and
    // then "libb.so" the offsets are 1 and 11, as the first takes nine characters and its
    // terminator.
    auto add_String = [&](const std::string& s) {
        std::size_t at = strings.size();
        strings += s;
        strings += '\0';
        return at;
    };
    std::vector<Elf64_Dyn> dynamic;
    for (const auto& name : needed)
        dynamic.push_back({DT_NEEDED, {add_String(name)}});
    if (!soname.empty()) dynamic.push_back({DT_SONAME, {add_String(soname)}});
    // The file is laid out as ELF header, two program headers, dynamic section, strings. With the
    // 64-bit sizes the headers take 64 + 2 * 56 = 176 bytes.
    const std::size_t headers = sizeof(Elf64_Ehdr) + 2 * sizeof(Elf64_Phdr);
    // The 3 stands for the DT_STRTAB, DT_STRSZ and DT_NULL entries pushed below. They must be
    // counted beforehand, since DT_STRTAB itself holds the position that follows from this size.
    // One needed name gives 4 entries of 16 bytes, so the strings start at 176 + 64 = 240.
    const std::size_t dynamicSize = (dynamic.size() + 3) * sizeof(Elf64_Dyn);
    const std::size_t stringsAt = headers + dynamicSize;
    // Each address is this base plus the file offset. DT_STRTAB holds an address, so a reader must
    // map it back through the loaded segment; with strings at 240 it is 0x100F0.
    const Elf64_Addr base = 0x10000;
    dynamic.push_back({DT_STRTAB, {base + stringsAt}});
    // Correct only once all names are in the table; an add_String after this point would make the
    // size too small.
    dynamic.push_back({DT_STRSZ, {strings.size()}});
    dynamic.push_back({DT_NULL, {0}});

    // Fields not set below stay zero, among them the section header offset and count: the file has
    // no sections, and names are found through the program headers alone.
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_machine = kMachine;
    header.e_version = EV_CURRENT;
    header.e_phoff = sizeof(Elf64_Ehdr);
    header.e_ehsize = sizeof(Elf64_Ehdr);
    header.e_phentsize = sizeof(Elf64_Phdr);
    header.e_phnum = 2;
    std::size_t total = stringsAt + strings.size();
    // One read-only segment maps the whole file from offset 0, so addresses and offsets differ by
    // the base everywhere.
    Elf64_Phdr load{PT_LOAD, PF_R, 0, base, base, total, total, 0x1000};
    Elf64_Phdr dyn{PT_DYNAMIC,
                   PF_R,
                   headers,
                   base + headers,
                   base + headers,
                   dynamic.size() * sizeof(Elf64_Dyn),
                   dynamic.size() * sizeof(Elf64_Dyn),
                   8};
    // The parts must be appended in the order and sizes that the offsets above assume, with no
    // padding between them.
    std::string file(reinterpret_cast<const char*>(&header), sizeof header);
    file.append(reinterpret_cast<const char*>(&load), sizeof load);
    file.append(reinterpret_cast<const char*>(&dyn), sizeof dyn);
    file.append(reinterpret_cast<const char*>(dynamic.data()), dynamic.size() * sizeof(Elf64_Dyn));
    file += strings;
    return file;
}

// Owns one node and releases it at the end of the scope. A copy would release the same node twice,
// so keep it in one place.
struct ModulePtr {
    IModuleNode* node;
    ~ModulePtr() {
        if (node) node->release();
    }
    // Doesn't test for null; callers check node first or rely on the tree always being returned.
    IModuleNode* operator->() const { return node; }
};

// Copies the paths in child order, so the result can be compared after the tree has changed. Each
// child must have a path.
std::vector<std::u16string> child_Paths(IModuleNode* node) {
    std::vector<std::u16string> paths;
    for (int i = 0; i < node->get_Count(); ++i)
        paths.push_back(str(node->get_Child(i)->get_Path()));
    return paths;
}

// Each test gets its own temporary folder, so generated libraries of the same name can't meet.
class GeneralModules : public testing::Test {
protected:
    IGeneral* g = NewGeneral();
    test::TempFolder temp;
};

TEST_F(GeneralModules, LibrariesEntriesAndNames) {
    HMODULE zlib = g->load_Library(u"libz.so.1", false);
    ASSERT_NE(zlib, nullptr);
    EXPECT_NE(g->get_ProcAddress(zlib, u"zlibVersion"), nullptr);
    EXPECT_EQ(g->get_ProcAddress(zlib, u"noSuchEntry"), nullptr);
    std::u16string name = str(g->get_ModuleName(zlib));
    EXPECT_NE(name.find(u"libz.so"), std::u16string::npos);
    // The library was asked for by bare name, yet its module name is the absolute path of the file
    // it was loaded from.
    EXPECT_EQ(name[0], u'/');
    // Must run before free_Library, while the library is surely loaded; the handle is then the
    // same one load_Library gave.
    EXPECT_EQ(g->find_Module(u"libz.so.1"), zlib);
    EXPECT_TRUE(g->free_Library(zlib));
    EXPECT_EQ(g->load_Library(u"no-such-library.dll", false), nullptr);
    EXPECT_EQ(g->load_Library(nullptr, false), nullptr);
    // A module that is not loaded stands for the main program.
    HMODULE program = g->find_Module(nullptr);
    EXPECT_EQ(g->find_Module(u"\\NotLoaded\\"), program);
    EXPECT_EQ(g->find_Module(u"not-loaded.dll"), program);
    EXPECT_EQ(g->load_ModuleString(program, 65001), nullptr);
}

TEST_F(GeneralModules, EnvironmentAndUser) {
    EXPECT_TRUE(g->set_EnvVar(u"GENERAL_TEST_VAR", u"Wert \u00e4"));
    EXPECT_EQ(str(g->get_EnvVar(u"GENERAL_TEST_VAR")), u"Wert \u00e4");
    EXPECT_EQ(g->get_EnvVar(u"GENERAL_TEST_UNSET"), nullptr);
    // A null value is answered with false; the test doesn't look at what the variable holds
    // afterwards.
    EXPECT_FALSE(g->set_EnvVar(u"GENERAL_TEST_VAR", nullptr));

    const char* saved = std::getenv("USER");
    // A copy is needed because the pointer from getenv may become invalid once setenv changes the
    // variable.
    std::string keep = saved ? saved : "";
    ::setenv("USER", "Administrator", 1);
    EXPECT_EQ(str(g->get_UserName()), u"Administrator");
    EXPECT_EQ(str(g->get_LoginName()), u"Administrator");
    // Name and administrator answers follow the USER variable here, so changing it to "anna" is
    // enough to turn the answer round.
    EXPECT_TRUE(g->is_Administrator());
    ::setenv("USER", "anna", 1);
    EXPECT_FALSE(g->is_Administrator());
    ::unsetenv("USER");
    EXPECT_EQ(str(g->get_UserName()), u"UNKNOWN");
    // If USER was not set at the start, the unsetenv above has already restored that state.
    if (saved) ::setenv("USER", keep.c_str(), 1);
}

TEST_F(GeneralModules, SystemAndFileVersions) {
    // "Linux6.1 (build 0, Debian GNU/Linux 12 (bookworm))"
    std::string os = text::to_Utf8(str(g->get_OsVersion()));
    int major = -1, minor = -1, build = -1;
    char rest[256] = {};
    // All four fields must be read. The last one takes at most 255 characters, leaving room for
    // the terminator in rest, and swallows the closing parenthesis too.
    ASSERT_EQ(std::sscanf(os.c_str(), "Linux%d.%d (build %d, %255[^\n]", &major, &minor, &build, rest), 4)
        << os;
    EXPECT_GT(major, 2);
    // The scan can't notice a missing parenthesis at the end, hence this separate check.
    EXPECT_EQ(os.back(), ')');

    temp.write("libversioned.so.2.6.3", make_Elf({}, "libversioned.so.2"));
    // From the file name's 2.6.3 the result carries 2 in the high 16 bits and 3 in the low ones,
    // 0x20003; the 6 doesn't appear in it. The soname alone would offer only the 2.
    EXPECT_EQ(g->get_FileVersion(temp.wide("libversioned.so.2.6.3").c_str()), (2u << 16) | 3u);
    temp.write("plain.so", make_Elf({}));
    // A valid shared object without a version in its names gives 0, the same answer as a file that
    // is no ELF file at all.
    EXPECT_EQ(g->get_FileVersion(temp.wide("plain.so").c_str()), 0u);
    EXPECT_EQ(g->get_FileVersion(temp.write("text.txt", "no elf").c_str()), 0u);
}

TEST_F(GeneralModules, FileFacts) {
    // With 1023 bytes, one short of a kilobyte, the size fact below shows that sizes are cut down
    // to whole kilobytes: "0 KB".
    std::u16string file = temp.write("facts.txt", std::string(1023, 'x'));
    IFileInfo* info = g->new_FileInfo(file.c_str());
    ASSERT_NE(info, nullptr);
    std::vector<std::pair<std::u16string, std::u16string>> facts;
    // The object itself keeps the position: first() and next() move it, and name and value are
    // read through info. The returned pointer only tells whether there is an entry.
    for (IFileInfo* at = info->first(); at; at = at->next())
        facts.emplace_back(info->get_Name(), info->get_Value());
    EXPECT_EQ(info->get_Name(), nullptr);  // past the last entry
    ASSERT_EQ(facts.size(), 6u);
    EXPECT_EQ(facts[0], std::make_pair(std::u16string(u"PathName"), file));
    EXPECT_EQ(facts[1], std::make_pair(std::u16string(u"FileName"), std::u16string(u"facts.txt")));
    EXPECT_EQ(facts[2], std::make_pair(std::u16string(u"FileSize"), std::u16string(u"0 KB")));
    EXPECT_EQ(facts[3].first, u"CreationTime");
    EXPECT_EQ(facts[4].first, u"AccessTime");
    EXPECT_EQ(facts[5].first, u"ModificationTime");
    // The runtime's time text: "Wed Jun 30 21:49:08 1993", without a line feed.
    std::string time = text::to_Utf8(facts[5].second);
    // Three letters and the terminator fill each array; the width in "%3s" keeps the scan inside
    // it.
    char day[4], month[4];
    int date, hour, minute, second, year;
    EXPECT_EQ(std::sscanf(time.c_str(), "%3s %3s %d %d:%d:%d %d", day, month, &date, &hour, &minute, &second,
                          &year),
              7)
        << time;
    // 24 characters are the fixed length of this form: "Wed Jun 30 " has 11, "21:49:08 " has 9 and
    // the year 4. A line feed at the end would make it 25.
    EXPECT_EQ(time.size(), 24u);
    // Moving to the last entry also works after the walk above has run past the end.
    ASSERT_NE(info->last(), nullptr);
    EXPECT_EQ(str(info->get_Name()), u"ModificationTime");
    ASSERT_NE(info->previous(), nullptr);
    EXPECT_EQ(str(info->get_Name()), u"AccessTime");
    testing::internal::CaptureStdout();
    // The return value is the number of entries printed.
    EXPECT_EQ(info->print(), 6);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("FileSize:\t0 KB\n"), std::string::npos);

    // A versioned shared object adds its version; a missing file gives an empty object.
    temp.write("libv.so.1.2.13", make_Elf({}, "libv.so.1"));
    // Loading again replaces the entries of the same object, so the position must be set anew
    // before anything is read.
    EXPECT_TRUE(info->load(temp.wide("libv.so.1.2.13").c_str()));
    ASSERT_NE(info->last(), nullptr);
    EXPECT_EQ(str(info->get_Name()), u"Version");
    // Three numbers in the file name are filled up with a zero to four parts.
    EXPECT_EQ(str(info->get_Value()), u"1.2.13.0");
    EXPECT_FALSE(info->load(temp.wide("missing").c_str()));
    EXPECT_EQ(info->first(), nullptr);
    info->release();
}

TEST_F(GeneralModules, OurModulesReportTheirVersionResource) {
    // Collects copies of all entries before releasing the object, so the result doesn't depend on
    // its lifetime.
    auto facts_Of = [&](const std::u16string& path) {
        std::vector<std::pair<std::u16string, std::u16string>> facts;
        IFileInfo* info = g->new_FileInfo(path.c_str());
        for (IFileInfo* at = info->first(); at; at = at->next())
            facts.emplace_back(info->get_Name(), info->get_Value());
        info->release();
        return facts;
    };
    const struct {
        const char16_t* file;
        const char16_t* module;
    } modules[] = {{u"general.so", u"general"}, {u"streams.so", u"streams"}};
    for (const auto& m : modules) {
        SCOPED_TRACE(text::to_Utf8(m.file));
        auto facts = facts_Of(text::from_Utf8(TAV_BINARY_DIR "/bin/") + m.file);
        // Six file facts at 0 to 5, the Version entry at 6, and eight texts of the version
        // resource at 7 to 14. The fixed indexes below rest on this order, so the count is
        // asserted first.
        ASSERT_EQ(facts.size(), 6u + 1u + 8u);
        const std::u16string names[] = {u"Version",          u"CompanyName",  u"FileDescription",
                                        u"FileVersion",      u"InternalName", u"LegalCopyright",
                                        u"OriginalFilename", u"ProductName",  u"ProductVersion"};
        for (std::size_t i = 0; i < std::size(names); ++i)
            EXPECT_EQ(facts[6 + i].first, names[i]);
        const std::u16string& version = facts[6].second;
        EXPECT_EQ(std::count(version.begin(), version.end(), u'.'), 3) << text::to_Utf8(version);
        std::u16string commas = version;
        std::replace(commas.begin(), commas.end(), u'.', u',');
        EXPECT_EQ(facts[9].second, commas);
        EXPECT_EQ(facts[14].second, version);
        EXPECT_EQ(facts[7].second, u"Velmor Morav");
        EXPECT_NE(facts[8].second.find(m.module), std::u16string::npos);
        EXPECT_EQ(facts[10].second, m.module);
        EXPECT_NE(facts[11].second.find(u"Velmor Morav"), std::u16string::npos);
        EXPECT_EQ(facts[12].second, m.file);
        EXPECT_EQ(facts[13].second, u"Ostrelle");
    }
    // Files that are not our modules have the file facts only.
    for (const std::u16string& other : {temp.write("notes.txt", "text"), std::u16string(u"/bin/sh"),
                                        temp.write("libplain.so", make_Elf({"libc.so.6"}))}) {
        SCOPED_TRACE(text::to_Utf8(other));
        // A shared object without a version in its names gets no Version entry either, so the
        // count stays at six.
        EXPECT_EQ(facts_Of(other).size(), 6u);
    }
}

TEST_F(GeneralModules, DependencyTreeExpandsEachModuleOnce) {
    // libc_t.so is named before libb.so on purpose: the sorted order expected below can't come
    // from the order in the file.
    temp.write("liba.so", make_Elf({"libc_t.so", "libb.so", "libmissing.so"}));
    temp.write("libb.so", make_Elf({"libc_t.so"}));
    temp.write("libc_t.so", make_Elf({"libc.so.6"}));
    ModulePtr root{g->new_ModuleTree(temp.wide("liba.so").c_str())};
    ASSERT_NE(root.node, nullptr);
    EXPECT_EQ(str(root->get_Path()), temp.wide("liba.so"));
    // Children are sorted by path; a module that cannot be found is left out.
    ASSERT_EQ(child_Paths(root.node),
              (std::vector<std::u16string>{temp.wide("libb.so"), temp.wide("libc_t.so")}));
    IModuleNode* b = root->get_Child(0);
    IModuleNode* cOfA = root->get_Child(1);
    ASSERT_EQ(b->get_Count(), 1);
    // The same file appears as two separate nodes, one under libb and one under liba, and only one
    // of them carries children.
    IModuleNode* cOfB = b->get_Child(0);
    // libc_t is expanded under libb (loaded first) and stays without children under liba.
    EXPECT_EQ(cOfB->get_Count(), 1);
    EXPECT_EQ(cOfA->get_Count(), 0);
    // An index past the end or below zero is answered with null, not with an error.
    EXPECT_EQ(root->get_Child(2), nullptr);
    EXPECT_EQ(root->get_Child(-1), nullptr);

    testing::internal::CaptureStdout();
    root->print();
    std::string printed = testing::internal::GetCapturedStdout();
    // Each level is indented by one more space. Only the beginning is compared, because what
    // follows depends on the system's C library.
    EXPECT_EQ(printed.rfind("FileName: " + temp.path("liba.so") + "\n FileName: " + temp.path("libb.so") +
                                "\n  FileName: ",
                            0),
              0u)
        << printed;

    // Flattening rearranges the tree, so the child pointers taken above must not be used from here
    // on; the paths are read afresh.
    ASSERT_TRUE(root->flatten());
    std::vector<std::u16string> flat = child_Paths(root.node);
    // libb, libc_t, the system's libc and what it needs: each once, sorted by path.
    ASSERT_GE(flat.size(), 3u);
    EXPECT_TRUE(std::is_sorted(flat.begin(), flat.end()));
    EXPECT_EQ(std::count(flat.begin(), flat.end(), temp.wide("libb.so")), 1);
    EXPECT_EQ(std::count(flat.begin(), flat.end(), temp.wide("libc_t.so")), 1);
    EXPECT_EQ(
        std::count_if(flat.begin(), flat.end(),
                      [](const std::u16string& p) { return p.find(u"/libc.so.6") != std::u16string::npos; }),
        1);
    // In a sorted list equal paths stand side by side, so comparing neighbours finds a duplicate
    // of any module.
    EXPECT_EQ(std::adjacent_find(flat.begin(), flat.end()), flat.end());
    // No child may keep children of its own, otherwise a module could still be hidden below the
    // first level.
    for (int i = 0; i < root->get_Count(); ++i)
        EXPECT_EQ(root->get_Child(i)->get_Count(), 0);

    // Works on the flattened list and removes the system's C library and its needs, while the two
    // libraries from the temporary folder stay.
    ASSERT_TRUE(root->drop_SystemModules());
    EXPECT_EQ(child_Paths(root.node),
              (std::vector<std::u16string>{temp.wide("libb.so"), temp.wide("libc_t.so")}));
}

TEST_F(GeneralModules, CyclesEndAndBrokenFilesGiveNoChildren) {
    temp.write("libx.so", make_Elf({"liby.so"}));
    temp.write("liby.so", make_Elf({"libx.so"}));
    ModulePtr cycle{g->new_ModuleTree(temp.wide("libx.so").c_str())};
    int depth = 0;
    // Follows the first child until a node has none. When each module is expanded once, libx and
    // liby count and the repeated libx ends the walk at depth 2, within the limit of 3.
    for (IModuleNode* node = cycle.node; node && node->get_Count() > 0; node = node->get_Child(0))
        ++depth;
    EXPECT_LE(depth, 3);

    std::string elf = make_Elf({"libz.so.1"});
    // The cuts hit different places: 10 bytes end inside the ELF identification, 64 + 8 inside the
    // first program header. The whole file has 176 + 64 + 11 = 251 bytes, so the last cut at 221
    // ends inside the dynamic section and loses all strings.
    for (std::size_t cut : {std::size_t{10}, sizeof(Elf64_Ehdr) + 8, elf.size() - 30}) {
        temp.write("libcut.so", elf.substr(0, cut));
        // A damaged file still gives a root node, only without children, so the node can be used
        // directly.
        ModulePtr broken{g->new_ModuleTree(temp.wide("libcut.so").c_str())};
        EXPECT_EQ(broken->get_Count(), 0) << "cut at " << cut;
    }
    ModulePtr missing{g->new_ModuleTree(u"no-such-module.so")};
    // A module that can't be found gives a node with a null path rather than a null tree; it is
    // released like any other.
    EXPECT_EQ(missing->get_Path(), nullptr);
    EXPECT_EQ(missing->get_Count(), 0);
    testing::internal::CaptureStdout();
    missing->print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FileName: undefined\n");
}

TEST_F(GeneralModules, RealLibrariesHaveSystemDependencies) {
    // Given by bare name, so the library has to be found by a search, unlike the full paths in the
    // tests above.
    ModulePtr root{g->new_ModuleTree(u"libz.so.1")};
    ASSERT_NE(root->get_Path(), nullptr);
    ASSERT_GT(root->get_Count(), 0);  // libc
    // The high 16 bits hold the first version number, which must not be zero for an installed
    // zlib.
    EXPECT_NE(g->get_FileVersion(root->get_Path()) >> 16, 0u);
    root->drop_SystemModules();
    // Nothing remains, since all that zlib needs here counts as part of the system.
    EXPECT_EQ(root->get_Count(), 0);
}

}  // namespace
