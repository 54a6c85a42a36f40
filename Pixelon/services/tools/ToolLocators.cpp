// The tool locators. The versioned tools read the product's own installation key on first use: one subkey
// per installed version, each with the value "Path"; the highest usable version wins. Where the key is
// missing, the Debian installation of the tool is taken when it is there. GSview reads its own key once.
#include "Pixelon/services/tools/ToolLocators.h"

#include <compare>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/services/tools/QueryFactory.h"
#include "Pixelon/services/tools/RegistryKey.h"
#include "platform/text/format.h"
#include "platform/text/scan.h"
#include "platform/text/text.h"
#include "platform/win/mimehandler.h"
#include "platform/win/path.h"
#include "platform/win/process.h"

namespace pixelon {

namespace {

// Finds out where external tools are installed and in which version, without starting them. In
// CInstalledTool a getter calls locate(), which settles state_, path_ and version_ at first use;
// the derived classes supply the key, the name and a fallback. The two Docbook classes build file
// paths on the folder found that way. CGhostViewApp stands apart: it searches in its constructor,
// and its getters read the stored result. Paths are handed out as pointers into the object's own
// strings, so a caller must keep the object while it uses them.
constexpr HRESULT kNotLocated = 1;

// The default comparison goes through the members in their declared order, so major must stay
// first and build last. The parts compare as numbers: 1.10.0 is above 1.9.2, which a comparison of
// the key names as text would get wrong.
struct ToolVersion {
    int major = 0, minor = 0, build = 0;
    auto operator<=>(const ToolVersion&) const = default;
};

// "%d.%d.%d", the parts not read 0; nothing when not even the first number reads.
std::optional<ToolVersion> parse_Version(const char16_t* text) {
    ToolVersion version;
    if (text::scan(text, u"%d.%d.%d", &version.major, &version.minor, &version.build) < 1) return {};
    return version;
}

// An empty path counts as missing, which lets callers pass on the empty answer of canonical_Path
// untested. A folder counts as existing too.
bool path_Exists(const std::u16string& path) {
    return !path.empty() && PathFileExistsW(path.c_str());
}

// Resolves "." and ".." in the text without looking at the disk. The answer is empty when the call
// fails, as it does for a path too long for MAX_PATH.
std::u16string canonical_Path(const std::u16string& path) {
    char16_t buffer[MAX_PATH] = {};
    return PathCanonicalizeW(buffer, path.c_str()) ? std::u16string(buffer) : std::u16string();
}

// An installation found without the product's key.
struct Installation {
    std::u16string path;
    ToolVersion version;
};

class CInstalledTool : public com::ComObject<IRemoteVersion, IStringable> {
public:
    HRESULT get_Version(int* major, int* minor, int* build, bool* beta) override {
        const HRESULT hr = locate();
        // On failure the caller's numbers are not written.
        if (FAILED(hr)) return hr;
        if (major) *major = version_.major;
        if (minor) *minor = version_.minor;
        if (build) *build = version_.build;
        if (beta) *beta = false;
        return S_OK;
    }
    HRESULT get_Path(const char16_t** path) override {
        if (!path) return E_POINTER;
        const HRESULT hr = locate();
        *path = SUCCEEDED(hr) ? path_.c_str() : nullptr;
        return hr;
    }
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = get_Name();
        return S_OK;
    }

protected:
    // Locates once; later calls answer the stored state.
    virtual HRESULT locate() {
        // kNotLocated is 1, a success code for SUCCEEDED and FAILED, so the state has to be
        // compared with it directly before either macro means anything.
        if (state_ != kNotLocated) return state_;
        return com::guard([&] {
            RegistryKey key;
            const LSTATUS error = key.open(HKEY_LOCAL_MACHINE, get_Key());
            // Once the key opens, its subkeys alone decide: if none is usable the tool counts as
            // not installed, and find_Default is not asked.
            if (error == ERROR_SUCCESS) return state_ = scan_Versions(key.get());
            // Stands as the answer if there is no default installation either. A missing key,
            // Win32 error 2, becomes 0x80070002.
            state_ = HRESULT_FROM_WIN32(error);
            if (std::optional<Installation> found = find_Default()) {
                path_ = std::move(found->path);
                version_ = found->version;
                state_ = S_OK;
            }
            return state_;
        });
    }
    // The installation key below HKEY_LOCAL_MACHINE.
    virtual const char16_t* get_Key() const = 0;
    // get_String hands this pointer straight to the caller, so an override must return text that
    // lasts, such as a literal.
    virtual const char16_t* get_Name() const = 0;
    // The installation a tool has when its key is missing.
    virtual std::optional<Installation> find_Default() const { return {}; }

