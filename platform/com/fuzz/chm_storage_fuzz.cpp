// Fuzz target: any bytes as a compiled help file, read the way the help does: opened through the storage
// reader, its topic map and strings followed, its pages and tables read whole. (The program never lists a
// help file's objects, so chmlib's listing is not run.) Its full-text index and pages are searched as the
// help window's search does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/com/ChmSearch.h"
#include "platform/com/ChmStorage.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"

namespace {

// Objects larger than this are read in part: the reader's own limit for a whole object is larger, but
// a fuzz run should not spend its time copying.
constexpr std::size_t kMaxRead = 1 << 20;

// chmlib reads files only: each input goes to one file of the process.
const std::string& input_File() {
    static const std::string path = [] {
        char name[] = "/tmp/chm-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = input_File();
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    } else {
        return 0;
    }
    ComPtr<IStorage> storage;
    if (FAILED(chm::open_Storage(text::from_Utf8(path).c_str(), STGM_READ, &storage))) return 0;
    ComPtr<IStream> ivb;
    std::vector<chm::MapEntry> table;
    if (SUCCEEDED(storage->OpenStream(u"#IVB", nullptr, STGM_READ, 0, &ivb)) &&
        SUCCEEDED(chm::read_MapTable(ivb.Get(), table))) {
        std::size_t looked = 0;
        for (const auto& [id, offset] : table) {
            if (++looked > 64) break;
            const std::u16string topic = chm::map_Topic(storage.Get(), id);
            ComPtr<IStream> page;
            std::string bytes;
            if (!topic.empty() && SUCCEEDED(storage->OpenStream(topic.c_str(), nullptr, STGM_READ, 0, &page)))
                chm::read_All(page.Get(), bytes, kMaxRead);
        }
    }
    for (const char16_t* name : {u"index.html", u"help.html", u"#SYSTEM", u"#STRINGS", u"#TOPICS"}) {
        ComPtr<IStream> stream;
        std::string bytes;
        if (SUCCEEDED(storage->OpenStream(name, nullptr, STGM_READ, 0, &stream)))
            chm::read_All(stream.Get(), bytes, kMaxRead);
    }
    // The help window's search: the full-text index where there is one, and the pages' text.
    const std::vector<std::string> words = chm::query_Words(u"the;help");
    chm::search_Index(storage.Get(), words);
    chm::search_Text(storage.Get(), words);
    return 0;
}
