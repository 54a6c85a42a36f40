/*
 * Keeps the settings of an HTML export and moves them between a property store, the registry and
 * the export wizard. All of these work on one record of values, which set_Defaults fills first, so
 * that loading replaces defaults. The author texts, the FTP site and the export filter are
 * separate objects with their own storage, called along where a path includes them. The wizard
 * reads and changes the options through the IHtmlExportConfig methods, which check their arguments
 * and answer with result codes. The persons to export come from a book that set_ReportBook must
 * make first.
 */
#include "TavCore/html/CHtmlOptions.h"

#include <cstdio>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCommon/settings/IProperties.h"
#include "TavCore/export/CBook.h"
#include "TavCore/formats/gedcom/CExportFilter.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavCore/html/HtmlDelivery.h"
#include "general/IGeneral.h"
#include "model/IExportSelection.h"
#include "platform/resources/resources.h"

namespace core {

namespace {

constexpr const char16_t* kOptionsSection = u"CHtmlOptions";
constexpr const char16_t* kPictureTypes[] = {u"gif", u"jpg", u"png"};
// Must equal the length of the list above, as the range checks before an index is stored rely on
// it.
constexpr LONG kPictureTypeCount = 3;

// The boolean values in their stored order, for both storage paths.
struct BoolValue {
    const char16_t* key;
    // A pointer to member lets one loop read or write different fields of the record.
    bool HtmlOptionValues::*value;
};
// load_Registry keeps its fallback values in an array of the same order, so a switch added or
// moved here must be added or moved there too.
constexpr BoolValue kSwitches[] = {{u"Use HTML BkgrndImage", &HtmlOptionValues::useBackground},
                                   {u"Make CHM file", &HtmlOptionValues::makeChm},
                                   {u"Make ZIP file", &HtmlOptionValues::makeZip},
                                   {u"Show CHM file", &HtmlOptionValues::showChm}};

struct LongValue {
    const char16_t* key;
    LONG HtmlOptionValues::*value;
};
constexpr LongValue kMapNumbers[] = {{u"Map Height", &HtmlOptionValues::mapHeight},
                                     {u"Map Font DPI", &HtmlOptionValues::mapFontDpi},
                                     {u"Map Font Size", &HtmlOptionValues::mapFontSize},
                                     {u"Depth", &HtmlOptionValues::depth}};

bool is_FolderSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

}  // namespace

// The defaults are set before the store is read, because load_Settings falls back on the current
// values. clone_Object passes false, as it overwrites the values anyway.
CHtmlOptions::CHtmlOptions(bool loadStored)
    : user_(com::make_object<CUser>()), site_(com::make_object<CFtpSite>(false)) {
    create_ExportFilter(&filter_);
    set_Defaults();
    if (!loadStored) return;
    ComPtr<IProperties> store = new_UserSettings();
    if (store) load_Settings(store.Get());
}

CHtmlOptions::~CHtmlOptions() = default;

IUnknown* CHtmlOptions::get_Inner() const {
    // Borrowed: no reference is added for the caller.
    return filter_.Get();
}

void CHtmlOptions::set_Defaults() {
    // Kinds 0 to 20 start switched on, the same range the index pages link to; higher ones start
    // off.
    for (LONG kind = 0; kind < kIndexKinds; ++kind)
        values_.indexFlags[kind] = kind <= 20 ? 1 : 0;
    values_.useBackground = false;
    values_.makeChm = can_MakeChm();
    values_.showChm = false;
    values_.makeZip = false;
    values_.displayMap = true;
    values_.ftpUpload = false;
    values_.mapHeight = 500;
    values_.mapFontDpi = 96;
    values_.mapFontSize = 10;
    values_.style = 0;
    // Indices into kPictureTypes: png for kind 0 and jpg for kind 1.
    values_.pictureTypeIndex = {2, 1};
    values_.pictureFlag = {true, false};
    values_.depth = 3;
}

// Each read passes the current value as its default, so a missing key changes nothing. The parts
// are loaded between push and pop, so their keys lie in the same section. Nothing may return in
// between, or the section would stay pushed; the result is that of the pop alone.
bool CHtmlOptions::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kOptionsSection);
    const char16_t* image = nullptr;
    // A copy, so that the default stays readable while set_BackgroundImage replaces the member,
    // should read_String hand it back.
    const std::u16string currentImage = values_.backgroundImage;
    if (store->read_String(u"HTML BkgrndImage", &image, currentImage.c_str())) set_BackgroundImage(image);
    for (const BoolValue& value : kSwitches)
        store->read_Bool(value.key, &(values_.*value.value), values_.*value.value);
    // Read into a copy, so that a failed read leaves the flags as they were.
    std::array<BYTE, kIndexKinds> flags = values_.indexFlags;
    if (store->read_Struct(u"HTML Indizes", flags.data(), kIndexKinds)) values_.indexFlags = flags;
    store->read_Long(u"HTML Style", &values_.style, values_.style);
    store->read_Bool(u"Display Map", &values_.displayMap, values_.displayMap);
    for (const LongValue& value : kMapNumbers)
        store->read_Long(value.key, &(values_.*value.value), values_.*value.value);
    site_->load_Settings(store);
    store->read_Bool(u"FTPUpload", &values_.ftpUpload, values_.ftpUpload);
    ComPtr<IConfigurable> part;
    // The filter takes part only when it was created and can be configured.
    if (filter_ && SUCCEEDED(filter_.As(&part))) part->load_Settings(store);
    user_->load_Settings(store);
    return store->pop_Section();
}