    const std::u16string& get_LocatedPath() const { return path_; }

    // Open to derived classes because CDocbookXml overwrites a success with the result of its own
    // catalog check.
    HRESULT state_ = kNotLocated;

private:
    HRESULT scan_Versions(HKEY key) {
        // Holds until a subkey passes all the tests below, so a key without subkeys ends in
        // E_FAIL.
        state_ = E_FAIL;
        DWORD count = 0, longest = 0;
        LSTATUS error = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr);
        if (error != ERROR_SUCCESS) return state_ = HRESULT_FROM_WIN32(error);
        ToolVersion best;
        std::u16string name;
        for (DWORD index = 0; index < count; ++index) {
            // longest does not count the closing null, hence the extra character. Both name and
            // length are set anew in each round, because RegEnumKeyExW replaces length with the
            // size of the name it read.
            name.assign(longest + 1, u'\0');
            DWORD length = longest + 1;
            if (RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                continue;
            const std::optional<ToolVersion> version = parse_Version(name.c_str());
            // Only a strictly higher version goes on, so of two equal ones the first in the
            // enumeration stays. best starts at 0.0.0, so a subkey of that version is never taken.
            if (!version || !(*version > best)) continue;
            RegistryKey sub;
            std::u16string path;
            // Tested before best is raised: if 2.1.0 points to a path that is gone, a working
            // 2.0.0 can still win, whichever of them comes first.
            if (sub.open(key, name.c_str()) != ERROR_SUCCESS || !sub.read_String(u"Path", path, MAX_PATH) ||
                !path_Exists(path))
                continue;
            best = *version;
            version_ = *version;
            path_ = std::move(path);
            state_ = S_OK;
        }
        return state_;
    }

