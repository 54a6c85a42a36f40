// The release object: for one set of languages and one edition it gathers the shipped files, gives each a
// destination, flags and an icon description, and writes the Inno Setup 5 script for them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TavBabel/release/CReleaseFile.h"
#include "TavBabel/release/ReleaseTables.h"

struct IBabel;

namespace release {

// The version and edition of a release.
class CReleaseInfo {
public:
    CReleaseInfo(std::uint32_t flags, std::filesystem::path baseFolder, int buildNumber);
    virtual ~CReleaseInfo() = default;

    // "v5.2(39910) (ANSI)", with "-BETA-" before the suffix for a beta.
    const std::u16string& get_VersionLabel() const { return label_; }
    int get_Major() const { return major_; }
    int get_Minor() const { return minor_; }
    int get_Build() const { return build_; }
    std::uint32_t get_Flags() const { return flags_; }
    bool is_Unicode() const { return (flags_ & kUnicode) != 0; }

    // Days from 30 December 1899 to a date given as __DATE__ writes it ("Apr  7 2009"); -1 when the text is
    // no date.
    static int day_Number(const char* buildDate);

    // Major and minor version from a "%d.%d" text (0.0 when it is none), and the label made anew.
    void set_Version(std::u16string_view versionText);

protected:
    static constexpr int kLanguages = 5;
    std::uint32_t flags_;
    std::filesystem::path baseFolder_;
    int major_ = 0;
    int minor_ = 0;
    int build_ = -1;
    bool beta_ = false;
    std::u16string label_;
};

class CInnoInstall : public CReleaseInfo {
public:
    // Reads the per-language texts in every language; the language object is back in its language when
    // the release object is destroyed. The build number defaults to the day of this library's build.
    CInnoInstall(IBabel& babel, unsigned languageMask, std::uint32_t flags, std::filesystem::path baseFolder,
                 int buildNumber = day_Number(__DATE__));
    ~CInnoInstall() override;
    CInnoInstall(const CInnoInstall&) = delete;
    CInnoInstall& operator=(const CInnoInstall&) = delete;

    // Collects the release files of the edition and assigns their descriptions.
    virtual bool prepare(std::uint32_t flags);
    // The setup script, lines ended by "\n".
    virtual void Write(std::u16string& out);
    // Writes the script to a file in the ANSI code page with CR LF line ends; false when it cannot be
    // written.
    bool save_Script(const std::filesystem::path& scriptPath);
    // Runs the setup compiler on the script; false (and logged) when the compiler is missing or fails to
    // start.
    virtual bool compile(const std::filesystem::path& scriptPath);

    const std::vector<CReleaseFile>& get_Files() const { return files_; }
    const std::u16string& get_ProductName() const { return productName_; }
    // The date written into the script, "%d.%m.%Y" of today unless set.
    void set_Today(std::u16string today) { today_ = std::move(today); }

    // "%s%s%s%s": message 4098, the edition word, "-UNICODE", "_CD".
    static std::u16string make_PackageName(IBabel& babel, std::uint32_t flags);
    // The full path of a source file, or "" when it is found nowhere inside the project tree.
    std::u16string resolve_SourcePath(std::u16string_view name) const;
    // The full path of the folder of a file-name pattern ("vcredist\\*.*"), or "" when it is found nowhere.
    std::u16string resolve_PatternFolder(std::u16string_view pattern) const;
    // The folder where the setup compiler is looked for.
    static constexpr const char16_t* kCompilerFolder = u"c:\\Program Files\\Inno Setup 5\\";

protected:
    virtual void collect_Files(std::uint32_t flags);
    virtual void assign_Descriptions();
    virtual void write_FileType(std::u16string& out, std::u16string_view extension, unsigned description,
                                std::u16string_view progId, std::u16string_view program, int icon,
                                std::u16string_view code);
    virtual void write_GroupFolder(std::u16string& out, int descriptionKind);
    virtual void write_Flags(std::u16string& out, int flagsKind);
    virtual void write_Destination(std::u16string& out, int destination, int language);
    virtual void write_Runtime(std::u16string& out);
    virtual void write_RunEntry(std::u16string& out, std::u16string_view path, std::u16string_view parameters,
                                std::u16string_view component, std::u16string_view language,
                                std::u16string_view minVersion, std::u16string_view onlyBelow);
    virtual void write_Component(std::u16string& out, std::u16string_view name,
                                 std::u16string_view description, long long extraSpace);

private:
    struct LanguageTexts {
        std::u16string manual;
        std::u16string folderA;
        std::u16string folderB;
    };

    // Adds a found file, or every file a "*" pattern matches. The modules a library loads are not
    // followed: every shipped library is named in the tables.
    void add_ReleaseFile(std::u16string_view name, int destination, int language = -1,
                         bool registerServer = false);
    bool includes(int language) const { return (mask_ & (1u << language)) != 0; }
    // A message text without its "&" characters.
    std::u16string text(unsigned id) const;
    std::filesystem::path tree_Root() const;
    std::u16string main_Program() const;
    std::u16string unicode_Name(std::u16string_view name) const;

    IBabel& babel_;
    unsigned mask_;
    int oldLanguage_;
    std::u16string productName_;
    LanguageTexts texts_[kLanguages];
    std::vector<CReleaseFile> files_;
    std::u16string today_;
};

}  // namespace release
