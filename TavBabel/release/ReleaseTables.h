// The fixed data of the release tool: edition flags, the language editions and the shipped files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace release {

// Edition flags.
inline constexpr std::uint32_t kAnsi = 0x01;
inline constexpr std::uint32_t kUnicode = 0x02;
inline constexpr std::uint32_t kSystemPart = 0x04;
inline constexpr std::uint32_t kDataPart = 0x08;
inline constexpr std::uint32_t kProgramPart = 0x10;
inline constexpr std::uint32_t kAllEditions = 0x20;  // only as an argument of MakeInstallW
inline constexpr std::uint32_t kCdEdition = 0x40;
inline constexpr std::uint32_t kEditionMask = 0x3C;

// Full, Light, Mini, System, in the order they are built.
inline constexpr std::array<std::uint32_t, 4> kEditions = {0x1C, 0x14, 0x10, 0x04};

// "Full", "Light", "Mini", "System", or "" for any other value of the edition bits.
const char16_t* edition_Name(std::uint32_t flags);

// Message numbers the release tool reads.
enum ReleaseMessage : unsigned {
    kMsgProductName = 4096,
    kMsgVersion = 4097,
    kMsgPackageBase = 4098,
    kMsgPublisherUrl = 4099,
    kMsgUpdatesUrl = 4101,
    kMsgManualFile = 4102,
    kMsgFolderA = 4673,
    kMsgFolderB = 4674,
};

struct LanguageEdition {
    int language;
    const char16_t* installerTexts;  // carried, not used
    const char16_t* sfxStub;         // carried, not used
    const char16_t* messagesFile;    // nullptr: the compiler's default.isl
    const char16_t* help;            // carried, not used
    const char16_t* quickStartHelp;
    const char16_t* helpUpdate;  // carried, not used
    const char16_t* tips;
    const char16_t* licence;
    const char16_t* code;
    const char16_t* contact;
};

inline constexpr int kLanguageEditionCount = 5;
const LanguageEdition& language_Edition(int index);

// The shipped-file groups.
struct ShippedFiles {
    const char16_t* const* names;
    std::size_t count;
};
ShippedFiles program_Files();
ShippedFiles system_Files();
ShippedFiles plugin_Files();
ShippedFiles data_Files();
// Names removed from the release list wherever they occur.
bool is_Excluded(std::u16string_view fileName);

}  // namespace release