    std::u16string path_;
    ToolVersion version_;
};

class CApacheFop final : public CInstalledTool {
protected:
    const char16_t* get_Key() const override { return u"SOFTWARE\\Tarvolin - Ostrelle\\FOP"; }
    const char16_t* get_Name() const override { return u"Apache Formatting Objects Processor"; }
    // The program on PATH; its version is not known without running it.
    std::optional<Installation> find_Default() const override {
        std::u16string program = win::find_Program(u"fop");
        if (program.empty()) return {};
        // Here the path is the program itself and not a folder, and the version reads 0.0.0
        // although the lookup succeeds.
        return Installation{std::move(program), {}};
    }
};

class CDocbookXml final : public com::ComExtension<CInstalledTool, IDocbookCatalog> {
public:
    HRESULT get_Catalog(const char16_t** path) override {
        const HRESULT hr = locate();
        // path may be null when the caller only wants to know whether the catalog is there. On
        // failure it is not written.
        if (SUCCEEDED(hr) && path) *path = catalog_.c_str();
        return hr;
    }

protected:
    HRESULT locate() override {
        if (state_ != kNotLocated) return state_;
        // The base call sets state_ to its own result, and the catalog check then replaces a
        // success. A folder without catalog.xml therefore makes get_Version and get_Path fail as
        // well, since they call this override.
        const HRESULT hr = CInstalledTool::locate();
        if (FAILED(hr)) return hr;
        return com::guard([&] {
            catalog_ = canonical_Path(get_LocatedPath() + u"\\catalog.xml");
            return state_ = path_Exists(catalog_) ? S_OK : STG_E_FILENOTFOUND;
        });
    }
    const char16_t* get_Key() const override { return u"SOFTWARE\\Tarvolin - Ostrelle\\docbook-xml"; }
    const char16_t* get_Name() const override { return u"Docbook XML"; }
    std::optional<Installation> find_Default() const override {
        std::u16string folder = u"/usr/share/xml/docbook/schema/dtd/4.5";
        if (!path_Exists(folder)) return {};
        return Installation{std::move(folder), {4, 5, 0}};
    }

private:
    std::u16string catalog_;
};

// The version the style sheets name in their VERSION file ("<fm:Version>1.79.2</fm:Version>"); 0.0.0 for a
// snapshot.
ToolVersion read_StyleSheetsVersion(const std::u16string& folder) {
    // A file that cannot be opened reads as empty text, so the tag is not found and the version is
    // 0.0.0.
    std::ifstream file(win::to_NativePath(folder + u"/VERSION"));
    const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    constexpr std::string_view kTag = "<fm:Version>";
    const std::size_t at = content.find(kTag);
    if (at == std::string::npos) return {};
    // The 32 bytes after the tag are enough for a version. From "1.79.2</fm:Version>" the scan
    // takes 1, 79 and 2 and stops at the "<".
    const std::optional<ToolVersion> version =
        parse_Version(text::from_Utf8(content.substr(at + kTag.size(), 32)).c_str());
    return version.value_or(ToolVersion{});
}

class CDocbookXslt final : public com::ComExtension<CInstalledTool, IDocbookStyleSheets> {
public:
    HRESULT get_StyleSheet(const char16_t** path, const char16_t* mode) override {
        if (!path) return E_POINTER;
        *path = nullptr;
        const HRESULT hr = locate();
        if (FAILED(hr)) return hr;
        return com::guard([&] {
            const std::u16string key(text::view(mode));
            // The mode is the name of a subfolder, for example "html" for html\docbook.xsl. A
            // known path is used again only while its file exists; otherwise it is worked out
            // anew.
            auto known = styleSheets_.find(key);
            if (known != styleSheets_.end() && path_Exists(known->second)) {
                *path = known->second.c_str();
                return S_OK;
            }
            std::u16string sheet = canonical_Path(get_LocatedPath() + u"\\" + key + u"\\docbook.xsl");
            if (!path_Exists(sheet)) {
                log_Error("Pixelon", "Stylesheet " + narrow(sheet.c_str()) + " does not exist for mode " +
                                         narrow(key.c_str()));
                return STG_E_FILENOTFOUND;
            }
            // A std::map does not move its entries when others are added, so pointers given out
            // for one mode stay good when further modes are asked for.
            std::u16string& stored = styleSheets_[key];
            stored = std::move(sheet);
            *path = stored.c_str();
            return S_OK;
        });
    }

protected:
    const char16_t* get_Key() const override { return u"SOFTWARE\\Tarvolin - Ostrelle\\docbook-xsl"; }
    const char16_t* get_Name() const override { return u"Docbook XSLT"; }
    std::optional<Installation> find_Default() const override {
        std::u16string folder = u"/usr/share/xml/docbook/stylesheet/docbook-xsl";
        if (!path_Exists(folder)) return {};
        // Read before the return, which moves folder away. A version of 0.0.0 does not make the
        // installation unusable.
        const ToolVersion version = read_StyleSheetsVersion(folder);
        return Installation{std::move(folder), version};
    }

private:
    std::map<std::u16string, std::u16string> styleSheets_;
};

// GSview, found once at construction through its own key in HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE.
class CGhostViewApp final : public com::ComObject<IRemoteVersion, IStringable> {
public:
    CGhostViewApp() {
        // The user's own key goes first; the machine's key is read only when the first gives no
        // usable program.
        result_ = locate_In(HKEY_CURRENT_USER);
        if (FAILED(result_)) result_ = locate_In(HKEY_LOCAL_MACHINE);
        // Without GSview the desktop's viewer of PostScript shows the file; GSview's version stays unknown.
        if (FAILED(result_)) viewer_ = win::mime_DefaultProgram(kPostScriptType);
    }

