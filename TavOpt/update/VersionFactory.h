// The products this installation can update: a fixed table maps each product GUID of the update feed to a
// function that finds the installed version of that product (the program itself and the outside tools it
// drives). Test versions of the program count only with the setting "CheckForTestUpdates".
#pragma once

#include "TavOpt/update/Versions.h"
#include "model/IUpdateEngine.h"
#include "platform/com/ComPtr.h"

namespace opt::update {

class CVersionFactory {
public:
    // Reads "CheckForTestUpdates" (false when missing).
    CVersionFactory();

    bool includes_TestVersions() const { return includeTestVersions_; }
    // The installed version of the product; false when no row has the GUID (or it is a test GUID without the
    // setting) or its handler cannot make a version object. A product that is not installed gives a
    // CNullVersion, and true.
    bool find_Handler(ComPtr<IRemoteVersion>& installed, const GUID& product) const;
    // Every product except the test versions, in table order; products whose handler fails are left out.
    HRESULT get_LocalVersions(IRemoteVersionList** out) const;

private:
    bool includeTestVersions_ = false;
};

// The running program's version: major and minor from the program's version text, the build its build day.
VersionNumbers running_ProgramVersion();

inline constexpr GUID kProgramProduct = {
    0x6C0E09AD, 0xD7D9, 0x48E1, {0xA7, 0xA4, 0x69, 0xFF, 0x92, 0xCC, 0x2F, 0x1F}};
inline constexpr GUID kProgramTestProduct = {
    0x16066FB6, 0x4D2C, 0x4C16, {0xBA, 0x5F, 0x6A, 0x7D, 0x4D, 0x17, 0x14, 0xB8}};
// A test GUID that no row handles.
inline constexpr GUID kUnhandledTestProduct = {
    0x9CC9F4B8, 0xE720, 0x4D63, {0xB0, 0xBA, 0x98, 0x65, 0x8E, 0x4C, 0x78, 0xDB}};

}  // namespace opt::update
