/*
 * Builds the list of files that go into a release. The constructor switches the shared language
 * object through the languages to collect their texts and leaves it at language 0; the destructor
 * puts the earlier language back. prepare then works in two steps: collect_Files resolves names to
 * existing paths inside the project tree, sorts them, drops duplicates and excluded names and sets
 * the flags, and assign_Descriptions walks the finished list. The second step depends on the
 * sorted order, because some descriptions go to the first matching name alone.
 */
#include "TavBabel/release/CInnoInstall.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "model/IBabel.h"
#include "platform/text/text.h"

namespace release {

namespace fs = std::filesystem;

namespace {

// Names may be written with backslashes, as "fonts\QXSYMBOL.TTF" is, so these become slashes
// before the path is split into its parts.
fs::path to_Path(std::u16string_view name) {
    std::u16string slashes(name);
    std::replace(slashes.begin(), slashes.end(), u'\\', u'/');
    return fs::path(text::to_Utf8(slashes));
}

std::u16string from_Path(const fs::path& path) {
    return text::from_Utf8(path.string());
}

// The size test must come first: with a name shorter than the extension the subtraction would wrap
// around.
bool ends_With(std::u16string_view name, std::u16string_view extension) {
    return name.size() >= extension.size() &&
           text::equals_NoCase(name.substr(name.size() - extension.size()), extension);
}

bool starts_With(std::u16string_view name, std::u16string_view prefix) {
    return name.size() >= prefix.size() && text::equals_NoCase(name.substr(0, prefix.size()), prefix);
}

// A file-name pattern with "*" and "?", without regard to case; "*.*" takes names without a dot too.
bool matches(std::u16string_view pattern, std::u16string_view name) {
    if (pattern == u"*.*") return true;
    if (pattern.empty()) return name.empty();
    if (pattern[0] == u'*') {
        // The star tries each length from nothing to the whole name: "*.dll" meets "a.dll" at skip
        // 1, where ".dll" is left for the rest of the pattern.
        for (std::size_t skip = 0; skip <= name.size(); ++skip)
            if (matches(pattern.substr(1), name.substr(skip))) return true;
        return false;
    }
    // This must stand before the substr(1) below, which would throw on an empty name. It also
    // means that "?" demands a character.
    if (name.empty()) return false;
    if (pattern[0] != u'?' && !text::equals_NoCase(pattern.substr(0, 1), name.substr(0, 1))) return false;
    return matches(pattern.substr(1), name.substr(1));
}

// Compares path elements without asking the file system, so both paths must be normalized
// beforehand. Against the root "/p", "/p/x" gives "x" and is inside, "/q" gives "../q" and is
// outside; the root itself gives "." and counts as inside.
bool is_Inside(const fs::path& path, const fs::path& root) {
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

CReleaseInfo::CReleaseInfo(std::uint32_t flags, fs::path baseFolder, int buildNumber)
    : flags_(flags), baseFolder_(std::move(baseFolder)), build_(buildNumber) {
    // An empty text holds no numbers, so the label starts out with version 0.0.
    set_Version(u"");
}

void CReleaseInfo::set_Version(std::u16string_view versionText) {
    // Both numbers must be read or both become 0: "3" alone gives 0.0. What follows the second
    // number is ignored, so "2.7b" is 2.7.
    if (std::sscanf(text::to_Utf8(versionText).c_str(), "%d.%d", &major_, &minor_) != 2) major_ = minor_ = 0;
    char label[128];
    const char* suffix = (flags_ & kUnicode) ? " (UNICODE)" : " (ANSI)";
    std::snprintf(label, sizeof label, beta_ ? "v%d.%d(%d)-BETA-%s" : "v%d.%d(%d)%s", major_, minor_, build_,
                  suffix);
    label_ = text::from_Utf8(label);
}

// Expects the form of the compiler's __DATE__, an English month abbreviation, day and year, and
// returns the days since the zero day of OLE automation dates; the day after that one is 1. Null,
// an incomplete text or an impossible day gives -1.
int CReleaseInfo::day_Number(const char* buildDate) {
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char month[4] = {};
    unsigned day = 0;
    int year = 0;
    if (!buildDate || std::sscanf(buildDate, "%3s %u %d", month, &day, &year) != 3) return -1;
    const char* found = std::strstr(kMonths, month);
    // A hit across two names is no month: "anF" is found at offset 1, which 3 does not divide.
    // "Mar" is found at 6, and 6 / 3 + 1 makes it month 3.
    if (!found || std::strlen(month) != 3 || (found - kMonths) % 3 != 0) return -1;
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(found - kMonths) / 3 + 1),
                                           std::chrono::day(day)};
    if (!date.ok()) return -1;
    const std::chrono::sys_days epoch = std::chrono::year(1899) / std::chrono::December / 30;
    return static_cast<int>((std::chrono::sys_days(date) - epoch).count());
}

// The language in force is noted in the initializer list, before the loop below changes it. The
// language object must outlive this one, because the destructor still calls it.
CInnoInstall::CInnoInstall(IBabel& babel, unsigned languageMask, std::uint32_t flags, fs::path baseFolder,
                           int buildNumber)
    : CReleaseInfo(flags, std::move(baseFolder), buildNumber),
      babel_(babel),
      mask_(languageMask),
      oldLanguage_(babel.get_Language()) {
    for (int language = 0; language < kLanguages; ++language) {
        babel_.set_Language(language);
        // get_Text answers in the language set just before, so the two calls must stay in this
        // order.
        texts_[language] = {babel_.get_Text(kMsgManualFile), babel_.get_Text(kMsgFolderA),
                            babel_.get_Text(kMsgFolderB)};
    }
    // Version and product name are read in language 0, whatever language was set before.
    babel_.set_Language(0);
    set_Version(babel_.get_Text(kMsgVersion));
    productName_ = babel_.get_Text(kMsgProductName);
}

CInnoInstall::~CInnoInstall() {
    babel_.set_Language(oldLanguage_);
}

// The base name comes in the language object's current language. With both flags set the name ends
// in "-UNICODE_CD".
std::u16string CInnoInstall::make_PackageName(IBabel& babel, std::uint32_t flags) {
    std::u16string name = babel.get_Text(kMsgPackageBase);
    name += edition_Name(flags);
    if (flags & kUnicode) name += u"-UNICODE";
    if (flags & kCdEdition) name += u"_CD";
    return name;
}

// The root is the parent of the base folder: for "a/b/c" it is "a/b", made absolute. It is
// normalized because is_Inside compares path elements as written.
fs::path CInnoInstall::tree_Root() const {
    return (fs::absolute(baseFolder_) / "..").lexically_normal();
}

// The first candidate that exists wins, so a file under the base folder hides one of the same name
// in the later folders. An absolute name replaces the folder it is joined to and is therefore
// looked up as itself. The empty result means that nothing was found, and callers then skip the
// name.
std::u16string CInnoInstall::resolve_SourcePath(std::u16string_view name) const {
    const fs::path relative = to_Path(name);
    const fs::path base = fs::absolute(baseFolder_);
    std::vector<fs::path> candidates;
    if (relative.is_absolute()) candidates.push_back(relative);
    candidates.push_back(base / relative);
    candidates.push_back(base / ".." / "Stemvale" / "Install" / "SourceData" / relative);
    candidates.push_back(base / ".." / "Stemvale" / relative);
    candidates.push_back(base / ".." / "Stemvale" / "install" / relative);
    // Everything the release takes lies in the maker's project tree; a name that leads out of it is not
    // looked up.
    const fs::path root = tree_Root();
    for (const fs::path& candidate : candidates) {
        // Normalizing resolves each ".." before the test, so a name such as "../../x" shows up as
        // outside the root and is passed over.
        const fs::path path = candidate.lexically_normal();
        std::error_code error;
        if (is_Inside(path, root) && fs::exists(path, error)) return from_Path(path);
    }
    return {};
}

// A pattern without a folder is searched in the base folder. Otherwise the folder part is looked
// up like a file name: "fonts\*.ttf" asks for "fonts".
std::u16string CInnoInstall::resolve_PatternFolder(std::u16string_view pattern) const {
    const std::size_t slash = pattern.find_last_of(u"/\\");
    if (slash == std::u16string_view::npos) return from_Path(fs::absolute(baseFolder_).lexically_normal());
    return resolve_SourcePath(pattern.substr(0, slash));
}

// Appends an entry for each existing file the name or pattern stands for. A name that resolves to
// nothing adds no entry and reports nothing, so a caller that must know the new entries compares
// the size of files_ before and after.
void CInnoInstall::add_ReleaseFile(std::u16string_view name, int destination, int language,
                                   bool registerServer) {
    // A star is what makes a pattern; a name with "?" but no star is looked up as a plain name.
    if (name.find(u'*') != std::u16string_view::npos) {
        const std::size_t slash = name.find_last_of(u"/\\");
        const std::u16string_view pattern =
            slash == std::u16string_view::npos ? name : name.substr(slash + 1);
        const std::u16string folder = resolve_PatternFolder(name);
        if (folder.empty()) return;
        std::error_code error;
        std::vector<std::u16string> matches_;
        // With the error argument a folder that cannot be opened yields an empty range instead of
        // an exception.
        for (const fs::directory_entry& entry : fs::directory_iterator(to_Path(folder), error)) {
            std::error_code typeError;
            if (entry.is_directory(typeError)) continue;
            const std::u16string file = from_Path(entry.path().filename());
            if (matches(pattern, file)) matches_.push_back(from_Path(entry.path()));
        }
        // The matches are full paths, so each passes through resolve_SourcePath again and is held
        // to the project tree like a single name.
        for (const std::u16string& match : matches_)
            add_ReleaseFile(match, destination, language);
        return;
    }
    std::u16string path = resolve_SourcePath(name);
    if (path.empty()) return;
    CReleaseFile file;
    file.path = std::move(path);
    file.destination = destination;
    file.language = language;
    file.registerServer = registerServer;
    files_.push_back(std::move(file));
}

bool CInnoInstall::prepare(std::uint32_t flags) {
    collect_Files(flags);
    assign_Descriptions();
    return true;
}

// Starts from an empty list, so a repeated prepare does not add to the earlier result. The flags
// given here choose the parts, independently of those given to the constructor.
void CInnoInstall::collect_Files(std::uint32_t flags) {
    files_.clear();
    if (flags & kProgramPart) {
        const ShippedFiles program = program_Files();
        for (std::size_t i = 0; i < program.count; ++i) {
            const std::u16string_view name = program.names[i];
            add_ReleaseFile(name, kDestApp);
        }
        for (int language = 0; language < kLanguages; ++language) {
            if (!includes(language)) continue;
            const LanguageEdition& row = language_Edition(language);
            add_ReleaseFile(row.quickStartHelp, kDestApp, language);
            add_ReleaseFile(row.tips, kDestApp, language);
        }
        const ShippedFiles plugins = plugin_Files();
        for (std::size_t i = 0; i < plugins.count; ++i) {
            const std::u16string_view name = plugins.names[i];
            // The language -1 is no index, which marks a plug-in as belonging to no particular
            // language.
            add_ReleaseFile(name, kDestApp, -1, ends_With(name, u".dll") || ends_With(name, u".exe"));
        }
    }
    if (flags & kSystemPart) {
        const ShippedFiles system = system_Files();
        for (std::size_t i = 0; i < system.count; ++i) {
            const std::u16string_view name = system.names[i];
            add_ReleaseFile(name, ends_With(name, u".exe") ? kDestTmp : kDestSys);
        }
    }
    if (flags & kDataPart) {
        const ShippedFiles data = data_Files();
        for (std::size_t i = 0; i < data.count; ++i) {
            const std::u16string_view name = data.names[i];
            if (ends_With(name, u".ttf")) {
                add_ReleaseFile(name, kDestFonts);
            } else if (ends_With(name, u".wpc")) {
                add_ReleaseFile(name, kDestApp);
            } else if (ends_With(name, u".exe")) {
                add_ReleaseFile(name, kDestTmp);
            } else {
                // These files are entered once per included language with the same path, so
                // entries may differ in the language alone. The comparison for duplicates below
                // has to include it.
                const int destination = ends_With(name, u".sfg") ? kDestFolderB : kDestFolderA;
                for (int language = 0; language < kLanguages; ++language)
                    if (includes(language)) add_ReleaseFile(name, destination, language);
            }
        }
    }
    if (flags & kCdEdition) {
        for (int language = 0; language < kLanguages; ++language) {
            if (!includes(language)) continue;
            const std::u16string manual = u"../Stemvale/handbuch/" +
                                          std::u16string(language_Edition(language).code) + u"/" +
                                          texts_[language].manual;
            std::u16string pdf = manual;
            // A dot counts as the start of an extension only behind the last slash: "x.y/manual"
            // becomes "x.y/manual.pdf" and "x.y/manual.chm" gives the same.
            const std::size_t dot = pdf.find_last_of(u'.');
            const std::size_t slash = pdf.find_last_of(u'/');
            if (dot != std::u16string::npos && dot > slash) pdf.erase(dot);
            pdf += u".pdf";
            for (const std::u16string& name : {manual, pdf}) {
                // The call may add nothing when the file does not exist, so the old size tells
                // which entries are new and get the manual's description.
                const std::size_t before = files_.size();
                add_ReleaseFile(name, kDestApp, language);
                for (std::size_t i = before; i < files_.size(); ++i) {
                    files_[i].descriptionKind = kDescManual;
                    files_[i].descriptionId = 9;
                }
            }
        }
    }
    if ((flags & kProgramPart) && (flags & kSystemPart)) add_ReleaseFile(u"fonts\\QXSYMBOL.TTF", kDestFonts);

    // Ties on the name are settled by path, language and destination. This brings equal entries
    // side by side, which std::unique needs because it drops only neighbours.
    const auto by_Name = [](const CReleaseFile& a, const CReleaseFile& b) {
        const int order = text::compare_NoCase(a.name(), b.name());
        if (order != 0) return order < 0;
        return std::tie(a.path, a.language, a.destination) < std::tie(b.path, b.language, b.destination);
    };
    std::sort(files_.begin(), files_.end(), by_Name);
    files_.erase(std::unique(files_.begin(), files_.end(),
                             [](const CReleaseFile& a, const CReleaseFile& b) {
                                 return a.path == b.path && a.language == b.language &&
                                        a.destination == b.destination;
                             }),
                 files_.end());
    // Exclusion goes by the bare file name, so it also reaches files that a pattern brought in.
    std::erase_if(files_, [](const CReleaseFile& file) { return is_Excluded(file.name()); });
    // The flags follow from the destination alone; an entry whose destination changes after this
    // loop would keep the old ones.
    for (CReleaseFile& file : files_) {
        switch (file.destination) {
            case kDestWin:
            case kDestSys:
                file.flagsKind = 32;
                break;
            case kDestFonts:
                file.flagsKind = 33;
                break;
            case kDestTmp:
                file.flagsKind = 35;
                break;
            default:
                file.flagsKind = 4;
                break;
        }
    }
    std::sort(files_.begin(), files_.end(), by_Name);
}

// The two booleans let just the first name with each prefix, in sorted order, take the
// description. The extension tests come afterwards and replace what was set before, including the
// manual description of a ".chm" file.
void CInnoInstall::assign_Descriptions() {
    bool program = false;
    bool babel = false;
    for (CReleaseFile& file : files_) {
        const std::u16string_view name = file.name();
        if (!program && starts_With(name, u"quivet")) {
            program = true;
            file.descriptionKind = kDescByMessage;
            file.descriptionId = kMsgProductName;
        } else if (!babel && starts_With(name, u"babel")) {
            babel = true;
            file.descriptionKind = kDescByMessage;
            file.descriptionId = 4668;
        }
        if (ends_With(name, u".ged")) {
            // The 4 is the length of ".ged": "Alpha.ged" gives "alpha". Characters from 0x80 up
            // stay as they are, since std::tolower is defined for single-byte values only.
            std::u16string stem(name.substr(0, name.size() - 4));
            std::transform(stem.begin(), stem.end(), stem.begin(),
                           [](char16_t c) { return c < 0x80 ? static_cast<char16_t>(std::tolower(c)) : c; });
            file.descriptionKind = kDescByName;
            file.descriptionId = -1;
            file.descriptionName = std::move(stem);
        } else if (ends_With(name, u".chm")) {
            file.descriptionKind = kDescByMessage;
            file.descriptionId = 57666;
        }
    }
}

// Drops every "&", the mark of an access key in menu and control texts: "&Datei" becomes "Datei".
std::u16string CInnoInstall::text(unsigned id) const {
    std::u16string value = babel_.get_Text(id);
    std::erase(value, u'&');
    return value;
}

// In a Unicode release the letter goes before the last dot: "quivet.exe" becomes "quivetU.exe".
// The name must contain a dot there, because inserting at npos throws.
std::u16string CInnoInstall::unicode_Name(std::u16string_view name) const {
    std::u16string value(name);
    if (is_Unicode()) value.insert(value.find_last_of(u'.'), u"U");
    return value;
}

std::u16string CInnoInstall::main_Program() const {
    return unicode_Name(u"quivet.exe");
}

}  // namespace release
