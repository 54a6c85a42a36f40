// The Inno Setup 5 script of a prepared release, and the run of the setup compiler on it.
#include <cstdio>
#include <ctime>
#include <fstream>
#include "TavBabel/release/ReleaseLog.h"

#include "TavBabel/release/CInnoInstall.h"
#include "model/IBabel.h"
#include "platform/log/log.h"
#include "platform/text/text.h"

namespace release {

namespace fs = std::filesystem;

namespace {

// The braces belong to the value. Inno Setup reads "{" as the start of a constant and "{{" as a
// plain brace, so the places that use this text put one more "{" before it.
constexpr const char16_t* kModuleGuid = u"{6889DFBA-3F51-485E-AAEE-572884E8B0DB}";
constexpr const char16_t* kMaker = u"Velmor Morav";
constexpr const char16_t* kCopyright = u"Copyright (C) Velmor Morav";
constexpr const char16_t* kGraphicsFilter =
    u"SOFTWARE\\Microsoft\\Shared Tools\\Graphics Filters\\Import\\GED";

std::u16string number(long long value) {
    return text::from_Utf8(std::to_string(value));
}

// A folder with its closing separator, "" for none.
std::u16string as_Folder(std::u16string folder) {
    if (!folder.empty() && folder.back() != u'/') folder += u'/';
    return folder;
}

// Without a dot find_last_of gives npos and the whole name is returned; "arial.ttf" gives "arial".
std::u16string stem_Of(std::u16string_view name) {
    const std::size_t dot = name.find_last_of(u'.');
    return std::u16string(name.substr(0, dot));
}

std::u16string today_Text() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%d.%m.%Y", &local);
    return text::from_Utf8(date);
}

}  // namespace

// Writes the Flags parameter for a file's flagsKind, and nothing for an unknown kind. The list is
// left open, without a closing semicolon, because Write may append the registration flags to it.
// With restartreplace a file in use is replaced at the next restart; uninsneveruninstall leaves
// the file on the machine when the program is removed.
void CInnoInstall::write_Flags(std::u16string& out, int flagsKind) {
    switch (flagsKind) {
        case 4:
            out += u"Flags: restartreplace noregerror ignoreversion";
            break;
        case 32:
            out += u" Flags: restartreplace uninsneveruninstall";
            break;
        case 33:
            out += u"Flags: uninsneveruninstall onlyifdoesntexist";
            break;
        case 34:
            out += u"Flags: restartreplace uninsneveruninstall onlyifdoesntexist";
            break;
        case 35:
            out += u"Flags: deleteafterinstall ignoreversion";
            break;
        default:
            break;
    }
}

// Writes a folder constant that the installer expands on the target machine, not a path of the
// build machine. The two named folders differ by language, so for them the language must be a
// valid index into texts_; the other destinations do not look at it.
void CInnoInstall::write_Destination(std::u16string& out, int destination, int language) {
    switch (destination) {
        case kDestApp:
            out += u"{app}";
            break;
        case kDestFolderA:
            out += u"{app}\\" + texts_[language].folderA;
            break;
        case kDestFolderB:
            // Changes the language of the shared object. In the icon loop this does no harm,
            // because the language passed there is the one the loop has just set.
            babel_.set_Language(language);
            out += u"{app}\\" + texts_[language].folderB;
            break;
        case kDestWin:
            out += u"{win}";
            break;
        case kDestSys:
            out += u"{sys}";
            break;
        case kDestFonts:
            out += u"{fonts}";
            break;
        case kDestTmp:
            out += u"{tmp}";
            break;
        default:
            break;
    }
}

// Appends the subfolder of the program group, starting with its backslash. Any other kind adds
// nothing and the shortcut lands directly in the group. The name is a translated text, so the
// caller sets the language of babel_ first.
void CInnoInstall::write_GroupFolder(std::u16string& out, int descriptionKind) {
    switch (descriptionKind) {
        case 1:
            out += u"\\" + text(4675);
            break;
        case 2:
            out += u"\\" + text(4676);
            break;
        case 3:
            out += u"\\" + text(9);
            break;
        default:
            break;
    }
}