// Uses the section and keys of load_Settings; a key changed in one must be changed in the other,
// or the stored value is no longer found.
bool CHtmlOptions::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kOptionsSection);
    store->write_String(u"HTML Destination", values_.destination.c_str());
    store->write_String(u"HTML BkgrndImage", values_.backgroundImage.c_str());
    for (const BoolValue& value : kSwitches)
        store->write_Bool(value.key, values_.*value.value);
    store->write_Struct(u"HTML Indizes", values_.indexFlags.data(), kIndexKinds);
    store->write_Long(u"HTML Style", values_.style);
    store->write_Bool(u"Display Map", values_.displayMap);
    for (const LongValue& value : kMapNumbers)
        store->write_Long(value.key, values_.*value.value);
    store->write_Bool(u"FTPUpload", values_.ftpUpload);
    site_->save_Settings(store);
    ComPtr<IConfigurable> part;
    if (filter_ && SUCCEEDED(filter_.As(&part))) part->save_Settings(store);
    user_->save_Settings(store);
    return store->pop_Section();
}

bool CHtmlOptions::can_MakeChm() {
    return is_HelpCompilerAvailable();
}

HRESULT CHtmlOptions::get_FtpSite(IFtpSite** out) {
    if (!out) return E_INVALIDARG;
    *out = site_.Get();
    // The caller gets a reference of its own and has to release it.
    site_->AddRef();
    return S_OK;
}

bool CHtmlOptions::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    ComPtr<IConfigurable> persons;
    // An object that cannot be configured, or none at all, passes a null pointer to the wizard.
    // The local pointer holds the reference for the length of the call, and the cast to IUnknown
    // fixes which interface the number stands for.
    if (object) object->QueryInterface(IID_PPV_ARGS(&persons));
    // The context also chooses the options object; the wizard takes the person source's settings.
    return show_HtmlExportOptions(owner, static_cast<IHtmlExportConfig*>(this), static_cast<LONG>(context),
                                  reinterpret_cast<LONG_PTR>(static_cast<IUnknown*>(persons.Get())));
}

// The copy takes over the values and the author texts. Its FTP site, filter and book are not
// copied: it starts with a site and filter of its own and without a book.
HRESULT CHtmlOptions::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto copy = com::make_object<CHtmlOptions>(false);
    if (!copy) return E_FAIL;
    copy->values_ = values_;
    copy->user_->texts() = user_->texts();
    return copy->QueryInterface(iid, out);
}

HRESULT CHtmlOptions::new_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto fresh = com::make_object<CHtmlOptions>();
    return fresh ? fresh->QueryInterface(iid, out) : E_FAIL;
}

HRESULT CHtmlOptions::get_Persons(IObjectCollection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Fails until set_ReportBook has made a book; the output is null then.
    return book_ ? book_->get_Persons(out) : E_INVALIDARG;
}

HRESULT CHtmlOptions::set_ReportBook(IPersonManager* persons, IExportSelection* selection) {
    // The old book goes first, so a failed creation leaves none rather than the persons of an
    // earlier export. Calling with a null argument is the way to clear it and counts as success.
    book_ = nullptr;
    if (!persons || !selection) return S_OK;
    ComPtr<IExportBook> book;
    HRESULT hr = create_Book(persons, IID_PPV_ARGS(&book));
    if (FAILED(hr)) return hr;
    book_ = book;
    return book_->put_Filter(selection);
}

