// Version resources: the block every module gets from the build, read from the file and from the loaded
// module, and files that have none or are damaged.
#include "platform/resources/version.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"

namespace {

// The path in UTF-16 for the file functions; dlopen takes the macro itself.
const std::u16string kModule = text::from_Utf8(TAV_RES_MODULE);

// The file's version block (aligned as a caller's buffer is), empty when it has none.
std::vector<DWORD> version_Of(const std::u16string& file) {
    // The size is in bytes and is rounded up to whole DWORDs: 10 bytes need (10 + 3) / 4 = 3
    // elements. The read below still passes the exact byte count.
    DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
    std::vector<DWORD> block((size + 3) / 4);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return {};
    return block;
}

std::u16string text_At(const std::vector<DWORD>& block, const char16_t* path) {
    void* found = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path, &found, &length)) return u"<none>";
    // The length counts the terminator, which is dropped here.
    return std::u16string(static_cast<const char16_t*>(found), length - 1);
}

// An unreadable file gives an empty string; the caller's size check catches that.
std::string file_Bytes(const std::u16string& file) {
    std::ifstream in(text::to_Utf8(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_Bytes(const std::u16string& file, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anyone reads it.
    std::ofstream(text::to_Utf8(file), std::ios::binary) << bytes;
}

TEST(VersionResources, ModulesCarryTheirVersionBlock) {
    std::vector<DWORD> block = version_Of(kModule);
    ASSERT_FALSE(block.empty()) << GetLastError();

    void* found = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &found, &length));
    // Checked before the cast, so that the fields are read only from a value of the full structure
    // size.
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(fixed->dwFileType, 2u);  // a library
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &found, &length));
    ASSERT_EQ(length, 4u);
    // The two words written as hex, 0409 and 04B0, form the block name 040904b0 that the queries
    // below use.
    EXPECT_EQ(static_cast<const WORD*>(found)[0], 0x0409);
    EXPECT_EQ(static_cast<const WORD*>(found)[1], 0x04B0);

    // The rows also show that letter case is ignored, that the leading backslash may be left out,
    // that another language block is not used as a substitute, and that a path cannot continue
    // below a value.
    const struct {
        const char16_t* path;
        const char16_t* text;
    } queries[] = {
        {u"\\StringFileInfo\\040904b0\\OriginalFilename", u"platform_resources_module.so"},
        {u"\\stringfileinfo\\040904B0\\INTERNALNAME", u"platform_resources_module"},
        {u"StringFileInfo\\040904b0\\ProductName", u"Ostrelle"},
        {u"\\StringFileInfo\\040904b0\\CompanyName", u"Velmor Morav"},
        {u"\\StringFileInfo\\040704b0\\ProductName", u"<none>"},
        {u"\\StringFileInfo\\040904b0\\Comments", u"<none>"},
        {u"\\StringFileInfo\\040904b0\\ProductName\\More", u"<none>"},
        {u"\\StringFileInfo", u"<none>"},  // a block without a value of its own
        {u"\\Nothing", u"<none>"},
    };
    for (const auto& q : queries)
        EXPECT_EQ(text_At(block, q.path), q.text) << text::to_Utf8(q.path);

    // The loaded module has the same block as its resource RT_VERSION 1.
    void* library = dlopen(TAV_RES_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    link_map* map = nullptr;
    ASSERT_EQ(dlinfo(library, RTLD_DI_LINKMAP, &map), 0);
    HMODULE module = res::module_Of(map->l_ld);
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
    ASSERT_NE(resource, nullptr);
    // Asked for again because block is rounded up to whole DWORDs; its own size could include
    // padding that the resource does not have.
    const DWORD size = GetFileVersionInfoSizeW(kModule.c_str(), nullptr);
    // Equal sizes keep the memcmp below within both blocks.
    ASSERT_EQ(SizeofResource(module, resource), size);
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(module, resource)), block.data(), size), 0);
    // Comes after the comparison, since the resource bytes lie in the module's mapping and go away
    // with it.
    dlclose(library);
}

// Files that exist but yield no version block report a missing type, whatever their damage; only a
// missing file reports ERROR_FILE_NOT_FOUND.
TEST(VersionResources, OtherAndDamagedFilesHaveNone) {
    win::CTempFolder temp(u"vertest");
    const std::string module = file_Bytes(kModule);
    ASSERT_GT(module.size(), 4096u);
    std::string farSections = module;
    // Moves the section header table past the end of the file and leaves all else intact: in a
    // file of 5000 bytes it would start at offset 5001.
    const std::uint64_t beyond = module.size() + 1;
    std::memcpy(farSections.data() + 0x28, &beyond, sizeof beyond);  // e_shoff of a 64-bit file
    const struct {
        const char16_t* name;
        std::string bytes;
    } files[] = {
        {u"text.txt", "not a module"},
        {u"header.so", module.substr(0, 64)},
        {u"half.so", module.substr(0, module.size() / 2)},
        {u"cut.so", module.substr(0, module.size() - 1)},
        {u"far.so", farSections},
    };
    for (const auto& f : files) {
        write_Bytes(temp.get_Path(f.name), f.bytes);
        EXPECT_EQ(GetFileVersionInfoSizeW(temp.get_Path(f.name).c_str(), nullptr), 0u)
            << text::to_Utf8(f.name);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    }
    EXPECT_EQ(GetFileVersionInfoSizeW(u"/bin/sh", nullptr), 0u);
    EXPECT_EQ(GetFileVersionInfoSizeW(temp.get_Path(u"missing.so").c_str(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Four bytes are too few for the block, and the call fails instead of reporting a partial copy
    // as success.
    DWORD small = 0;
    EXPECT_FALSE(GetFileVersionInfoW(kModule.c_str(), 0, sizeof small, &small));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    // A block whose inner lengths overrun their parent answers nothing below them.
    std::vector<DWORD> block = version_Of(kModule);
    ASSERT_FALSE(block.empty());
    void* found = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &found, nullptr));
    // Offset of the first child block: the root value's position in the block plus its size. With
    // the value at byte 40 and 52 bytes long, the children start at byte 92, already a multiple of
    // 4.
    const std::size_t children = static_cast<const BYTE*>(found) -
                                 reinterpret_cast<const BYTE*>(block.data()) + sizeof(VS_FIXEDFILEINFO);
    const WORD overrun = 0xFFF0;
    // The first word of a child is its length. 0xFFF0 is 65520 bytes, far more than the parent
    // holds, so the walk must end there and both queries below miss, whichever child comes first.
    std::memcpy(reinterpret_cast<BYTE*>(block.data()) + children, &overrun, sizeof overrun);
    EXPECT_EQ(text_At(block, u"\\StringFileInfo\\040904b0\\ProductName"), u"<none>");
    EXPECT_FALSE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &found, nullptr));
}

}  // namespace
