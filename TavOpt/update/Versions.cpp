/*
 * Implements the version objects and the helpers that order, write and read versions. An update
 * pairs an offered version with an installed one; starting it asks the offered version for its
 * location and opens either the folder of a local file or an https address. Numbers travel between
 * the objects and the helpers through get_Version, where S_OK means a known version and S_FALSE a
 * program that has none. format_VersionText and parse_VersionText are a pair, so a change to the
 * text form in one must be made in the other.
 */
#include "TavOpt/update/Versions.h"

#include <cstdio>
#include <filesystem>

#include "TavOpt/pages/OptModule.h"
#include "general/IGeneral.h"
#include "platform/log/log.h"

namespace opt::update {

namespace {

const tavlog::LoggerPtr& logger() {
    static const tavlog::LoggerPtr options = tavlog::get_Logger("com.morav.qx.opt");
    return options;
}

// Each out pointer may be null, so a caller can ask for just the parts it wants.
HRESULT write_Numbers(const VersionNumbers& numbers, int* major, int* minor, int* build, bool* test) {
    if (major) *major = numbers.major;
    if (minor) *minor = numbers.minor;
    if (build) *build = numbers.build;
    if (test) *test = numbers.test;
    return S_OK;
}

// Hands out a counted reference that the caller must release. The out pointer is written before
// held is tested, so it is null when E_INVALIDARG comes back.
template <class Face>
HRESULT hand_Out(const ComPtr<Face>& held, Face** out) {
    if (!out) return E_POINTER;
    *out = held.Get();
    if (!held) return E_INVALIDARG;
    held->AddRef();
    return S_OK;
}

bool starts_With(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Reads "<number>" at pos; false when there is no digit.
bool read_Number(std::u16string_view text, std::size_t& pos, int& number) {
    const std::size_t start = pos;
    long value = 0;
    // Stops after nine digits, since 999999999 still fits an int. Of "1234567890" it takes
    // 123456789 and leaves pos on the 0, which parse_VersionText then rejects as unexpected text.
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9' && pos - start < 9)
        value = value * 10 + (text[pos++] - u'0');
    number = static_cast<int>(value);
    return pos > start;
}

}  // namespace

HRESULT CVersion::get_Version(int* major, int* minor, int* build, bool* test) {
    return write_Numbers(numbers_, major, minor, build, test);
}

HRESULT CVersion::get_Path(const char16_t** path) {
    if (path) *path = nullptr;
    return E_NOTIMPL;
}

// The pointer is borrowed: it points into the object's constant name and lasts as long as the
// object does.
HRESULT CVersion::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = name_.c_str();
    return S_OK;
}

CDownloadableVersion::CDownloadableVersion(const VersionNumbers& numbers, std::u16string name,
                                           std::u16string location, std::u16string description)
    : numbers_(numbers),
      name_(std::move(name)),
      location_(std::move(location)),
      description_(std::move(description)) {}

HRESULT CDownloadableVersion::get_Version(int* major, int* minor, int* build, bool* test) {
    return write_Numbers(numbers_, major, minor, build, test);
}

HRESULT CDownloadableVersion::get_Path(const char16_t** location) {
    if (!location) return E_POINTER;
    *location = location_.c_str();
    return S_OK;
}

HRESULT CDownloadableVersion::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = name_.c_str();
    return S_OK;
}

HRESULT CDownloadableVersion::query_Object(REFIID, void** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CDownloadableVersion::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = name_.c_str();
    if (text) *text = description_.c_str();
    return S_OK;
}

HRESULT CDownloadableVersion::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return E_NOTIMPL;
}

// compare_Versions requires S_OK and so counts this version as unknown, while format_VersionText
// tests for failure alone and writes "0.0".
HRESULT CNullVersion::get_Version(int* major, int* minor, int* build, bool* test) {
    write_Numbers({}, major, minor, build, test);
    return S_FALSE;
}

HRESULT CNullVersion::get_Path(const char16_t** path) {
    if (path) *path = nullptr;
    return E_NOTIMPL;
}

CRemoteVersionUpdate::CRemoteVersionUpdate(IRemoteVersion* offered, IRemoteVersion* installed)
    : offered_(offered), installed_(installed) {
    // Asked for once, here; info_ stays null when the offered version has no IObjectInfo, which
    // the three forwarding methods test for.
    if (offered_) offered_->QueryInterface(IID_PPV_ARGS(&info_));
}

HRESULT CRemoteVersionUpdate::get_RemoteVersion(IRemoteVersion** out) {
    return hand_Out(offered_, out);
}

HRESULT CRemoteVersionUpdate::get_LocalVersion(IRemoteVersion** out) {
    return hand_Out(installed_, out);
}

