// libFuzzer target: bytes as an FTP settings file (.ftp): the profile store's section "default" with the four
// escaped values the FTP settings dialog reads. The values read are written to a new file and read back: each
// whose escaped form fits the reader's buffer comes back unchanged, the others are refused.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TavCommon/settings/CIniSettings.h"
#include "TavCommon/settings/Properties.h"
#include "TavCore/fuzz/fuzz_files.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"

namespace {

constexpr const char16_t* kKeys[] = {u"FTPServer", u"FTPLogin", u"FTPPassword", u"FTPRoot"};
constexpr std::size_t kReadBuffer = 1024;

struct Values {
    std::u16string of[4];
};

ComPtr<IProperties> store_On(const std::string& path) {
    ComPtr<IProperties> store;
    store.Attach(create_IniSettings(text::from_Utf8(path).c_str()));
    if (!store) std::abort();
    return store;
}

Values read_Values(const std::string& path) {
    ComPtr<IProperties> store = store_On(path);
    Values values;
    for (int i = 0; i < 4; ++i) {
        const char16_t* value = nullptr;
        if (store->read_String(kKeys[i], &value, u"") && value) values.of[i] = value;
    }
    return values;
}

// Whether the value is text that a file can hold: no lone surrogate (the store writes UTF-8).
bool is_Text(const std::u16string& value) {
    return text::from_Utf8(text::to_Utf8(value)) == value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string input = fuzzfiles::work_Folder().file("in.ftp");
    const std::string output = fuzzfiles::work_Folder().file("out.ftp");
    fuzzfiles::write_File(input, data, size);
    const Values read = read_Values(input);
    std::filesystem::remove(output);
    // A value whose escaped form does not fit the reader's buffer is refused, not stored cut.
    bool fits[4];
    {
        ComPtr<IProperties> store = store_On(output);
        for (int i = 0; i < 4; ++i) {
            fits[i] = common::escape_Value(read.of[i]).size() < kReadBuffer;
            if (store->write_String(kKeys[i], read.of[i].c_str()) != fits[i]) {
                std::fprintf(stderr, "%s: a value that %s was %s\n", text::to_Utf8(kKeys[i]).c_str(),
                             fits[i] ? "fits" : "does not fit", fits[i] ? "refused" : "written");
                std::abort();
            }
        }
    }
    const Values back = read_Values(output);
    for (int i = 0; i < 4; ++i)
        if (fits[i] && is_Text(read.of[i]) && back.of[i] != read.of[i]) {
            std::fprintf(stderr, "%s does not read back: \"%s\" became \"%s\"\n",
                         text::to_Utf8(kKeys[i]).c_str(), text::to_Utf8(read.of[i]).c_str(),
                         text::to_Utf8(back.of[i]).c_str());
            std::abort();
        }
    return 0;
}