// Registers a file type in four steps: the extension points to the progId, and the progId gets its
// description, icon and open command. For ".gfl" the icon value is "{app}\Sievlook.exe,0".
void CInnoInstall::write_FileType(std::u16string& out, std::u16string_view extension, unsigned description,
                                  std::u16string_view progId, std::u16string_view program, int icon,
                                  std::u16string_view code) {
    const std::u16string ext(extension), id(progId), exe(program), lang(code);
    // The uninstaller removes just the value here, not the key, as other programs may keep entries
    // below the same extension. The progId keys below are deleted whole.
    out += u"Root: HKCR; Subkey: \"" + ext + u"\"; ValueType: string; ValueName: \"\"; ValueData: \"" + id +
           u"\"; Flags: uninsdeletevalue; Languages: " + lang;
    out += u"\nRoot: HKCR; Subkey: \"" + id + u"\"; ValueType: string; ValueName: \"\"; ValueData: \"" +
           text(description) + u"\"; Flags: uninsdeletekey; Languages: " + lang;
    out += u"\nRoot: HKCR; Subkey: \"" + id +
           u"\\DefaultIcon\"; ValueType: string; ValueName: \"\"; ValueData: \"{app}\\" + exe + u"," +
           number(icon) + u"\"; Flags: uninsdeletekey; Languages: " + lang;
    // Inside a quoted script value a quote is written twice. The command that reaches the registry
    // is "{app}\program" "%1", both parts quoted, so that paths with blanks stay one argument.
    out += u"\nRoot: HKCR; Subkey: \"" + id +
           u"\\shell\\open\\command\"; ValueType: string; ValueName: \"\"; ValueData: \"\"\"{app}\\" + exe +
           u"\"\" \"\"%1\"\"\"; Flags: uninsdeletekey; Languages: " + lang + u"\n";
}

// Writes the fixed entries for the Visual C++ runtime and GDI+. An entry starts in the middle of
// the quoted source path, right after the folder, and brings the closing quote itself.
void CInnoInstall::write_Runtime(std::u16string& out) {
    // Version pairs name Windows 9x first and NT second. In MinVersion a 0 rules the platform out,
    // so "4, 0" installs the ansi atl71.dll on 9x only and "0, 4" the other one on NT only. In
    // OnlyBelowVersion a 0 sets no limit: "0,6" stops at NT 6 and leaves 9x open.
    static const char16_t* const kEntries[] = {
        u"MFC71u.dll\";   DestDir: \"{sys}\";  Flags: restartreplace uninsneveruninstall sharedfile\n",
        u"MFC71.dll\";    DestDir: \"{sys}\";  Flags: restartreplace uninsneveruninstall sharedfile\n",
        u"ansi\\atl71.dll\";     DestName: \"atl71.dll\"; DestDir: \"{sys}\"; MinVersion: 4, 0; Flags: "
        u"restartreplace uninsneveruninstall regserver noregerror sharedfile\n",
        u"atl71.dll\";     DestName: \"atl71.dll\"; DestDir: \"{sys}\"; MinVersion: 0, 4; Flags: "
        u"restartreplace "
        u"uninsneveruninstall regserver noregerror sharedfile\n",
        u"msvcp71.dll\";  DestDir: \"{sys}\";  Flags: restartreplace uninsneveruninstall sharedfile\n",
        u"msvcr71.dll\";   DestDir: \"{sys}\";  Flags: restartreplace uninsneveruninstall sharedfile\n",
        u"MFC71DEU.DLL\";   DestDir: \"{sys}\";  Flags: restartreplace uninsneveruninstall sharedfile\n",
        u"MFC71FRA.DLL\";   DestDir: \"{sys}\";  Flags: restartreplace uninsneveruninstall sharedfile\n",
        u"asycfilt.dll\"; DestDir: \"{sys}\";  OnlyBelowVersion: 0,6; Flags: restartreplace "
        u"uninsneveruninstall "
        u"sharedfile\n",
        u"comcat.dll\";   DestDir: \"{sys}\";  OnlyBelowVersion: 0,6; Flags: restartreplace "
        u"uninsneveruninstall "
        u"regserver sharedfile\n",
        u"oleaut32.dll\"; DestDir: \"{sys}\";  OnlyBelowVersion: 0,6; Flags: restartreplace "
        u"uninsneveruninstall "
        u"regserver sharedfile\n",
        u"olepro32.dll\"; DestDir: \"{sys}\";  OnlyBelowVersion: 0,6; Flags: restartreplace "
        u"uninsneveruninstall "
        u"regserver sharedfile\n",
        u"stdole2.tlb\";  DestDir: \"{sys}\";  OnlyBelowVersion: 0,6; Flags: restartreplace "
        u"uninsneveruninstall "
        u"regtypelib sharedfile\n",
    };
    // The entries begin with bare file names, so the folder needs its closing separator.
    const std::u16string runtime = as_Folder(resolve_PatternFolder(u"vcredist\\*.*"));
    out += u"; -- VC system files begin\n";
    for (const char16_t* entry : kEntries)
        out += u"Source: \"" + runtime + entry;
    out += u"; -- VC system files end\n; -- GDIplus begin\n";
    // Goes into the program's own folder, not into the system folder like the runtime files above.
    out += u"Source: \"" + as_Folder(resolve_PatternFolder(u"SourceData\\*.*")) +
           u"gdiplus.dll\";    DestDir: \"{app}\";  Flags: restartreplace uninsneveruninstall\n";
    out += u"; -- GDIplus end\n";
}