const char16_t* CHtmlOptions::get_PictureType(int kind) const {
    // Each kind other than 0 reads the second entry. The index needs no check here, as
    // set_PictureType ignores values outside the list.
    return kPictureTypes[values_.pictureTypeIndex[kind ? 1 : 0]];
}

void CHtmlOptions::set_PictureType(int kind, LONG index) {
    if (index >= 0 && index < kPictureTypeCount) values_.pictureTypeIndex[kind ? 1 : 0] = index;
}

const char16_t* CHtmlOptions::get_StyleName() const {
    switch (values_.style) {
        case 0:
            return load_String(4506);
        case 1:
            return load_String(4504);
        default:
            // A stored style is not checked when loaded, so callers must be ready for null.
            return nullptr;
    }
}

bool CHtmlOptions::set_IndexFlag(LONG kind, bool on) {
    if (kind < 0 || kind >= kIndexKinds) return false;
    values_.indexFlags[kind] = on ? 1 : 0;
    return true;
}

bool CHtmlOptions::get_IndexFlag(LONG kind) const {
    // An unknown kind reads as switched off, so callers may ask for any number.
    return kind >= 0 && kind < kIndexKinds && values_.indexFlags[kind] != 0;
}

void CHtmlOptions::put_OutputFolder(const char16_t* folder) {
    if (!folder) return;
    // No folder stays none: with a separator added it would name the root folder.
    if (!*folder) {
        values_.destination.clear();
        return;
    }
    std::u16string path;
    // The separator is added always and dropped again by the loop when the folder already ends
    // with one: "out//web" and "out/web/" both give "out/web/", and "//server//x" gives
    // "//server/x/". Working on a copy also lets the folder point into the stored destination.
    const std::u16string text = std::u16string(folder) + u'/';
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A leading pair of separators names a network path and stays.
        if (i > 1 && is_FolderSeparator(text[i]) && is_FolderSeparator(path.back())) continue;
        path += text[i];
    }
    values_.destination = path;
}

// Unlike put_OutputFolder, this also creates the folder on disk; an empty destination creates
// nothing.
void CHtmlOptions::set_Destination(const char16_t* folder) {
    put_OutputFolder(folder);
    if (folder && !values_.destination.empty()) general().make_Path(values_.destination.c_str());
}

// Stores the values under the same keys as save_Settings, but in the user's registry settings and
// together with the author texts alone, without the FTP site and the filter.
void CHtmlOptions::save_Registry() const {
    user_->store_Defaults();
    write_Setting(u"HTML Destination", values_.destination.c_str());
    write_Setting(u"HTML BkgrndImage", values_.backgroundImage.c_str());
    for (const BoolValue& value : kSwitches)
        put_BoolSetting(value.key, values_.*value.value);
    put_ByteArraySetting(u"HTML Indizes", values_.indexFlags.data(), kIndexKinds);
    put_IntSetting(u"HTML Style", values_.style);
    put_BoolSetting(u"Display Map", values_.displayMap);
    for (const LongValue& value : kMapNumbers)
        put_IntSetting(value.key, values_.*value.value);
    put_BoolSetting(u"FTPUpload", values_.ftpUpload);
}

void CHtmlOptions::load_Registry() {
    user_->load_Defaults();
    char16_t text[1024];
    if (read_Setting(u"HTML Destination", text, std::size(text))) {
        // Loading has an effect on disk, as set_Destination creates the folder. With no stored
        // destination the temporary folder is taken.
        set_Destination(text);
    } else {
        const char16_t* temp = general().get_TempPath();
        set_Destination(temp ? temp : u"");
    }
    if (read_Setting(u"HTML BkgrndImage", text, std::size(text))) set_BackgroundImage(text);
    // Fallbacks in the order of kSwitches. Unlike load_Settings, a switch does not fall back on
    // its current value; making a CHM file falls back on whether the help compiler is there.
    const bool missing[] = {false, can_MakeChm(), false, false};
    for (std::size_t i = 0; i < std::size(kSwitches); ++i) {
        bool on = missing[i];
        get_BoolSetting(kSwitches[i].key, &on);
        values_.*kSwitches[i].value = on;
    }
    // The registry is read as bool while the options keep bytes, so the flags are converted both
    // ways and taken over only when the read succeeds.
    bool flags[kIndexKinds];
    for (LONG kind = 0; kind < kIndexKinds; ++kind)
        flags[kind] = values_.indexFlags[kind] != 0;
    if (get_BoolArraySetting(u"HTML Indizes", flags, kIndexKinds))
        for (LONG kind = 0; kind < kIndexKinds; ++kind)
            values_.indexFlags[kind] = flags[kind] ? 1 : 0;
    // Reset before reading, so a missing key gives style 0; the map numbers below start from their
    // current values instead.
    values_.style = 0;
    get_IntSetting(u"HTML Style", &values_.style);
    get_BoolSetting(u"Display Map", &values_.displayMap);
    for (const LongValue& value : kMapNumbers)
        get_IntSetting(value.key, &(values_.*value.value));
    get_BoolSetting(u"FTPUpload", &values_.ftpUpload);
}

