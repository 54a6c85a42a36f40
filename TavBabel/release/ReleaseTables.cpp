/*
 * Holds the constant tables behind the setup script: the edition names, one row per setup
 * language, and the shipped files in four groups. The accessors return references and pointers
 * into static arrays, so callers own nothing and the results stay valid for the whole run. The
 * language index ties the tables to the script writer, which walks the same indices and uses a
 * row's code to bind script entries to a language.
 */
#include "TavBabel/release/ReleaseTables.h"

#include <iterator>

#include "platform/text/text.h"

namespace release {

const char16_t* edition_Name(std::uint32_t flags) {
    // The mask drops the character set and CD bits: 0x5E becomes 0x1C and gives "Full". Flags of 0
    // reach the default, which is how a package name without an edition word is asked for.
    switch (flags & kEditionMask) {
        case 0x1C:
            return u"Full";
        case 0x14:
            return u"Light";
        case 0x10:
            return u"Mini";
        case 0x04:
            return u"System";
        default:
            return u"";
    }
}

namespace {

// Expands to two initializers, for help and quickStartHelp, in the order of the struct's members.
#define TAV_HELP_DE u"../Stemvale/homepage/help/quivet.chm", u"../Stemvale/homepage/VoziZidid/Vozizidid.chm"
#define TAV_HELP_DK \
    u"../Stemvale/homepage/danish/quivet.chm", u"../Stemvale/homepage/danish/VoziZidid/Vozizidid.chm"
// Expands to helpUpdate, tips and licence. The folder must be a u"" literal, as it is joined with
// its neighbours at compile time.
#define TAV_SOURCE(folder)                                      \
    u"../Stemvale/Install/SourceData/" folder u"/hhupd.exe",    \
        u"../Stemvale/Install/SourceData/" folder u"/tips.txt", \
        u"../Stemvale/Install/SourceData/" folder u"/LicTempl.txt"

// The contact text shown after installation: the maker's own and the Scandinavian partner's.
constexpr const char16_t* kContact = u"../Stemvale/Install/SourceData/contact.txt";
constexpr const char16_t* kContactNordic = u"../Stemvale/Install/SourceData/contact_nordic.txt";

// The position of a row is its language index, so rows may not be reordered. Initialization goes
// by position: a new member in LanguageEdition needs a value at the same place in all rows. The
// code in a row becomes the language's name in the setup script.
const LanguageEdition kLanguageEditions[kLanguageEditionCount] = {
    {0, u"IT_GER.LNG", u"SFXGER.BIN", u"German-2-5.1.11.isl", TAV_HELP_DE, TAV_SOURCE(u"german"), u"de",
     kContact},
    {1, u"IT_ENG.LNG", u"SFXENG.BIN", nullptr, TAV_HELP_DE, TAV_SOURCE(u"english"), u"en", kContact},
    {2, u"IT_FRA.LNG", u"SFXFRA.BIN", u"French-15-5.1.11.isl", TAV_HELP_DE, TAV_SOURCE(u"french"), u"fr",
     kContact},
    {3, u"IT_DAN.LNG", u"SFXDAN.BIN", u"Danish-5-5.1.11.isl", TAV_HELP_DK, TAV_SOURCE(u"danish"), u"dk",
     kContactNordic},
    {4, u"IT_DAN.LNG", u"SFXDAN.BIN", u"Swedish-8-5.1.0.isl", TAV_HELP_DK, TAV_SOURCE(u"swedish"), u"se",
     kContactNordic},
};

#undef TAV_HELP_DE
#undef TAV_HELP_DK
#undef TAV_SOURCE

const char16_t* const kProgram[] = {u"Quivet.exe",
                                    u"Babel.exe",
                                    u"Sievlook.exe",
                                    u"WordPad.exe",
                                    u"TavBabel.dll",
                                    u"TavDlgX.dll",
                                    u"general.dll",
                                    u"TavNode.dll",
                                    u"TavOpt.dll",
                                    u"TavPlugins.dll",
                                    u"TavQuivet.dll",
                                    u"pixelon.dll",
                                    u"libjpeg.dll",
                                    u"libpng.dll",
                                    u"libtiff.dll",
                                    u"Addinyard.dll",
                                    u"Regex.dll",
                                    u"viewers.dll",
                                    u"zlib.dll",
                                    u"Messages.dll",
                                    u"Panelnub.ocx",
                                    u"gdiplus.dll",
                                    u"TavOleDB.ocx",
                                    u"BCGCBResDEU.dll",
                                    u"BCGCBResDEN.dll",
                                    u"BCGCBResFRA.dll",
                                    u"BCGCBResSWE.dll",
                                    u"BCGSkinDownloader.dll",
                                    u"../Stemvale/quivet/log4j.xml"};
const char16_t* const kSystem[] = {u"mschrt20.ocx", u"MSMAPI32.OCX", u"Riched30.exe", u"hhupd.exe",
                                   u"50comupd.exe"};
// Whole file names are compared, so Riched30.exe in kSystem does not match. The gdiplus.dll in
// kProgram does; write_Runtime writes its own entry for that library.
const char16_t* const kExcluded[] = {u"Riched30.dll", u"gdiplus.dll"};
const char16_t* const kPlugins[] = {u"Backup.gfl",   u"TavImportExport.gfl", u"TavNumbering.gfl",
                                    u"Tarvolin.gfl", u"TavXML.gfl",          u"Verify.gfl",
                                    u"sippin32.flt", u"sippin.exe",          u"sippinps.dll"};
// Entries may hold wildcards and use either separator, so they cannot be opened as they stand.
const char16_t* const kData[] = {
    u"fonts\\*.ttf",      u"backgrounds\\*.gif", u"konfiguration\\*.sfg", u"*.wpc",
    u"data/Habsburg.ged", u"data/royals92.ged",  u"data/presidents.ged",  u"samples/*.*",
    u"arial32.exe",       u"times32.exe"};

// The count comes from the array type, so a name added to a table is counted without further
// change.
template <std::size_t N>
ShippedFiles group(const char16_t* const (&names)[N]) {
    return {names, N};
}

}  // namespace

// The index must be 0 to 4; it is not checked here.
const LanguageEdition& language_Edition(int index) {
    return kLanguageEditions[index];
}

ShippedFiles program_Files() {
    return group(kProgram);
}
ShippedFiles system_Files() {
    return group(kSystem);
}
ShippedFiles plugin_Files() {
    return group(kPlugins);
}
ShippedFiles data_Files() {
    return group(kData);
}

// Takes a bare file name, since the list has no folders; case is ignored, so "GDIPLUS.DLL"
// matches.
bool is_Excluded(std::u16string_view fileName) {
    for (const char16_t* name : kExcluded)
        if (text::compare_NoCase(fileName, name) == 0) return true;
    return false;
}

}  // namespace release