    HRESULT get_Version(int* major, int* minor, int* build, bool* beta) override {
        int values[2] = {};
        int read = 0;
        if (SUCCEEDED(result_)) {
            log_Note("Pixelon", [&] { return "GhostView Version: " + narrow(version_.c_str()); });
            read = text::scan(version_.c_str(), u"%d.%d", &values[0], &values[1]);
        }
        if (major) *major = values[0];
        if (minor) *minor = values[1];
        if (build) *build = 0;
        if (beta) *beta = false;
        // S_FALSE with zeros stands for an unknown version, also when get_Path succeeds with the
        // desktop's viewer.
        return read == 2 ? S_OK : S_FALSE;
    }
    HRESULT get_Path(const char16_t** path) override {
        if (!path) return E_POINTER;
        // The viewer turns a failed search into S_OK, so success here does not prove that GSview
        // is installed.
        if (FAILED(result_) && !viewer_.empty()) {
            *path = viewer_.c_str();
            return S_OK;
        }
        *path = SUCCEEDED(result_) ? program_.c_str() : nullptr;
        return result_;
    }
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = u"Ghostgum GSview";
        return S_OK;
    }

private:
    static std::u16string program_In(const std::u16string& folder) {
        std::u16string path = folder;
        // Adds the separator only where it is missing: "C:\Ghostgum" and "C:\Ghostgum\" both lead
        // to C:\Ghostgum\gsview\gsview32.exe.
        if (!path.empty() && !win::is_Separator(path.back())) path += u'\\';
        return path + u"gsview\\gsview32.exe";
    }

    HRESULT locate_In(HKEY root) {
        return com::guard([&] {
            // Cleared for each root, so that nothing of the first search is left over in the
            // second.
            version_.clear();
            program_.clear();
            RegistryKey key;
            if (key.open(root, u"SOFTWARE\\Ghostgum\\GSview") != ERROR_SUCCESS) return E_FAIL;
            DWORD count = 0, longest = 0;
            // Here the versions are the names of values, not subkeys as in scan_Versions, and the
            // data of each value is the folder.
            if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                 &longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                return E_FAIL;
            GeneralRef general;
            long best = 0;
            std::u16string name;
            // Runs from the last index down to 0. The test precedes the decrement, so a count of 0
            // skips the loop and the unsigned index does no harm by wrapping after it.
            for (DWORD index = count; index-- > 0;) {
                name.assign(longest + 1, u'\0');
                DWORD length = longest + 1;
                if (RegEnumValueW(key.get(), index, name.data(), &length, nullptr, nullptr, nullptr,
                                  nullptr) != ERROR_SUCCESS)
                    continue;
                double value = 0;
                if (text::scan(name.c_str(), u"%lf", &value) != 1) continue;
                // Versions compare as whole hundredths. Adding 0.5 rounds: 4.35 * 100 comes out
                // slightly below 435 in floating point, and a plain cast would give 434.
                const long number = static_cast<long>(value * 100 + 0.5);
                std::u16string folder;
                // With best at 0 a name that reads as 0 or less is skipped, so best is still 0
                // after the loop exactly when no program was found.
                if (number <= best || !key.read_String(name.c_str(), folder, MAX_PATH)) continue;
                const std::u16string program = program_In(folder);
                // The general object does the test when there is one; path_Exists stands in for it
                // otherwise.
                if (!(general ? general->file_Exists(program.c_str()) : path_Exists(program))) continue;
                best = number;
                program_ = program;
            }
            if (best == 0) return E_FAIL;
            version_ = text::widen(std::to_string(best / 100) + "." + std::to_string(best % 100));
            return S_OK;
        });
    }

    static constexpr char16_t kPostScriptType[] = u"application/postscript";

    std::u16string version_;
    std::u16string program_;
    std::u16string viewer_;
    HRESULT result_ = E_FAIL;
};

}  // namespace

}  // namespace pixelon

extern "C" {

// Here the search runs while the object is made. The other three factories leave it to the first
// getter that needs it.
HRESULT CreateGhostView(REFIID iid, void** out) {
    return pixelon::answer_Query<pixelon::CGhostViewApp>(iid, out);
}
HRESULT CreateApacheFOP(REFIID iid, void** out) {
    return pixelon::answer_Query<pixelon::CApacheFop>(iid, out);
}
HRESULT CreateDocbookXml(REFIID iid, void** out) {
    return pixelon::answer_Query<pixelon::CDocbookXml>(iid, out);
}
HRESULT CreateDocbookXslt(REFIID iid, void** out) {
    return pixelon::answer_Query<pixelon::CDocbookXslt>(iid, out);
}

}  // extern "C"
