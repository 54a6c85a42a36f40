// The version objects of the update engine: a known version, one that can be downloaded (with its address or
// the downloaded installer and a description), the version of a program that is not installed, and one
// available update (offered and installed version) that the user may start.
#pragma once

#include <optional>
#include <string>

#include "model/IRemoteVersionManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IObjectInfo.h"
#include "streams/stringable.h"

namespace opt::update {

struct VersionNumbers {
    int major = 0, minor = 0, build = 0;
    bool test = false;
};

class CVersion : public com::ComObject<IRemoteVersion, IStringable> {
public:
    CVersion(const VersionNumbers& numbers, std::u16string name)
        : numbers_(numbers), name_(std::move(name)) {}

    HRESULT get_Version(int* major, int* minor, int* build, bool* test) override;
    // A plain version has no location.
    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_String(const char16_t** text) override;

private:
    const VersionNumbers numbers_;
    const std::u16string name_;
};

class CDownloadableVersion : public com::ComObject<IRemoteVersion, IStringable, IObjectInfo> {
public:
    CDownloadableVersion(const VersionNumbers& numbers, std::u16string name, std::u16string location,
                         std::u16string description);

    HRESULT get_Version(int* major, int* minor, int* build, bool* test) override;
    // The download address, or the local path of the downloaded installer.
    HRESULT get_Path(const char16_t** location) override;
    HRESULT get_String(const char16_t** text) override;
    // Kind: the program's name; text: the description.
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

private:
    const VersionNumbers numbers_;
    const std::u16string name_, location_, description_;
};

// A program that is not installed: get_Version answers zeros and S_FALSE.
class CNullVersion : public com::ComObject<IRemoteVersion> {
public:
    HRESULT get_Version(int* major, int* minor, int* build, bool* test) override;
    HRESULT get_Path(const char16_t** path) override;
};

class CRemoteVersionUpdate : public com::ComObject<IRemoteVersionUpdate, IObjectInfo> {
public:
    CRemoteVersionUpdate(IRemoteVersion* offered, IRemoteVersion* installed);

    HRESULT get_RemoteVersion(IRemoteVersion** out) override;
    HRESULT get_LocalVersion(IRemoteVersion** out) override;
    // A downloaded installer is not started: its folder is opened for the user. An address is opened in the
    // browser when it is an https address.
    HRESULT do_Update() override;
    // The offered version's IObjectInfo; E_NOTIMPL when it has none.
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

private:
    ComPtr<IRemoteVersion> offered_, installed_;
    ComPtr<IObjectInfo> info_;
};

// Negative when a is older than b, 0 when equal, positive when newer. An unknown version is older than every
// known one; a test version is older than the release of the same numbers.
int compare_Versions(IRemoteVersion* a, IRemoteVersion* b);
// "3.0", "3.0(12)", "3.0(12) - BETA"; the version's error when it cannot be read.
HRESULT format_VersionText(IRemoteVersion* version, std::u16string& text);
// The numbers of a text that format_VersionText made (the test flag is not read back); nothing for a text of
// another form.
std::optional<VersionNumbers> parse_VersionText(std::u16string_view text);
// One to three numbers separated by dots ("4.1", "4.1.7"); the missing ones 0. Nothing without a number.
std::optional<VersionNumbers> parse_DottedVersion(std::u16string_view text);

}  // namespace opt::update