// ---- IHtmlExportConfig

namespace {

// The wizard's ranges of the three map numbers and of the generations (-1 for all).
constexpr LONG kMapHeightRange[] = {0, 10000};
constexpr LONG kMapFontDpiRange[] = {10, 500};
constexpr LONG kMapFontSizeRange[] = {1, 100};
constexpr LONG kAllGenerations = -1;
// The wizard numbers the indices as the options do; with differing counts it would offer kinds the
// range checks refuse or leave some out.
static_assert(kHtmlIndexCount == kIndexKinds);

bool in_Range(LONG value, const LONG (&range)[2]) {
    // Both ends belong to the range.
    return value >= range[0] && value <= range[1];
}

HRESULT answer_Flag(bool value, BOOL* on) {
    if (!on) return E_POINTER;
    *on = value ? TRUE : FALSE;
    return S_OK;
}

HRESULT answer_Text(const std::u16string& value, const char16_t** text) {
    if (!text) return E_POINTER;
    *text = value.c_str();
    return S_OK;
}

// The wizard's kind 1 is the family-tree maps, which are kind 0 of the options; its kind 0 the others.
bool picture_Kind(LONG kind, int* options) {
    // Other kinds are refused before the output is touched.
    if (kind != 0 && kind != 1) return false;
    *options = kind == 1 ? 0 : 1;
    return true;
}

}  // namespace

HRESULT CHtmlOptions::get_Destination(const char16_t** folder) {
    return answer_Text(values_.destination, folder);
}

HRESULT CHtmlOptions::put_Destination(const char16_t* folder) {
    if (!folder) return E_POINTER;
    // An empty text is accepted and clears the destination; other texts also create the folder.
    set_Destination(folder);
    return S_OK;
}

HRESULT CHtmlOptions::get_Upload(BOOL* on) {
    return answer_Flag(values_.ftpUpload, on);
}

HRESULT CHtmlOptions::put_Upload(BOOL on) {
    set_FtpUpload(on != FALSE);
    return S_OK;
}

HRESULT CHtmlOptions::get_BackgroundImage(const char16_t** path) {
    return answer_Text(values_.backgroundImage, path);
}

HRESULT CHtmlOptions::put_BackgroundImage(const char16_t* path) {
    set_BackgroundImage(path);
    return S_OK;
}

HRESULT CHtmlOptions::get_UseBackground(BOOL* on) {
    return answer_Flag(values_.useBackground, on);
}

HRESULT CHtmlOptions::put_UseBackground(BOOL on) {
    set_UseBackgroundImage(on != FALSE);
    return S_OK;
}

HRESULT CHtmlOptions::get_MakeHelp(BOOL* on) {
    return answer_Flag(values_.makeChm, on);
}

HRESULT CHtmlOptions::put_MakeHelp(BOOL on) {
    set_MakeChm(on != FALSE);
    return S_OK;
}

HRESULT CHtmlOptions::get_ShowResult(BOOL* on) {
    return answer_Flag(values_.showChm, on);
}

HRESULT CHtmlOptions::put_ShowResult(BOOL on) {
    set_ShowChm(on != FALSE);
    return S_OK;
}

HRESULT CHtmlOptions::get_MakeZip(BOOL* on) {
    return answer_Flag(values_.makeZip, on);
}

HRESULT CHtmlOptions::put_MakeZip(BOOL on) {
    set_MakeZip(on != FALSE);
    return S_OK;
}

HRESULT CHtmlOptions::is_HelpCompilerInstalled() {
    // S_FALSE is a success code, so callers must compare with S_OK; SUCCEEDED holds for both
    // answers.
    return can_MakeChm() ? S_OK : S_FALSE;
}

