// The setup script of a release: one small release as a whole, and the parts that vary with the edition.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TavBabel/release/CInnoInstall.h"
#include "TavBabel/tests/release_fixture.h"

namespace {

using release::CInnoInstall;

// Each test asks script() for a finished setup script and searches that text. The mask picks the
// languages, one bit each: 0x01 brings the "de" rows, 0x04 the "fr" rows and 0x08 the "dk" rows.
// The flags pick the edition.
class ReleaseScript : public release_test::ReleaseTree {
protected:
    // The script of a prepared release with the tree's folder written as "<tree>".
    std::string script(unsigned mask, std::uint32_t flags) {
        // 39910 is the build number. It comes back in the text as "v5.2(39910)" and, in dotted
        // form, as "5.2.39910".
        CInnoInstall install(*babel_, mask, flags, base(), 39910);
        install.prepare(flags);
        // A fixed date has to be set before Write, or AppVerName, which ends in "@ 07.04.2009",
        // would differ from one day to the next.
        install.set_Today(u"07.04.2009");
        std::u16string out;
        install.Write(out);
        // Write delivers UTF-16, while the expected texts below are plain char strings.
        std::string text = text::to_Utf8(out);
        const std::string folder = tree();
        // After a replacement the search goes on from the same place. It comes to an end because
        // each round removes one occurrence of the folder; this needs a folder name that is not
        // empty and does not occur in "<tree>" itself.
        for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
            text.replace(at, folder.size(), "<tree>");
        return text;
    }
    // Counts matches that overlap as well, because the search moves on by one character after each
    // hit: "aa" is found twice in "aaa".
    static std::size_t count(const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

// A Mini edition for German: no runtime block, no CD entries, every section in its order.
const char kMiniGerman[] = R"script([Setup]
Compression=lzma/ultra
AppName=Ostrelle
AppPublisher=Velmor Morav
AppPublisherURL=m4099-de 
AppVersion=v5.2(39910) (ANSI)
AppUpdatesURL=m4101-de
AppVerName=Ostrelle v5.2(39910) (ANSI) @ 07.04.2009
AppCopyright=Copyright (C) Velmor Morav
DefaultDirName={pf}\Ostrelle
DefaultGroupName=Ostrelle
UninstallDisplayIcon={app}\quivet.exe
OutputDir=<tree>/Stemvale/install/distribute/multi/
OutputBaseFilename=OstrelleMini
ShowComponentSizes=true
WizardStyle=modern
ChangesAssociations=true
AlwaysUsePersonalGroup=true
AlwaysRestart=true
WizardImageFile=<tree>/Stemvale/install/wizardlarge.bmp
WizardSmallImageFile=<tree>/Stemvale/install/wizardsmall.bmp
PrivilegesRequired=admin
UserInfoPage=false
AppID={{63357B67-2EC6-4390-B926-A11D0C962344}
AppMutex={{6889DFBA-3F51-485E-AAEE-572884E8B0DB}
UninstallRestartComputer=true
UninstallDisplayName=Ostrelle
AllowUNCPath=true
AlwaysShowDirOnReadyPage=true
AlwaysShowGroupOnReadyPage=true
SolidCompression=true
LanguageDetectionMethod=uilanguage
UsePreviousUserInfo=false
MinVersion=4.1.1998,4.0.1381sp6
VersionInfoVersion=5.2.39910
VersionInfoTextVersion=v5.2(39910) (ANSI)
[Languages]
Name: de; MessagesFile: <tree>/Stemvale/install/German-2-5.1.11.isl; LicenseFile: <tree>/Stemvale/Install/SourceData/german/LicTempl.txt; InfoAfterFile: <tree>/Stemvale/Install/SourceData/contact.txt
[Dirs]
Name: "{app}\m4673-de"; Flags: uninsalwaysuninstall; Languages: de 
Name: "{app}\m4674-de"; Flags: uninsalwaysuninstall; Languages: de 
Name: "{app}\logs"; Flags: uninsalwaysuninstall
[Files]
Source: "<tree>/bin/Babel.exe"; DestDir: "{app}"; Flags: restartreplace noregerror ignoreversion; 
Source: "<tree>/bin/Backup.gfl"; DestDir: "{app}"; Flags: restartreplace noregerror ignoreversion; 
Source: "<tree>/Stemvale/quivet/log4j.xml"; DestDir: "{app}"; Flags: restartreplace noregerror ignoreversion; 
Source: "<tree>/bin/Quivet.exe"; DestDir: "{app}"; Flags: restartreplace noregerror ignoreversion; 
Source: "<tree>/bin/sippin.exe"; DestDir: "{app}"; Flags: restartreplace noregerror ignoreversion; 
Source: "<tree>/bin/sippinps.dll"; DestDir: "{app}"; Flags: restartreplace noregerror ignoreversion regserver restartreplace; 
Source: "<tree>/bin/TavOleDB.ocx"; DestDir: "{app}"; Flags: restartreplace noregerror ignoreversion regserver restartreplace; 
Source: "<tree>/Stemvale/Install/SourceData/german/tips.txt"; DestDir: "{app}"; Flags: restartreplace noregerror ignoreversion; Languages: de; 
Source: "<tree>/Stemvale/homepage/VoziZidid/Vozizidid.chm"; DestDir: "{app}"; Flags: restartreplace noregerror ignoreversion; Languages: de; 
[Icons]
Name: "{commonprograms}\{groupname}\m4668-de"; Filename: "{app}\Babel.exe"; WorkingDir: "{app}"; Languages: de 
Name: "{commonprograms}\{groupname}\Ostrelle"; Filename: "{app}\Quivet.exe"; WorkingDir: "{app}"; Languages: de 
Name: "{commonprograms}\{groupname}\m57666-de"; Filename: "{app}\Vozizidid.chm"; WorkingDir: "{app}"; Languages: de 
Name: "{commonprograms}\{groupname}\OLE DB\m4372-de"; Filename: {sys}\regsvr32.exe; Parameters: """{app}\TavOleDB.ocx"""; IconFilename: {sys}\shell32.dll; IconIndex:45; Languages: de 
Name: "{commonprograms}\{groupname}\OLE DB\m4373-de"; Filename: {sys}\regsvr32.exe; Parameters: "/u ""{app}\TavOleDB.ocx"""; IconFilename: {sys}\shell32.dll; IconIndex:131; Languages: de 
Name: "{commondesktop}\Ostrelle"; FileName: "{app}\quivet.exe"; WorkingDir: "{app}";Languages: de 
Name: "{sendto}\Ostrelle"; FileName: "{app}\quivet.exe"; WorkingDir: "{app}";Languages: de 
Name: "{commonprograms}\{groupname}\m9-de\m4538-de Handbuch.chm"; FileName: "m4104-de"; WorkingDir: "{app}"; Languages: de 
Name: "{commonprograms}\{groupname}\m9-de\m4518-de"; FileName: "m4099-de"; WorkingDir: "{app}"; Languages: de 
[Registry]
Root: HKCR; Subkey: ".gdf"; ValueType: string; ValueName: ""; ValueData: "Ostrelle - m4681-de"; Flags: uninsdeletevalue; Languages: de
Root: HKCR; Subkey: "Ostrelle - m4681-de"; ValueType: string; ValueName: ""; ValueData: "m4424-de"; Flags: uninsdeletekey; Languages: de
Root: HKCR; Subkey: "Ostrelle - m4681-de\DefaultIcon"; ValueType: string; ValueName: ""; ValueData: "{app}\quivet.exe,1"; Flags: uninsdeletekey; Languages: de
Root: HKCR; Subkey: "Ostrelle - m4681-de\shell\open\command"; ValueType: string; ValueName: ""; ValueData: """{app}\quivet.exe"" ""%1"""; Flags: uninsdeletekey; Languages: de
Root: HKCR; Subkey: ".ged"; ValueType: string; ValueName: ""; ValueData: "Ostrelle - m4681-de"; Flags: uninsdeletevalue; Languages: de
Root: HKCR; Subkey: "Ostrelle - m4681-de"; ValueType: string; ValueName: ""; ValueData: "m4421-de"; Flags: uninsdeletekey; Languages: de
Root: HKCR; Subkey: "Ostrelle - m4681-de\DefaultIcon"; ValueType: string; ValueName: ""; ValueData: "{app}\quivet.exe,1"; Flags: uninsdeletekey; Languages: de
Root: HKCR; Subkey: "Ostrelle - m4681-de\shell\open\command"; ValueType: string; ValueName: ""; ValueData: """{app}\quivet.exe"" ""%1"""; Flags: uninsdeletekey; Languages: de
Root: HKCR; Subkey: ".gfl"; ValueType: string; ValueName: ""; ValueData: "Ostrelle - m4683-de"; Flags: uninsdeletevalue; Languages: de
Root: HKCR; Subkey: "Ostrelle - m4683-de"; ValueType: string; ValueName: ""; ValueData: "m4677-de"; Flags: uninsdeletekey; Languages: de
Root: HKCR; Subkey: "Ostrelle - m4683-de\DefaultIcon"; ValueType: string; ValueName: ""; ValueData: "{app}\Sievlook.exe,0"; Flags: uninsdeletekey; Languages: de
Root: HKCR; Subkey: "Ostrelle - m4683-de\shell\open\command"; ValueType: string; ValueName: ""; ValueData: """{app}\Sievlook.exe"" ""%1"""; Flags: uninsdeletekey; Languages: de
Root: HKCU; Subkey: "SOFTWARE\Ostrelle\5.2\{{6889DFBA-3F51-485E-AAEE-572884E8B0DB}\Ostrelle\m4191-de"; Flags: deletekey; Languages: de 
Root: HKCU; Subkey: Software\Velmor Morav\Ostrelle; ValueType: string; ValueName: BabelLanguage; ValueData: 0; Flags: uninsdeletekey; Languages: de 
Root: HKLM; Subkey: SOFTWARE\Microsoft\Shared Tools\Graphics Filters\Import\GED; ValueType: string; ValueName: Name; ValueData: "Ostrelle m4678-de"; Flags: uninsdeletekey; Languages: de 
Root: HKLM; Subkey: "SOFTWARE\Ostrelle\5.2\{{6889DFBA-3F51-485E-AAEE-572884E8B0DB}"; ValueType: string; ValueName: Path;  ValueData: {app}; Flags: uninsdeletekey; Languages: de 
Root: HKLM; Subkey: "SOFTWARE\Ostrelle\5.2\{{6889DFBA-3F51-485E-AAEE-572884E8B0DB}"; ValueType: string; ValueName: Group; ValueData: {commonprograms}\{groupname}; Flags: uninsdeletekey; Languages: de 
Root: HKLM; Subkey: "SOFTWARE\Ostrelle"; ValueType: string; ValueData: 5.2.39910; Flags: uninsdeletekey; Languages: de 
Root: HKCU; Subkey: Software\Velmor Morav\default; Flags: deletekey
Root: HKLM; Subkey: SOFTWARE\Microsoft\Shared Tools\Graphics Filters\Import\GED; ValueType: string; ValueName: Extensions; ValueData: "ged"; Flags: uninsdeletekey
Root: HKLM; Subkey: SOFTWARE\Microsoft\Shared Tools\Graphics Filters\Import\GED; ValueType: string; ValueName: ExtensionsEx; ValueData: "ged gdf"; Flags: uninsdeletekey
Root: HKLM; Subkey: SOFTWARE\Microsoft\Shared Tools\Graphics Filters\Import\GED; ValueType: string; ValueName: Path; ValueData: "{app}\sippin32.flt"; Flags: uninsdeletekey
[Run]
Filename: {app}\sippin.exe; Parameters: /RegServer
Filename: {app}\wordpad.exe; Parameters: /RegServer
[UninstallRun]
Filename: {app}\sippin.exe; Parameters: /UnregServer
Filename: {app}\wordpad.exe; Parameters: /UnregServer
)script";

// Compares the script as a whole, so the order of sections, the order of rows and even the blanks
// at the ends of some rows are part of the expectation. The other tests look only for the pieces
// that change with the flags or the languages.
TEST_F(ReleaseScript, MiniEditionForGerman) {
    EXPECT_EQ(script(0x01, 0x10), kMiniGerman);
}

}  // namespace

namespace {

// The two scripts differ by the flag 0x02 alone (0x10 against 0x12), so each difference found here
// comes from the character set.
TEST_F(ReleaseScript, CharacterSetChoosesProgramNames) {
    const std::string ansi = script(0x01, 0x10);
    EXPECT_NE(ansi.find("MinVersion=4.1.1998,4.0.1381sp6\n"), std::string::npos);
    EXPECT_NE(ansi.find("UninstallDisplayIcon={app}\\quivet.exe\n"), std::string::npos);
    // Looks for the wrong name as well as the right one: a script that listed both programs would
    // pass the check above.
    EXPECT_EQ(ansi.find("quivetU.exe"), std::string::npos);

    // The first half of MinVersion is for the Windows 9x line. Its change from 4.1.1998 to 0 shuts
    // that line out of the Unicode edition, while the NT half stays 4.0.1381sp6.
    const std::string unicode = script(0x01, 0x12);
    EXPECT_NE(unicode.find("MinVersion=0,4.0.1381sp6\n"), std::string::npos);
    // The U belongs to the file name proper, before the extension, and has to turn up in every
    // section that refers to a program: setup, icons, registry, run and uninstall. The part is
    // printed on failure, as the loop would not show which row was missing.
    for (const char* part :
         {"UninstallDisplayIcon={app}\\quivetU.exe\n", "OutputBaseFilename=OstrelleMini-UNICODE\n",
          "Parameters: \"\"\"{app}\\TavOleDBU.ocx\"\"\"", "ValueData: \"{app}\\sippin32U.flt\"",
          "Filename: {app}\\sippinU.exe; Parameters: /RegServer\n",
          "Filename: {app}\\wordpadU.exe; Parameters: /UnregServer\n",
          "VersionInfoTextVersion=v5.2(39910) (UNICODE)\n"})
        EXPECT_NE(unicode.find(part), std::string::npos) << part;
    // "quivetU.exe" does not contain "quivet.exe", so a hit would be a leftover ANSI name. The
    // search is case sensitive and covers the lower-case spelling of the icon and registry rows.
    EXPECT_EQ(unicode.find("quivet.exe"), std::string::npos);
}

// The mask 0x09 is 0x01 | 0x08, two languages in one script. Rows that depend on a language must
// then appear once for each of them.
TEST_F(ReleaseScript, EveryLanguageGetsItsRows) {
    const std::string text = script(0x09, 0x10);  // German and Danish
    EXPECT_EQ(count(text, "; MessagesFile: "), 2u);
    EXPECT_NE(text.find("Name: de; "), std::string::npos);
    EXPECT_NE(text.find("Name: dk; "), std::string::npos);
    // Two folders in two languages make four rows. The logs folder is not counted: its row has no
    // Languages part and ends after the flags.
    EXPECT_EQ(count(text, "\"; Flags: uninsalwaysuninstall; Languages: "), 4u);
    // The blank before the line end is part of the row, as it is in the German script above.
    EXPECT_NE(text.find("Name: \"{app}\\m4674-dk\"; Flags: uninsalwaysuninstall; Languages: dk \n"),
              std::string::npos);
    // ValueData is the position of the language's bit in the mask: 0x01 is bit 0 and gives 0, 0x08
    // is bit 3 and gives 3.
    EXPECT_NE(text.find("ValueName: BabelLanguage; ValueData: 0; Flags: uninsdeletekey; Languages: de \n"),
              std::string::npos);
    EXPECT_NE(text.find("ValueName: BabelLanguage; ValueData: 3; Flags: uninsdeletekey; Languages: dk \n"),
              std::string::npos);
    // Together with the two rows found above, a count of two rules out a row for a language that
    // was not asked for.
    EXPECT_EQ(count(text, "ValueName: BabelLanguage"), 2u);
    // Language-independent icons are repeated per language in that language's texts.
    EXPECT_NE(text.find("Name: \"{commonprograms}\\{groupname}\\m4668-dk\"; Filename: \"{app}\\Babel.exe\"; "
                        "WorkingDir: \"{app}\"; Languages: dk \n"),
              std::string::npos);
    // Components and files taken from {src} belong to the CD edition, which the next test builds
    // by adding 0x40 to these flags.
    EXPECT_EQ(text.find("[Components]"), std::string::npos);
    EXPECT_EQ(text.find("{src}"), std::string::npos);
}

// The flags 0x50 are 0x10 with 0x40 added, and 0x40 brings in the installers that lie beside the
// setup program. The two Acrobat rows share one version limit, as MinVersion in the first and
// OnlyBelowVersion in the second, so a given Windows runs one of them and not both.
TEST_F(ReleaseScript, CdEditionRunsTheOtherInstallers) {
    const std::string german = script(0x01, 0x50);
    // Quotes inside a quoted parameter are doubled. In the ie6setup row the seven quotes after #e
    // are three doubled quotes and the one that closes the parameter. Two parts reach across a
    // section border on purpose: IE6 has to be the first row of [Components], and GhostScript the
    // last one before [UninstallRun].
    for (const char* part :
         {"Filename: {src}\\misc\\InstMsiA.exe;Parameters: /q;MinVersion: 4.1.1998,0;OnlyBelowVersion: "
          "0,4.0.1381\n",
          "Filename: {src}\\ghostscript\\ghost.exe;Parameters: /silent;Components: GhostScript\n",
          "Filename: {src}\\agents\\de\\lhttsged.exe;Parameters: /r:n /q;Components: Agent;Languages: de\n",
          "Filename: {src}\\ie\\FLAT\\WIN32\\de\\ie6setup.exe;Parameters: \"/q /c:\"\"ie6wzd.exe /x /q /M:1 "
          "/i:n "
          "/S:\"\"\"\"#e\"\"\"\"\"\"\";Components: IE6;Languages: de\n",
          "Filename: {src}\\acrobat\\de\\AdbeRdr60_deu.exe;Components: Acrobat;Languages: de;MinVersion: "
          "4.1.2222,5.0.2195\n",
          "Filename: {src}\\acrobat\\de\\rp505deu.exe;Components: Acrobat;Languages: de;OnlyBelowVersion: "
          "4.1.2222,5.0.2195\n",
          "[Components]\nName: IE6;Description: Internet Explorer 6; Flags: restart; Types: "
          "full;ExtraDiskSpaceRequired: 71600182\n",
          "Name: GhostScript;Description: GhostScript/View; Flags: restart; Types: "
          "full;ExtraDiskSpaceRequired: "
          "8931840\n[UninstallRun]\n"})
        EXPECT_NE(german.find(part), std::string::npos) << part;

    // French has an agent of its own but no Acrobat installer, so a language without a given
    // installer must leave the row out altogether.
    const std::string french = script(0x04, 0x50);
    EXPECT_EQ(french.find("acrobat"), std::string::npos);
    EXPECT_NE(french.find("agents\\fr\\AgtX040C.exe"), std::string::npos);
    // A German path here would mean that the installers do not follow the mask.
    EXPECT_EQ(french.find("agents\\de\\"), std::string::npos);
}

// Each half sets a single flag, 0x08 for the fonts and 0x04 for the runtime block, to show that
// neither brings the other's rows along.
TEST_F(ReleaseScript, FontsAndTheRuntimeBlock) {
    const std::string data = script(0x01, 0x08);
    // Other programs may use the same font, so it is installed only where it is absent and stays
    // when the program is removed.
    EXPECT_NE(
        data.find("Source: \"<tree>/bin/fonts/arial.ttf\"; DestDir: \"{fonts}\"; FontInstall: \"arial\"; "
                  "Flags: uninsneveruninstall onlyifdoesntexist; \n"),
        std::string::npos);
    // The font package passes through two sections: [Files] unpacks it to {tmp}, and [Run] starts
    // it from there. Both rows must name the same file, and deleteafterinstall clears it away at
    // the end.
    EXPECT_NE(data.find("Source: \"<tree>/bin/arial32.exe\"; DestDir: \"{tmp}\"; Flags: deleteafterinstall "
                        "ignoreversion; \n"),
              std::string::npos);
    // The section title is part of the search, so the font package has to be the first program
    // run.
    EXPECT_NE(data.find("[Run]\nFilename: \"{tmp}\\arial32.exe\"; Parameters: /q:a /r:n\n"),
              std::string::npos);
    EXPECT_EQ(data.find("VC system files"), std::string::npos);

    const std::string system = script(0x01, 0x04);
    // The title and the opening remark are searched together, which puts the runtime block before
    // all other rows of [Files].
    EXPECT_NE(
        system.find("[Files]\n; -- VC system files begin\nSource: \"<tree>/bin/vcredist/MFC71u.dll\";   "
                    "DestDir: \"{sys}\";  Flags: restartreplace uninsneveruninstall sharedfile\n"),
        std::string::npos);
    // One long part, so that the end of the runtime block and the whole GDIplus block must follow
    // each other without a row between them.
    EXPECT_NE(
        system.find("Source: \"<tree>/bin/vcredist/stdole2.tlb\";  DestDir: \"{sys}\";  OnlyBelowVersion: "
                    "0,6; Flags: restartreplace uninsneveruninstall regtypelib sharedfile\n; -- VC system "
                    "files end\n; -- GDIplus begin\nSource: \"<tree>/Stemvale/SourceData/gdiplus.dll\";    "
                    "DestDir: \"{app}\";  Flags: restartreplace uninsneveruninstall\n; -- GDIplus end\n"),
        std::string::npos);
    // gdiplus.dll is not in this sum, because its row goes to {app}.
    EXPECT_EQ(count(system, "DestDir: \"{sys}\""), 13u + 1u);  // the runtime and MSMAPI32.OCX
    // The second restartreplace comes along with regserver, as in the sippinps.dll and
    // TavOleDB.ocx rows of the German script, so the repeated word is expected.
    EXPECT_NE(system.find("Source: \"<tree>/bin/MSMAPI32.OCX\"; DestDir: \"{sys}\";  Flags: restartreplace "
                          "uninsneveruninstall regserver restartreplace; \n"),
              std::string::npos);
}

TEST_F(ReleaseScript, SavedScriptHasAnsiTextAndCrLf) {
    // The program name gets a letter outside ASCII, since a plain ASCII name would look the same
    // in every encoding the file might have.
    babel_->texts[{-1, 4096}] = u"Östrelle";
    // Works without script(), because save_Script has to produce the bytes of the file itself. No
    // date is set: the checks below do not reach a line that holds it.
    CInnoInstall install(*babel_, 0x01, 0x10, base(), 39910);
    install.prepare(0x10);
    const std::filesystem::path path = root_ / "quivet.iss";
    ASSERT_TRUE(install.save_Script(path));
    // Binary mode, so that the stream does not turn CR LF into LF before the line ends are
    // checked.
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 tests the very start of the file, so a byte order mark
    // would fail too. The letter Ö must be the single byte D6; in UTF-8 it would be the two bytes
    // C3 96.
    EXPECT_EQ(bytes.rfind("[Setup]\r\nCompression=lzma/ultra\r\nAppName=\xD6strelle\r\n", 0), 0u);
    // Each CR LF contains one LF, so equal counts mean that no LF stands alone.
    EXPECT_EQ(count(bytes, "\n"), count(bytes, "\r\n"));
    // The folder does not exist: saving has to report this by its result and must not create the
    // folder.
    EXPECT_FALSE(install.save_Script(root_ / "missing" / "quivet.iss"));
}

}  // namespace
