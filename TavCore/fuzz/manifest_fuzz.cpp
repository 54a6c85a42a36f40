// libFuzzer target: any bytes as an upload manifest, once as its text and once as the site's archive. The
// text must read without fault and what it reads must write and read back the same; the archive must unpack
// nothing outside its private folder (the temporary folder holds only the archive afterwards).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "TavCore/fuzz/fuzz_tree.h"
#include "TavCore/html/CManifest.h"
#include "platform/text/text.h"
#include "platform/win/file.h"

namespace {

namespace fs = std::filesystem;

bool same_Entries(const core::CManifest& a, const core::CManifest& b) {
    if (a.entries().size() != b.entries().size()) return false;
    for (std::size_t i = 0; i < a.entries().size(); ++i)
        if (a.entries()[i].digest != b.entries()[i].digest) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    core::CManifest manifest;
    if (manifest.read_Text(bytes)) {
        core::CManifest again;
        if (!again.read_Text(manifest.to_Text()) || !same_Entries(manifest, again))
            fuzztree::fail("a manifest did not read back as written");
    }

    win::CTempFolder work(u"manifestfuzz");
    if (work.get_Path().empty()) fuzztree::fail("no temporary folder");
    const std::u16string archivePath = work.get_Path(u"zzz.zip");
    {
        std::ofstream file(text::to_Utf8(archivePath), std::ios::binary);
        file.write(bytes.data(), std::streamsize(size));
    }
    // The private unpack folder is made in the temporary folder, which here is the work folder.
    const std::string previous = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", text::to_Utf8(work.get_Path()).c_str(), 1);
    core::CManifest old;
    old.read_Archive(archivePath);
    setenv("TMPDIR", previous.c_str(), 1);
    std::error_code error;
    for (auto it = fs::directory_iterator(text::to_Utf8(work.get_Path()), error); !error && it != fs::end(it);
         it.increment(error))
        if (it->path().filename() != "zzz.zip") fuzztree::fail("the archive left a file outside its folder");
    return 0;
}