HRESULT CHtmlOptions::get_Author(HtmlAuthorTexts* out) {
    if (!out) return E_POINTER;
    const UserTexts& texts = user_->texts();
    *out = {texts.creator.c_str(), texts.address.c_str(), texts.email.c_str(), texts.homepage.c_str(),
            texts.copyright.c_str()};
    return S_OK;
}

HRESULT CHtmlOptions::put_Author(const HtmlAuthorTexts* texts) {
    if (!texts) return E_POINTER;
    // A null text is stored as an empty one.
    const auto text = [](const char16_t* value) { return std::u16string(value ? value : u""); };
    UserTexts& user = user_->texts();
    user.creator = text(texts->name);
    user.address = text(texts->address);
    user.email = text(texts->email);
    user.homepage = text(texts->homepage);
    user.copyright = text(texts->copyright);
    return S_OK;
}

HRESULT CHtmlOptions::get_PersonCharts(BOOL* on) {
    return answer_Flag(values_.displayMap, on);
}

HRESULT CHtmlOptions::put_PersonCharts(BOOL on) {
    set_DisplayMap(on != FALSE);
    return S_OK;
}

HRESULT CHtmlOptions::get_ChartNumbers(LONG* a, LONG* b, LONG* c) {
    if (!a || !b || !c) return E_POINTER;
    *a = values_.mapHeight;
    *b = values_.mapFontDpi;
    *c = values_.mapFontSize;
    return S_OK;
}

// The values are height, font resolution and font size. For example 500, 96 and 10 are taken,
// while 500, 5 and 10 are refused for the resolution below 10, and the height then stays unchanged
// too.
HRESULT CHtmlOptions::put_ChartNumbers(LONG a, LONG b, LONG c) {
    // All three or none: a map of no font size or resolution cannot be drawn.
    if (!in_Range(a, kMapHeightRange) || !in_Range(b, kMapFontDpiRange) || !in_Range(c, kMapFontSizeRange))
        return E_INVALIDARG;
    set_MapHeight(a);
    set_MapFontDpi(b);
    set_MapFontSize(c);
    return S_OK;
}

HRESULT CHtmlOptions::get_PictureFormat(LONG kind, LONG* format, BOOL* flag) {
    if (!format || !flag) return E_POINTER;
    int own = 0;
    // With the defaults, the wizard's kind 1 becomes kind 0 here and answers format 2 (png) with
    // the flag set; its kind 0 becomes kind 1 and answers format 1 (jpg) without it.
    if (!picture_Kind(kind, &own)) return E_INVALIDARG;
    *format = get_PictureTypeIndex(own);
    *flag = get_PictureFlag(own) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CHtmlOptions::put_PictureFormat(LONG kind, LONG format, BOOL flag) {
    int own = 0;
    // Everything is checked before the first change, so a refused call leaves both type and flag
    // as they were.
    if (!picture_Kind(kind, &own) || format < 0 || format >= kPictureTypeCount) return E_INVALIDARG;
    set_PictureType(own, format);
    set_PictureFlag(own, flag != FALSE);
    return S_OK;
}

HRESULT CHtmlOptions::get_Generations(LONG* count) {
    if (!count) return E_POINTER;
    *count = values_.depth;
    return S_OK;
}

HRESULT CHtmlOptions::put_Generations(LONG count) {
    // -1 and everything above it is accepted; there is no upper limit.
    if (count < kAllGenerations) return E_INVALIDARG;
    set_Depth(count);
    return S_OK;
}

HRESULT CHtmlOptions::get_IndexName(LONG index, const char16_t** name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (index < 0 || index >= kIndexKinds) return E_INVALIDARG;
    *name = get_IndexName(index);
    return S_OK;
}

HRESULT CHtmlOptions::get_IndexMade(LONG index, BOOL* on) {
    if (!on) return E_POINTER;
    *on = FALSE;
    // Checked here because get_IndexFlag answers false both for an unknown kind and for one
    // switched off, and the wizard must be able to tell them apart.
    if (index < 0 || index >= kIndexKinds) return E_INVALIDARG;
    *on = get_IndexFlag(index) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CHtmlOptions::put_IndexMade(LONG index, BOOL on) {
    // The range check is that of set_IndexFlag, whose false becomes the error.
    return set_IndexFlag(index, on != FALSE) ? S_OK : E_INVALIDARG;
}

}  // namespace core
