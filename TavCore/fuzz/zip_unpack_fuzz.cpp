// libFuzzer target: any bytes as a zipped family file, unpacked by the shared extract routine into a fresh
// folder deep inside a temporary one. Nothing may land outside that folder: every file the routine names and
// every file found afterwards lies below it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TavCore/formats/zip/ZippedTree.h"
#include "TavCore/fuzz/fuzz_tree.h"
#include "platform/text/text.h"
#include "platform/win/file.h"

namespace {

namespace fs = std::filesystem;

// The unpack folder lies this deep, so that names climbing fewer levels than this still land in the
// temporary folder, where the walk finds them.
constexpr const char16_t* kUnpackFolder = u"a/b/c/d/e/f/out";

bool is_Below(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    win::CTempFolder work(u"zipfuzz");
    if (work.get_Path().empty()) fuzztree::fail("no temporary folder");
    const fs::path base(text::to_Utf8(work.get_Path()));
    const std::u16string archivePath = work.get_Path(u"archive.zip");
    const fs::path archive(text::to_Utf8(archivePath));
    {
        std::ofstream file(archive, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!file) fuzztree::fail("the archive was not written");
    }
    const std::u16string folder = work.get_Path(kUnpackFolder);
    const fs::path unpacked(text::to_Utf8(folder));
    std::vector<std::u16string> names;
    core::extract_Zip(&names, folder.c_str(), archivePath.c_str(), nullptr);
    for (const std::u16string& name : names)
        if (!is_Below(fs::path(text::to_Utf8(name)), unpacked))
            fuzztree::fail("a named file left the folder");
    // The unpack folder's parents and the archive are all that may lie outside it.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(base, error); !error && it != fs::end(it);
         it.increment(error)) {
        const fs::path& path = it->path();
        if (path == archive || is_Below(path, unpacked)) continue;
        if (it->is_directory() && !it->is_symlink() && is_Below(unpacked, path)) continue;
        fuzztree::fail("a file landed outside the unpack folder");
    }
    return 0;
}