// Writes one entry for a program that is started from the setup's own medium: {src} is the folder
// the setup runs from, so the program is not packed into the setup. Values are written as given; a
// caller whose value needs quotes passes them along.
void CInnoInstall::write_RunEntry(std::u16string& out, std::u16string_view path,
                                  std::u16string_view parameters, std::u16string_view component,
                                  std::u16string_view language, std::u16string_view minVersion,
                                  std::u16string_view onlyBelow) {
    out += u"Filename: {src}\\";
    out += path;
    const std::pair<const char16_t*, std::u16string_view> parts[] = {{u";Parameters: ", parameters},
                                                                     {u";Components: ", component},
                                                                     {u";Languages: ", language},
                                                                     {u";MinVersion: ", minVersion},
                                                                     {u";OnlyBelowVersion: ", onlyBelow}};
    for (const auto& [key, value] : parts) {
        // An empty value drops its parameter, which leaves the entry unrestricted in that respect:
        // without a language it runs for all of them.
        if (value.empty()) continue;
        out += key;
        out += value;
    }
    out += u"\n";
}

// Writes an optional component. The name must equal the one given to write_RunEntry, or the run
// entries refer to an unknown component. The programs lie outside the setup, which therefore
// cannot count their size; extraSpace states it in bytes.
void CInnoInstall::write_Component(std::u16string& out, std::u16string_view name,
                                   std::u16string_view description, long long extraSpace) {
    out += u"Name: " + std::u16string(name) + u";Description: " + std::u16string(description) +
           u"; Flags: restart; Types: full;ExtraDiskSpaceRequired: " + number(extraSpace) + u"\n";
}

