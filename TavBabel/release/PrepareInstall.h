// The first release step: the release folder gets the distribution partner's contact text, the project's
// internet shortcut becomes the partner's, and the help project is compiled. Paths are relative to the
// current folder, which is a folder of the maker's project tree.
#pragma once

#include <string>

namespace release {

// The maker's own distribution first, then the partners.
struct DistributionPartner {
    const char16_t* contact;   // below "../Install/SourceData"
    const char16_t* shortcut;  // the internet shortcut
};

inline constexpr int kPartnerCount = 8;
const DistributionPartner& distribution_Partner(int index);

// The HTML Help compiler and the help project it compiles.
inline constexpr const char16_t* kHelpCompiler = u"d:\\Program Files\\HTML Help Workshop\\hhc.exe";
inline constexpr const char16_t* kHelpProject = u"../homepage/help/quivet.hhp";
// The shortcut that the setup ships.
inline constexpr const char16_t* kShortcut = u"../Install/SourceData/ostrelle.url";

// False, with the reason logged, when the partner is unknown, an input is missing, a copy fails or the help
// compiler cannot be run. A missing input changes nothing; each copy replaces its target only when whole.
bool prepare_Install(const std::u16string& releaseFolder, int partner);

}  // namespace release