HRESULT CRemoteVersionUpdate::do_Update() {
    if (!offered_) return E_POINTER;
    const char16_t* location = nullptr;
    if (const HRESULT hr = offered_->get_Path(&location); FAILED(hr)) return hr;
    // A null location becomes an empty text, which passes neither test below and ends in E_FAIL.
    const std::u16string target = location ? location : u"";
    IGeneral& g = general();
    if (!target.empty() && g.file_Exists(target.c_str())) {
        // A downloaded program carries no checksum to verify it by: the user starts it from its folder.
        const std::u16string folder = std::filesystem::path(target).parent_path().u16string();
        if (g.shell_Open(folder.c_str())) return S_OK;
        TAV_LOG_ERROR(logger(), "Cannot open the folder of the installer " << tavlog::to_Utf8(target));
        return E_FAIL;
    }
    if (starts_With(target, u"https://") && g.shell_Open(target.c_str())) return S_OK;
    TAV_LOG_ERROR(logger(), "Cannot start the installer, because the file \"" << tavlog::to_Utf8(target)
                                                                              << "\" does not exist.");
    return E_FAIL;
}

HRESULT CRemoteVersionUpdate::query_Object(REFIID iid, void** out) {
    if (!info_) {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    return info_->query_Object(iid, out);
}

HRESULT CRemoteVersionUpdate::get_Caption(const char16_t** kind, const char16_t** text) {
    return info_ ? info_->get_Caption(kind, text) : E_NOTIMPL;
}

HRESULT CRemoteVersionUpdate::get_Properties(IUnknown** collection) {
    if (!info_) {
        if (collection) *collection = nullptr;
        return E_NOTIMPL;
    }
    return info_->get_Properties(collection);
}

int compare_Versions(IRemoteVersion* a, IRemoteVersion* b) {
    VersionNumbers x, y;
    const bool knownA = a && a->get_Version(&x.major, &x.minor, &x.build, &x.test) == S_OK;
    const bool knownB = b && b->get_Version(&y.major, &y.minor, &y.build, &y.test) == S_OK;
    if (!knownA) return knownB ? -1 : 0;
    if (!knownB) return 1;
    // The first part that differs decides: 3.1 against 3.0(12) differs in the minor number, so the
    // result is 1 and the builds are not compared.
    for (const auto& [p, q] : {std::pair{x.major, y.major}, {x.minor, y.minor}, {x.build, y.build}})
        if (p != q) return p < q ? -1 : 1;
    if (x.test == y.test) return 0;
    return x.test ? -1 : 1;
}

HRESULT format_VersionText(IRemoteVersion* version, std::u16string& text) {
    if (!version) return E_POINTER;
    VersionNumbers n;
    const HRESULT hr = version->get_Version(&n.major, &n.minor, &n.build, &n.test);
    if (FAILED(hr)) return hr;
    char buffer[64];
    // A build of 0 is left out, which parse_VersionText reads back as 0. The longest output, three
    // ints of 11 characters, three punctuation marks and the terminator, takes 37 bytes and fits
    // the buffer.
    if (n.build != 0)
        std::snprintf(buffer, sizeof buffer, "%d.%d(%d)", n.major, n.minor, n.build);
    else
        std::snprintf(buffer, sizeof buffer, "%d.%d", n.major, n.minor);
    text.assign(buffer, buffer + std::char_traits<char>::length(buffer));
    if (n.test) text += u" - BETA";
    return S_OK;
}

// "3.0(12) - BETA" gives 3, 0 and 12. The bracket is optional, but once opened it must hold a
// number and be closed.
std::optional<VersionNumbers> parse_VersionText(std::u16string_view text) {
    VersionNumbers n;
    std::size_t pos = 0;
    if (!read_Number(text, pos, n.major) || pos >= text.size() || text[pos++] != u'.' ||
        !read_Number(text, pos, n.minor))
        return std::nullopt;
    if (pos < text.size() && text[pos] == u'(') {
        ++pos;
        if (!read_Number(text, pos, n.build) || pos >= text.size() || text[pos++] != u')')
            return std::nullopt;
    }
    // The remainder must be empty or exactly the suffix that format_VersionText adds; even "3.0"
    // with a trailing blank is rejected.
    const std::u16string_view rest = text.substr(pos);
    if (!rest.empty() && rest != u" - BETA") return std::nullopt;
    return n;
}

std::optional<VersionNumbers> parse_DottedVersion(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    VersionNumbers n;
    std::size_t pos = 0;
    int* parts[] = {&n.major, &n.minor, &n.build};
    for (std::size_t i = 0; i < 3; ++i) {
        // Text after the numbers is ignored, unlike in parse_VersionText: "4.1.7 rc" gives 4, 1
        // and 7. "4." gives 4, 0 and 0, because read_Number writes 0 when it finds no digit.
        if (i > 0 && (pos >= text.size() || text[pos] != u'.')) break;
        if (i > 0) ++pos;
        if (!read_Number(text, pos, *parts[i])) {
            if (i == 0) return std::nullopt;
            break;
        }
    }
    return n;
}

}  // namespace opt::update