// Appends the whole script to out, section by section, with plain line feeds that save_Script
// later turns into CR LF. Main version, texts and file list must be in place, so prepare comes
// first. The language loops switch the language of babel_ and do not restore it; a text that
// depends on the language therefore has to be read after set_Language in the same pass.
void CInnoInstall::Write(std::u16string& out) {
    std::printf("CInnoInstall::Write::lang = %d\n", static_cast<int>(mask_));
    const std::u16string install = resolve_SourcePath(u"install\\");
    const std::u16string largeImage = resolve_SourcePath(u"install\\wizardlarge.bmp");
    const std::u16string smallImage = resolve_SourcePath(u"install\\wizardsmall.bmp");
    std::u16string outputFolder = install;
    if (!outputFolder.empty() && outputFolder.back() != u'/') outputFolder += u'/';
    outputFolder += u"distribute/multi/";
    // Without a resolved install folder the output path stays relative and no folder is made here.
    // If making it fails, that is logged and the script is still written.
    if (!install.empty()) {
        std::error_code error;
        fs::create_directories(fs::path(text::to_Utf8(outputFolder)), error);
        if (error) TAV_LOG_ERROR(logger, "cannot create the output folder: " << error.message());
    }
    // A date already set in today_ wins over the clock, which keeps the script reproducible.
    const std::u16string today = today_.empty() ? today_Text() : today_;
    const std::u16string program = main_Program();
    const std::u16string version = number(major_) + u"." + number(minor_) + u"." + number(build_);
    const std::u16string& product = productName_;

    // [Setup]
    out += u"[Setup]\nCompression=lzma/ultra\nAppName=" + product;
    out += u"\nAppPublisher=" + std::u16string(kMaker) + u"\nAppPublisherURL=" + text(kMsgPublisherUrl);
    out += u" \nAppVersion=" + label_ + u"\nAppUpdatesURL=" + text(kMsgUpdatesUrl);
    out += u"\nAppVerName=" + product + u" " + label_ + u" @ " + today;
    out += u"\nAppCopyright=" + std::u16string(kCopyright) + u"\nDefaultDirName={pf}\\" + product;
    out += u"\nDefaultGroupName=" + product + u"\nUninstallDisplayIcon={app}\\" + program;
    // The flags of this build go into the file name, unlike in the exports, which ask for the name
    // with flags 0.
    out += u"\nOutputDir=" + outputFolder + u"\nOutputBaseFilename=" + make_PackageName(babel_, flags_);
    out +=
        u"\nShowComponentSizes=true\nWizardStyle=modern\nChangesAssociations=true\nAlwaysUsePersonalGroup="
        u"true"
        u"\nAlwaysRestart=true\nWizardImageFile=" +
        largeImage;
    out += u"\nWizardSmallImageFile=" + smallImage;
    // The doubled brace in AppID and the single one before kModuleGuid both end up as "{{" in the
    // script, which Inno Setup reads as one literal brace.
    out +=
        u"\nPrivilegesRequired=admin\nUserInfoPage=false\nAppID={{63357B67-2EC6-4390-B926-A11D0C962344}"
        u"\nAppMutex={" +
        std::u16string(kModuleGuid);
    out += u"\nUninstallRestartComputer=true\nUninstallDisplayName=" + product;
    out +=
        u"\nAllowUNCPath=true\nAlwaysShowDirOnReadyPage=true\nAlwaysShowGroupOnReadyPage=true"
        u"\nSolidCompression=true\nLanguageDetectionMethod=uilanguage\nUsePreviousUserInfo=false\n";
    // The Unicode build gives 0 for Windows 9x and so refuses to run there; the ANSI build accepts
    // Windows 98 and later. Both ask for NT 4.0 with service pack 6.
    out += is_Unicode() ? u"MinVersion=0,4.0.1381sp6\n" : u"MinVersion=4.1.1998,4.0.1381sp6\n";
    out += u"VersionInfoVersion=" + version + (beta_ ? u"-BETA" : u"") + u"\n";
    out += u"VersionInfoTextVersion=" + label_ + u"\n";

    // [Languages]
    out += u"[Languages]\n";
    // The code written as Name here is what the Languages parameters in the later sections refer
    // to, so both must come from the same row. Languages outside the mask are skipped in all
    // sections alike; an entry naming one of them would not compile.
    for (int language = 0; language < kLanguages; ++language) {
        if (!includes(language)) continue;
        const LanguageEdition& row = language_Edition(language);
        // A row without a messages file, English, uses the default.isl in the compiler's own
        // folder.
        const std::u16string messages = row.messagesFile ? resolve_SourcePath(row.messagesFile)
                                                         : std::u16string(kCompilerFolder) + u"default.isl";
        out += u"Name: " + std::u16string(row.code) + u"; MessagesFile: " + messages + u"; LicenseFile: " +
               resolve_SourcePath(row.licence) + u"; InfoAfterFile: " + resolve_SourcePath(row.contact) +
               u"\n";
    }

    // [Dirs]
    out += u"[Dirs]\n";
    // The two folder names are translated, so an entry is bound to its language and only the
    // folders of the chosen one are made. With uninsalwaysuninstall the uninstaller also tries a
    // folder that existed before the setup, but removes it only when empty.
    for (int language = 0; language < kLanguages; ++language) {
        if (!includes(language)) continue;
        const std::u16string tail = u"\"; Flags: uninsalwaysuninstall; Languages: " +
                                    std::u16string(language_Edition(language).code) + u" \n";
        out += u"Name: \"{app}\\" + texts_[language].folderA + tail;
        out += u"Name: \"{app}\\" + texts_[language].folderB + tail;
    }
    out += u"Name: \"{app}\\logs\"; Flags: uninsalwaysuninstall\n";

    // [Files]
    out += u"[Files]\n";
    // The system bit 0x04 is in Full, Light and System but not in Mini, whose setup therefore
    // carries no runtime entries.
    if (flags_ & kSystemPart) write_Runtime(out);
    for (const CReleaseFile& file : files_) {
        out += u"Source: \"" + file.path + u"\"; DestDir: \"";
        write_Destination(out, file.destination, file.language);
        out += u"\"; ";
        // Fonts ignore their flagsKind: kind 33 neither overwrites a font that is already there
        // nor removes it later, since other programs may use it.
        if (file.destination == kDestFonts) {
            out += u"FontInstall: \"" + stem_Of(file.name()) + u"\"; ";
            write_Flags(out, 33);
        } else {
            write_Flags(out, file.flagsKind);
        }
        const std::u16string_view name = file.name();
        // The length test keeps the subtraction from wrapping on short names and asks for at least
        // one character before the extension.
        const bool exe = name.size() > 4 && text::equals_NoCase(name.substr(name.size() - 4), u".exe");
        const bool ocx = name.size() > 4 && text::equals_NoCase(name.substr(name.size() - 4), u".ocx");
        // A control is registered even when the file is not marked for it. An executable is left
        // out although marked, because regserver loads a library and calls its DllRegisterServer;
        // sippin.exe and wordpad.exe register themselves in the Run section.
        if (ocx || (file.registerServer && !exe)) out += u" regserver restartreplace";
        // A negative language stands for a file of all languages, and the parameter is left out.
        if (file.language >= 0)
            out += u"; Languages: " + std::u16string(language_Edition(file.language).code);
        out += u"; \n";
    }

    // [Icons]
    out += u"[Icons]\n";
    // A file without a language gets one shortcut entry per included language, with the name in
    // that language; with German and English built there are two entries, and the installer uses
    // the one that fits the chosen language. A file bound to a language appears in that pass only.
    for (int language = 0; language < kLanguages; ++language) {
        if (!includes(language)) continue;
        babel_.set_Language(language);
        const std::u16string code = language_Edition(language).code;
        for (const CReleaseFile& file : files_) {
            if (!file.has_Description() || (file.language >= 0 && file.language != language)) continue;
            out += u"Name: \"{commonprograms}\\{groupname}";
            write_GroupFolder(out, file.descriptionKind);
            out += u"\\" +
                   (file.descriptionKind == kDescByName ? file.descriptionName
                                                        : text(static_cast<unsigned>(file.descriptionId))) +
                   u"\"; Filename: \"";
            write_Destination(out, file.destination, file.language >= 0 ? file.language : language);
            out += u"\\" + std::u16string(file.name()) + u"\"; WorkingDir: \"{app}\"; Languages: " + code +
                   u" \n";
        }
    }
    // Shortcuts that belong to no entry in files_: registering and unregistering the provider, the
    // program on the desktop and in the Send To menu, the manual and the publisher's page.
    for (int language = 0; language < kLanguages; ++language) {
        if (!includes(language)) continue;
        babel_.set_Language(language);
        const std::u16string code = language_Edition(language).code;
        const std::u16string provider = unicode_Name(u"TavOleDB.ocx");
        const std::u16string providerGroup = u"Name: \"{commonprograms}\\{groupname}\\" + text(4693) + u"\\";
        // After the doubled quotes are resolved, regsvr32 gets one quoted path, so an installation
        // folder with blanks works.
        out += providerGroup + text(4372) + u"\"; Filename: {sys}\\regsvr32.exe; Parameters: \"\"\"{app}\\" +
               provider + u"\"\"\"; IconFilename: {sys}\\shell32.dll; IconIndex:45; Languages: " + code +
               u" \n";
        out += providerGroup + text(4373) +
               u"\"; Filename: {sys}\\regsvr32.exe; Parameters: \"/u \"\"{app}\\" + provider +
               u"\"\"\"; IconFilename: {sys}\\shell32.dll; IconIndex:131; Languages: " + code + u" \n";
        for (const char16_t* place : {u"{commondesktop}", u"{sendto}"})
            out += u"Name: \"" + std::u16string(place) + u"\\" + product + u"\"; FileName: \"{app}\\" +
                   program + u"\"; WorkingDir: \"{app}\";Languages: " + code + u" \n";
        const std::u16string links = u"Name: \"{commonprograms}\\{groupname}\\" + text(9) + u"\\";
        // format_Text takes its arguments as integers, so the text goes in as a pointer value. The
        // string in texts_ must stay unchanged until the call returns.
        const DWORD_PTR manual[] = {reinterpret_cast<DWORD_PTR>(texts_[language].manual.c_str())};
        std::u16string manualName = babel_.format_Text(4538, manual);
        // The message can carry the "&" that marks a menu shortcut key; in the name of a link it
        // would show as a character.
        std::erase(manualName, u'&');
        out += links + manualName + u"\"; FileName: \"" + text(4104) +
               u"\"; WorkingDir: \"{app}\"; Languages: " + code + u" \n";
        out += links + text(4518) + u"\"; FileName: \"" + text(kMsgPublisherUrl) +
               u"\"; WorkingDir: \"{app}\"; Languages: " + code + u" \n";
    }

    // [Registry]
    out += u"[Registry]\n";
    // The key holds major and minor version without the build number, so builds of one minor
    // version share their settings.
    const std::u16string registryRoot =
        u"SOFTWARE\\" + product + u"\\" + number(major_) + u"." + number(minor_) + u"\\{" + kModuleGuid;
    // Entries with translated text, or with the language itself as value, are written once per
    // language and bound to it. Those that are the same for all languages follow after the loop.
    for (int language = 0; language < kLanguages; ++language) {
        if (!includes(language)) continue;
        babel_.set_Language(language);
        const std::u16string code = language_Edition(language).code;
        const std::u16string treeType = product + u" - " + text(4681);
        write_FileType(out, u".gdf", 4424, treeType, program, 1, code);
        write_FileType(out, u".ged", 4421, treeType, program, 1, code);
        write_FileType(out, u".gfl", 4677, product + u" - " + text(4683), u"Sievlook.exe", 0, code);
        const std::u16string tail = u"; Flags: uninsdeletekey; Languages: " + code + u" \n";
        // With deletekey and no value the installer clears what an earlier installation left under
        // this key.
        out += u"Root: HKCU; Subkey: \"" + registryRoot + u"\\" + product + u"\\" + text(4191) +
               u"\"; Flags: deletekey; Languages: " + code + u" \n";
        // Stores the index of the chosen setup language, the same number that selects the row in
        // kLanguageEditions.
        out +=
            u"Root: HKCU; Subkey: Software\\Velmor Morav\\Ostrelle; ValueType: string; ValueName: "
            u"BabelLanguage; "
            u"ValueData: " +
            number(language) + tail;
        out += u"Root: HKLM; Subkey: " + std::u16string(kGraphicsFilter) +
               u"; ValueType: string; ValueName: Name; "
               u"ValueData: \"" +
               product + u" " + text(4678) + u"\"" + tail;
        out += u"Root: HKLM; Subkey: \"" + registryRoot +
               u"\"; ValueType: string; ValueName: Path;  ValueData: {app}" + tail;
        out += u"Root: HKLM; Subkey: \"" + registryRoot +
               u"\"; ValueType: string; ValueName: Group; ValueData: {commonprograms}\\{groupname}" + tail;
        // No ValueName is given, so the version becomes the default value of the product's key.
        out += u"Root: HKLM; Subkey: \"SOFTWARE\\" + product + u"\"; ValueType: string; ValueData: " +
               version + tail;
    }
    out += u"Root: HKCU; Subkey: Software\\Velmor Morav\\default; Flags: deletekey\n";
    const std::u16string filter = u"Root: HKLM; Subkey: " + std::u16string(kGraphicsFilter);
    out +=
        filter + u"; ValueType: string; ValueName: Extensions; ValueData: \"ged\"; Flags: uninsdeletekey\n";
    out += filter +
           u"; ValueType: string; ValueName: ExtensionsEx; ValueData: \"ged gdf\"; Flags: uninsdeletekey\n";
    out += filter + u"; ValueType: string; ValueName: Path; ValueData: \"{app}\\" +
           unicode_Name(u"sippin32.flt") + u"\"; Flags: uninsdeletekey\n";

    // [Run]
    out += u"[Run]\n";
    // Files unpacked to the temporary folder are installers of their own and are started once the
    // files are copied. They run quietly and must not restart the machine in the middle of the
    // setup, which asks for a restart itself through AlwaysRestart.
    for (const CReleaseFile& file : files_)
        if (file.destination == kDestTmp)
            out += u"Filename: \"{tmp}\\" + std::u16string(file.name()) + u"\"; Parameters: /q:a /r:n\n";
    out += u"Filename: {app}\\" + unicode_Name(u"sippin.exe") + u"; Parameters: /RegServer\n";
    out += u"Filename: {app}\\" + unicode_Name(u"wordpad.exe") + u"; Parameters: /RegServer\n";
    // The extras lie beside the setup on the medium, so their run entries and the Components
    // section they refer to are written for the CD edition only.
    if (flags_ & kCdEdition) {
        // The two Windows Installer packages exclude each other: the first has 0 as its NT minimum
        // and runs on 9x only, the second has 0 for 9x and runs from NT 4.0 SP6 up to, but not
        // including, 5.01.2600. Neither depends on a component.
        write_RunEntry(out, u"misc\\InstMsiA.exe", u"/q", {}, {}, u"4.1.1998,0", u"0,4.0.1381");
        write_RunEntry(out, u"misc\\InstMsiW.exe", u"/q", {}, {}, u"0,4.0.1381sp6", u"0,5.01.2600");
        write_RunEntry(out, u"ghostscript\\ghost.exe", u"/silent", u"GhostScript", {}, {}, {});
        for (const char16_t* agent :
             {u"agents\\MSagent.exe", u"agents\\Genie.exe", u"agents\\Merlin.exe", u"agents\\Peedy.exe",
              u"agents\\Robby.exe", u"agents\\James.exe", u"agents\\Claude.exe"})
            write_RunEntry(out, agent, u"/r:n /q", u"Agent", {}, {}, {});
        // Indexed by language. Swedish has an empty list, so its pass in the loop below writes
        // nothing.
        static const std::vector<const char16_t*> kAgentLanguages[kLanguages] = {
            {u"agents\\de\\AgtX0407.exe", u"agents\\de\\lhttsged.exe"},
            {u"agents\\en\\tv_enua.exe"},
            {u"agents\\fr\\AgtX040C.exe", u"agents\\fr\\lhttsfrf.exe"},
            {u"agents\\da\\AgtX0406.exe"},
            {}};
        for (int language = 0; language < kLanguages; ++language)
            if (includes(language))
                for (const char16_t* agent : kAgentLanguages[language])
                    write_RunEntry(out, agent, u"/r:n /q", u"Agent", language_Edition(language).code, {}, {});
        for (const char16_t* agent : {u"agents\\spchapi.exe", u"agents\\spchcpl.exe"})
            write_RunEntry(out, agent, u"/r:n /q", u"Agent", {}, {}, {});
        for (const char16_t* help : {u"htmlhelp\\htmlhelp.exe", u"htmlhelp\\hhupd.exe"})
            write_RunEntry(out, help, u"/r:n /q:a", u"HTML", {}, {}, {});
        // Indexed by language, with the reader for newer systems first and the one for older
        // systems second. A row has both or neither, since only the first is tested.
        static const char16_t* const kReaders[kLanguages][2] = {{u"AdbeRdr60_deu.exe", u"rp505deu.exe"},
                                                                {u"AdbeRdr60_enu.exe", u"rp505enu.exe"},
                                                                {nullptr, nullptr},
                                                                {u"AdbeRdr60_dan.exe", u"ar505dan.exe"},
                                                                {nullptr, nullptr}};
        for (int language = 0; language < kLanguages; ++language) {
            if (!includes(language)) continue;
            const std::u16string code = language_Edition(language).code;
            // Quotes are nested twice here. Once the script's doubling is resolved, the parameter
            // reads /q /c:"ie6wzd.exe /x /q /M:1 /i:n /S:""#e""", in which the inner pairs are
            // meant for the package's own command line.
            write_RunEntry(out, u"ie\\FLAT\\WIN32\\" + code + u"\\ie6setup.exe",
                           u"\"/q /c:\"\"ie6wzd.exe /x /q /M:1 /i:n /S:\"\"\"\"#e\"\"\"\"\"\"\"", u"IE6",
                           code, {}, {});
            // Tested after the browser entry, so French and Swedish still get that one.
            if (!kReaders[language][0]) continue;
            // The same version pair is the minimum here and the upper limit in the next entry, so
            // exactly one of the two readers runs on a given system.
            write_RunEntry(out, u"acrobat\\" + code + u"\\" + kReaders[language][0], {}, u"Acrobat", code,
                           u"4.1.2222,5.0.2195", {});
            write_RunEntry(out, u"acrobat\\" + code + u"\\" + kReaders[language][1], {}, u"Acrobat", code, {},
                           u"4.1.2222,5.0.2195");
        }
        // [Components]
        out += u"[Components]\n";
        // The five names match the component arguments of the run entries above; renaming one
        // means changing both places.
        write_Component(out, u"IE6", u"Internet Explorer 6", 71600182);
        write_Component(out, u"Agent", u"MS Agents", 20447048);
        write_Component(out, u"HTML", u"HTML Help Workshop", 4247552);
        write_Component(out, u"Acrobat", u"Adobe Acrobat Reader", 9903096);
        write_Component(out, u"GhostScript", u"GhostScript/View", 8931840);
    }

    // [UninstallRun]
    out += u"[UninstallRun]\n";
    // Undoes the /RegServer calls of the Run section. The uninstaller runs these entries before it
    // deletes files, so the programs are still there to unregister themselves.
    out += u"Filename: {app}\\" + unicode_Name(u"sippin.exe") + u"; Parameters: /UnregServer\n";
    out += u"Filename: {app}\\" + unicode_Name(u"wordpad.exe") + u"; Parameters: /UnregServer\n";
}

