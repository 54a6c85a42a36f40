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

// The help compiler, looked up on PATH, and the help project it compiles.
inline constexpr const char16_t* kHelpCompiler = u"chmcmd";
inline constexpr const char16_t* kHelpProject = u"../homepage/help/quivet.hhp";
// The shortcut that the setup ships.
inline constexpr const char16_t* kShortcut = u"../Install/SourceData/ostrelle.url";

// Copies the partner's files and compiles the help. True for every known partner: a missing input, a failed
// copy or compiler is logged and the next step made. Each copy replaces its target only when whole.
bool prepare_Install(const std::u16string& releaseFolder, int partner);

// Compiles the help project with chmcmd in the project's folder; false, logged, when the project or the
// compiler is missing or the compiler fails.
bool compile_Help();

}  // namespace release