// Builds the script in memory, then writes it in the ANSI code page with CR LF line ends. False,
// logged, when the conversion, the opening or the writing fails; MakeInstallW then does not start
// the compiler.
bool CInnoInstall::save_Script(const fs::path& scriptPath) {
    std::u16string script;
    Write(script);
    std::u16string lines;
    // One sixteenth more leaves room for the added carriage returns at about one line end in 16
    // characters; shorter lines merely cause another allocation.
    lines.reserve(script.size() + script.size() / 16);
    for (char16_t c : script) {
        if (c == u'\n') lines += u'\r';
        lines += c;
    }
    const std::optional<std::string> bytes = text::to_CodePage(lines, text::ANSI_CODE_PAGE);
    // Binary mode keeps the stream from changing the line ends again. Opening empties an existing
    // script even when the conversion gave nothing, so its old content is not kept.
    std::ofstream file(scriptPath, std::ios::binary | std::ios::trunc);
    if (bytes && file) file.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    // The flush brings out write errors that would otherwise stay in the buffer until the file
    // closes, after the result is returned. A file that did not open fails here too.
    if (!bytes || !file.flush()) {
        TAV_LOG_ERROR(logger, "cannot write the setup script " << scriptPath.string());
        return false;
    }
    return true;
}

}  // namespace release
