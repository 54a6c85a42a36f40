/*
 * Offers one settings record, cfg_, through numbered properties, actions, files, the registry and
 * COM persistence. Texts handed out from the record point into it, so such a pointer lasts only
 * until that field changes. Every store is read by cfg_.Read and written by cfg_.Write, so
 * registry defaults, configuration files and a caller's store share one format. A successful
 * FileSaveAs also writes the registry defaults, from which each default-constructed object starts.
 */
#include "TavCore/charts/config/CGraphConfigEx.h"

#include <map>
#include <vector>

#include "TavCommon/settings/CIniSettings.h"
#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCommon/settings/Properties.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/config/CEventTypeManager.h"
#include "TavCore/charts/config/CGraphConfigView.h"
#include "TavCore/charts/config/CWriteCheck.h"
#include "TavCore/charts/config/ConfigTexts.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "streams/streams.h"

namespace TavGraph {

namespace {

constexpr UINT kTextFileFilter = 4481;

// The file filter of configuration files for the general library's file dialog.
std::u16string file_Filter() {
    return std::u16string(core::load_String(kTextFileFilter)) + u"|*.gfg|";
}

bool path_Exists(const std::u16string& path) {
    return !path.empty() && PathFileExistsW(path.c_str());
}

// The n-th entry of an array field, or null outside it.
template <class Array>
auto entry_Of(Array& array, int index) -> decltype(&array[0]) {
    if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return nullptr;
    return &array[static_cast<std::size_t>(index)];
}

// Expresses a fraction in units of 1/32767, the form in which put_Value takes sizes: 1/2 gives
// 16383 and 3/2 gives 49150. A value v stored as v/32767 comes back as exactly v. The product is
// formed in 64 bits because a large numerator would overflow an int.
int size_Fraction(int numerator, int denominator) {
    if (denominator == 0) return 0;
    return static_cast<int>(static_cast<int64_t>(32767) * numerator / denominator);
}

}  // namespace

// The number of entries behind an indexed property; 0 means that put_Value does not check the
// index. A new case in put_Value that writes into an array needs its id here too, since that check
// is the only one before the write.
int value_IndexCount(int id) {
    switch (id) {
        case 1:
        case 30:
            return kNodeTypes;
        case 3:
        case 5:
            return kSexes;
        case 7:
            return kPersonCategories;
        case 14:
        case 15:
        case 16:
            return kFeatureKinds;
        default:
            return 0;
    }
}

// The record already holds the built-in defaults, and the registry values are laid over them. The
// result is ignored, so without a registry store the built-in defaults remain.
CGraphConfigEx::CGraphConfigEx() {
    ReadDefault();
}

// Takes the given settings without reading the registry.
CGraphConfigEx::CGraphConfigEx(const CGraphCfg& settings) : cfg_(settings) {}

HRESULT CGraphConfigEx::ReadDefault() {
    com::ComPtr<IProperties> store = create_RegistrySettings();
    if (!store) {
        log_Error("TavGraph::CGraphConfigEx::ReadDefault failed.");
        return E_POINTER;
    }
    store->push_Section(u"DefaultConfig");
    // Read opens its GraphConfig section inside DefaultConfig. Its result is not used: when
    // nothing has been stored yet, the record keeps its values and the call still succeeds.
    cfg_.Read(store.Get());
    store->pop_Section();
    return S_OK;
}

HRESULT CGraphConfigEx::WriteDefault() {
    com::ComPtr<IProperties> store = create_RegistrySettings();
    if (!store) {
        log_Error("TavGraph::CGraphConfigEx::WriteDefault failed.");
        return E_POINTER;
    }
    // Has to be the same section that ReadDefault opens.
    store->push_Section(u"DefaultConfig");
    cfg_.Write(store.Get());
    store->pop_Section();
    return S_OK;
}

// Either pointer may be null, so a caller can ask for just the face or just the size.
HRESULT CGraphConfigEx::get_Font(const char16_t** face, int* size) {
    if (face) *face = cfg_.fontFace.c_str();
    if (size) *size = cfg_.fontSize;
    return S_OK;
}

// A null face or a size of 0 leaves that part unchanged, so one can be set without the other.
HRESULT CGraphConfigEx::put_Font(const char16_t* face, int size) {
    if (face) cfg_.fontFace = face;
    if (size != 0) cfg_.fontSize = size;
    return S_OK;
}

HRESULT CGraphConfigEx::get_Flag(int which, bool* value) {
    if (value) *value = false;
    if (!value || which < 0 || which > 4) return E_INVALIDARG;
    // The position in this table is the flag's number and must match the table in put_Flag: 0 is
    // the shadow, 4 the suppressed lines.
    const bool flags[] = {cfg_.shadow, cfg_.photos, cfg_.maleLine, cfg_.femaleLine,
                          cfg_.features.persons().suppressLines};
    *value = flags[which];
    return S_OK;
}

HRESULT CGraphConfigEx::put_Flag(int which, bool value) {
    bool* flags[] = {&cfg_.shadow, &cfg_.photos, &cfg_.maleLine, &cfg_.femaleLine,
                     &cfg_.features.persons().suppressLines};
    if (which < 0 || which > 4) return E_INVALIDARG;
    *flags[which] = value;
    return S_OK;
}

// Tables come with an id for an entry and another for their length, so a caller can loop: 6 tells
// how many border colours there are and 5 with an index reads one. The value is cleared first, so
// it is 0 on a failure. For ids 1, 3, 14 to 16 and 30 an index outside the table also gives 0, but
// with S_OK.
HRESULT CGraphConfigEx::get_Value(int id, int* value, int index) {
    if (!value) return E_INVALIDARG;
    *value = 0;
    const CFeatureList& persons = cfg_.features.persons();
    switch (id) {
        case 0:
            *value = cfg_.fontSize;
            return S_OK;
        case 1:
            if (const int* style = entry_Of(cfg_.lines.styles, index)) *value = *style;
            return S_OK;
        case 2:
            *value = kConnectorStyles;
            return S_OK;
        case 3:
            if (const int* style = entry_Of(cfg_.frames.borderStyles, index)) *value = *style;
            return S_OK;
        case 4:
            *value = kBorderStyles;
            return S_OK;
        case 5:
            // 0 is a real colour, black, so an index outside the table has to be reported as a
            // failure here and cannot be told by the value.
            if (const COLORREF* color = entry_Of(cfg_.frames.borderColors, index)) {
                *value = static_cast<int>(*color);
                return S_OK;
            }
            return E_FAIL;
        case 6:
            *value = kSexes;
            return S_OK;
        case 7:
            if (const COLORREF* color = entry_Of(cfg_.frames.backgrounds, index)) {
                *value = static_cast<int>(*color);
                return S_OK;
            }
            return E_FAIL;
        case 8:
            *value = kPersonCategories;
            return S_OK;
        case 9:
            *value = persons.selected_At(index);
            return S_OK;
        case 10:
            *value = static_cast<int>(persons.selected.size());
            return S_OK;
        case 11:
            *value = persons.unselected_At(index);
            return S_OK;
        case 12:
            *value = static_cast<int>(persons.unselected.size());
            return S_OK;
        case 13:
            *value = kFeatureKinds;
            return S_OK;
        case 14:
        case 15:
        case 16:
            // One range check serves all three ids, which then differ only in the part of the
            // style they return.
            if (index >= 0 && index < kFeatureKinds) {
                const CTextStyle& style = cfg_.features.style(index);
                *value = id == 14   ? style.bits
                         : id == 15 ? static_cast<int>(style.color)
                                    : size_Fraction(style.numerator, style.denominator);
            }
            return S_OK;
        case 17:
            *value = cfg_.maxGenerations;
            return S_OK;
        case 18:
            *value = cfg_.composer->get_Kind();
            return S_OK;
        case 19:
            *value = kComposerCount;
            return S_OK;
        case 20:
            *value = cfg_.layouter().get_Index();
            return S_OK;
        case 21:
            *value = kLayouterCount;
            return S_OK;
        case 22:
            *value = cfg_.numerator;
            return S_OK;
        case 23:
            *value = cfg_.denominator;
            return S_OK;
        case 24:
            *value = cfg_.pictureRight ? 1 : 0;
            return S_OK;
        case 25:
            *value = cfg_.picturePerSex ? 1 : 0;
            return S_OK;
        case 27:
            *value = cfg_.fanAngle;
            return S_OK;
        case 28:
            *value = cfg_.fanAngleMax;
            return S_OK;
        case 29:
            *value = cfg_.fanAngleMin;
            return S_OK;
        case 30:
            if (index >= 0 && index < kNodeTypes)
                *value = size_Fraction(cfg_.generations.numerators[static_cast<std::size_t>(index)],
                                       cfg_.generations.denominators[static_cast<std::size_t>(index)]);
            return S_OK;
        // Reports only 0 to 3: an orientation other than 0, 1 or 3 is given as 2.
        case 31: {
            const int orientation = cfg_.composer->get_Orientation();
            *value = orientation == 0 || orientation == 1 || orientation == 3 ? orientation : 2;
            return S_OK;
        }
        case 32:
            *value = cfg_.layoutMode;
            return S_OK;
        default:
            return E_FAIL;
    }
}

// Ids without a case here, such as the table lengths and the fan angle limits 28 and 29, can only
// be read and end in E_FAIL.
HRESULT CGraphConfigEx::put_Value(int id, int value, int index) {
    // An index outside its table would write beside the record.
    if (const int count = value_IndexCount(id); count && (index < 0 || index >= count)) return E_INVALIDARG;
    // Used only by the cases whose index was checked above. For the others the default -1 turns
    // into a huge number that nothing reads.
    const auto at = static_cast<std::size_t>(index);
    switch (id) {
        case 0:
            cfg_.fontSize = value;
            return S_OK;
        case 1:
            cfg_.lines.styles[at] = value;
            return S_OK;
        case 3:
            cfg_.frames.borderStyles[at] = value;
            return S_OK;
        case 5:
            cfg_.frames.borderColors[at] = static_cast<COLORREF>(value);
            return S_OK;
        case 7:
            cfg_.frames.backgrounds[at] = static_cast<COLORREF>(value);
            return S_OK;
        // Ids 9 and 11 take the feature itself in value and ignore the index, while get_Value
        // reads the two lists by index.
        case 9:
            cfg_.features.persons().select(value);
            return S_OK;
        case 11:
            cfg_.features.persons().deselect(value);
            return S_OK;
        case 14:
            cfg_.features.style(index).bits = value;
            return S_OK;
        case 15:
            cfg_.features.style(index).color = static_cast<COLORREF>(value);
            return S_OK;
        case 16:
            // The fixed denominator makes get_Value return the same number: 16383 is kept as
            // 16383/32767, about half.
            cfg_.features.style(index).numerator = value;
            cfg_.features.style(index).denominator = 32767;
            return S_OK;
        case 17:
            cfg_.maxGenerations = value;
            return S_OK;
        case 18:
            // A kind without a composer is refused, so the pointer never becomes null here;
            // get_Value and do_Action use it without a test.
            if (const CComposer* composer = get_Composer(value, 0)) {
                cfg_.composer = composer;
                return S_OK;
            }
            return E_INVALIDARG;
        case 20:
            // The same two indexes that the record's Read accepts.
            if (value != 0 && value != 1) return E_INVALIDARG;
            cfg_.layouterIndex = value;
            return S_OK;
        case 22:
            cfg_.numerator = value;
            return S_OK;
        case 23:
            cfg_.denominator = value;
            return S_OK;
        case 24:
            cfg_.pictureRight = value != 0;
            return S_OK;
        case 25:
            cfg_.picturePerSex = value != 0;
            return S_OK;
        // Can only be set, as get_Value has no id 26: it applies a whole symbol preset, and the
        // record keeps no single value to read back.
        case 26:
            if (value != 0 && value != 1) return E_FAIL;
            cfg_.features.apply_Preset(value == 1 ? SymbolPreset::symbolFont : SymbolPreset::text);
            return S_OK;
        case 27:
            // Limits the angle to the record's own range: with the default limits, 100 becomes 655
            // and 40000 becomes 32767.
            cfg_.fanAngle = value < cfg_.fanAngleMin   ? cfg_.fanAngleMin
                            : value > cfg_.fanAngleMax ? cfg_.fanAngleMax
                                                       : value;
            return S_OK;
        case 30:
            // Only the fraction changes; the pixel distance follows at the next compute_Distances.
            cfg_.generations.numerators[at] = value;
            cfg_.generations.denominators[at] = 32767;
            return S_OK;
        default:
            return E_FAIL;
    }
}

HRESULT CGraphConfigEx::get_Text(int id, const char16_t** text, int index) {
    if (!text) return E_INVALIDARG;
    *text = nullptr;
    switch (id) {
        case 0:
            *text = cfg_.fontFace.c_str();
            return S_OK;
        case 1:
            *text = cfg_.features.symbol_Font().c_str();
            return S_OK;
        case 7:
            // Any other index, -1 too, names the current kind.
            if (index < 0 || index >= kChartKinds) index = cfg_.chartKind;
            // Goes on with the corrected index, so that name_Text is asked for a kind within
            // range.
            [[fallthrough]];
        default:
            *text = name_Text(id, index);
            return *text ? S_OK : E_FAIL;
    }
}

// Only the two font names are kept in the record. The other texts that get_Text returns are looked
// up by name_Text and cannot be set.
HRESULT CGraphConfigEx::put_Text(int id, const char16_t* text) {
    if (!text) return E_INVALIDARG;
    if (id == 0) {
        cfg_.fontFace = text;
        return S_OK;
    }
    if (id == 1) {
        cfg_.features.set_SymbolFont(text);
        return S_OK;
    }
    return E_FAIL;
}

// Actions 0 to 2 exchange the composer for the one its rotator names, and 5 to 9 set the layout
// mode. Other numbers change nothing and still return S_OK.
HRESULT CGraphConfigEx::do_Action(int action) {
    log_Debug("TavGraph::CGraphConfigEx::do_Action");
    const CRotator& rotator = cfg_.composer->get_Rotator();
    switch (action) {
        case 0:
            cfg_.composer = &rotator.rotate_Left();
            break;
        case 1:
            cfg_.composer = &rotator.rotate_Right();
            break;
        case 2:
            cfg_.composer = &rotator.mirror();
            break;
        case 5:
        case 6:
        case 7:
            // Actions 5, 6 and 7 become modes 0, 1 and 2. Actions 8 and 9 do not continue the row:
            // they give 4 and 3.
            cfg_.layoutMode = action - 5;
            break;
        case 8:
            cfg_.layoutMode = 4;
            break;
        case 9:
            cfg_.layoutMode = 3;
            break;
        default:
            break;
    }
    return S_OK;
}

HRESULT CGraphConfigEx::SetToDefault() {
    cfg_.SetToDefault();
    return S_OK;
}

// Without a file the text is empty, not null.
HRESULT CGraphConfigEx::get_FileName(const char16_t** path) {
    if (!path) return E_POINTER;
    *path = cfg_.filePath.c_str();
    return S_OK;
}

HRESULT CGraphConfigEx::get_BoxConfig(REFIID kind, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (kind == IID_IGraphConfig) return QueryInterface(kind, out);
    // The kind only chooses between the person view and the family view. In both cases the caller
    // receives an IGraphConfig pointer, not the interface that the kind names.
    if (kind != IID_IPerson && kind != IID_IFamily) return E_NOINTERFACE;
    auto view = com::make_object<CGraphConfigView>(this, kind == IID_IFamily);
    *out = static_cast<IGraphConfig*>(view.Detach());
    return S_OK;
}

HRESULT CGraphConfigEx::FileOpen(const char16_t* path, HWND owner) {
    log_Debug("TavGraph::CGraphConfigEx::FileOpen");
    std::u16string file = path ? path : u"";
    // An existing path skips the dialog. Otherwise the dialog returns until an existing file is
    // chosen or the user gives up, and giving up leaves the record untouched.
    while (!path_Exists(file)) {
        const std::u16string filter = file_Filter();
        const char16_t* chosen = core::general().get_FileName(true, filter.c_str(), file.c_str(), owner);
        if (!chosen || !*chosen) return E_FAIL;
        file = chosen;
    }
    log_Debug("Loading config from file: \"" + text::to_Utf8(file) + "\".");
    com::ComPtr<IProperties> store;
    // Attach takes over the reference that the create function returns, without adding one.
    store.Attach(create_IniSettings(file.c_str()));
    if (!store || !cfg_.Read(store.Get())) {
        log_LastError("TavGraph::CGraphConfigEx::FileOpen");
        return E_FAIL;
    }
    // Set only after a successful read, so a failed open leaves FileSave pointing at the earlier
    // file.
    cfg_.filePath = file;
    return S_OK;
}

HRESULT CGraphConfigEx::FileSave(HWND owner) {
    // A copy, because FileSaveAs assigns filePath while it still has this pointer as its argument.
    // An empty path makes it ask for a name.
    const std::u16string path = cfg_.filePath;
    return FileSaveAs(path.c_str(), owner);
}

HRESULT CGraphConfigEx::FileSaveAs(const char16_t* path, HWND owner) {
    std::u16string file = path ? path : u"";
    // Only an empty name brings up the dialog; unlike in FileOpen, the named file need not exist
    // yet.
    while (file.empty()) {
        const std::u16string filter = file_Filter();
        const char16_t* chosen = core::general().get_FileName(false, filter.c_str(), nullptr, owner);
        if (!chosen || !*chosen) return E_FAIL;
        file = chosen;
    }
    // Written beside the target and renamed over it, so that a failed write leaves the old file whole.
    const std::u16string temporary = file + u".tmp~";
    // Removes what an earlier attempt may have left, since a stale file would satisfy the
    // existence test below.
    DeleteFileW(temporary.c_str());
    // One rewrite of the file for all keys instead of one a key.
    com::ComPtr<IProperties> store;
    store.Attach(common::create_IniBatch(temporary.c_str()));
    if (!store) return E_FAIL;
    // The record's Write returns nothing, so this wrapper stands between it and the store to tell
    // afterwards whether all values were written.
    auto check = com::make_object<CWriteCheck>(store.Get());
    cfg_.Write(check.Get());
    // Has to come before the tests below, which look for the finished temporary file and then move
    // it.
    const bool committed = common::commit_IniBatch(store.Get());
    // The move is the last operand, so it runs only when everything before it succeeded; until
    // then the target is not touched.
    if (!committed || !check->all_Written() || !path_Exists(temporary) ||
        !MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        // Logged before the delete, because DeleteFileW can change the last error.
        log_LastError("TavGraph::CGraphConfigEx::FileSaveAs");
        DeleteFileW(temporary.c_str());
        return E_FAIL;
    }
    cfg_.filePath = file;
    // The result is ignored: the file is already in place, so a registry failure does not turn the
    // save into a failed one.
    WriteDefault();
    return S_OK;
}

// Unlike FileOpen this leaves filePath alone, so a later FileSave still goes to the earlier file.
bool CGraphConfigEx::load_Settings(IProperties* store) {
    return store && cfg_.Read(store);
}

// True means only that there was a store to write to, as Write gives no result; FileSaveAs uses
// CWriteCheck to learn more.
bool CGraphConfigEx::save_Settings(IProperties* store) {
    if (!store) return false;
    cfg_.Write(store);
    return true;
}

// The cast selects the IGraphConfig base, so that the pointer matches the interface id passed with
// it.
bool CGraphConfigEx::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    // The dialog library's chart options dialog edits the configuration.
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        IID_IGraphConfig, static_cast<IGraphConfig*>(this), object, context, owner));
}

HRESULT CGraphConfigEx::get_SymbolFont(const char16_t** face) {
    if (!face) return E_POINTER;
    *face = cfg_.features.symbol_Font().c_str();
    return S_OK;
}

HRESULT CGraphConfigEx::get_Symbol(const char16_t** symbol, const char16_t* tag) {
    if (!symbol) return E_POINTER;
    *symbol = nullptr;
    if (!tag) return E_INVALIDARG;
    *symbol = cfg_.features.symbol(tag).c_str();
    return S_OK;
}

// The list gets copies of the tags, so later changes to the symbols do not alter it.
HRESULT CGraphConfigEx::get_Tags(IStringList** out) {
    if (!out) return E_POINTER;
    std::vector<std::u16string> tags;
    for (const auto& entry : cfg_.features.symbols())
        tags.push_back(entry.first);
    return streams::create_TextList(out, std::move(tags));
}

// A null face clears the symbol font, whereas put_Font takes null as no change.
HRESULT CGraphConfigEx::put_SymbolFont(const char16_t* face) {
    cfg_.features.set_SymbolFont(face ? face : u"");
    return S_OK;
}

HRESULT CGraphConfigEx::put_Symbol(const char16_t* symbol, const char16_t* tag) {
    if (!tag) return E_INVALIDARG;
    // A null symbol is passed on as an empty text; only the tag is required.
    cfg_.features.set_Symbol(tag, symbol ? symbol : u"");
    return S_OK;
}

HRESULT CGraphConfigEx::get_EventTypes(IEventTypeMap** out) {
    if (!out) return E_INVALIDARG;
    // The view refers to cfg_.features without copying it, so it is given this object as the owner
    // to hold; otherwise it could outlive the record.
    auto view = com::make_object<CEventTypeManager>(static_cast<IGraphConfig*>(this), cfg_.features);
    *out = view.Detach();
    return *out ? S_OK : E_INVALIDARG;
}

HRESULT CGraphConfigEx::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_GraphConfig;
    return S_OK;
}

HRESULT CGraphConfigEx::IsDirty() {
    return S_FALSE;
}

// With a path that does not exist, FileOpen shows its dialog, here without an owner window. The
// open mode is not used.
HRESULT CGraphConfigEx::Load(LPCOLESTR fileName, DWORD) {
    if (!fileName) return STG_E_FILENOTFOUND;
    return FileOpen(fileName, nullptr);
}

HRESULT CGraphConfigEx::Save(LPCOLESTR fileName, BOOL) {
    return FileSaveAs(fileName, nullptr);
}

HRESULT CGraphConfigEx::SaveCompleted(LPCOLESTR) {
    return S_OK;
}

HRESULT CGraphConfigEx::GetCurFile(LPOLESTR* fileName) {
    if (fileName) *fileName = nullptr;
    return E_NOTIMPL;
}

HRESULT CGraphConfigEx::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = u"Some Debug Text";
    return S_OK;
}

// The copy follows the record's copy rules, so its layout mode starts at 0 and its canvas handles
// are unset. QueryInterface gives the caller a reference of its own; if the interface is not
// supported, the copy goes away with the local pointer.
HRESULT CGraphConfigEx::clone_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto copy = com::make_object<CGraphConfigEx>(cfg_);
    return copy->QueryInterface(iid, out);
}

// Unlike clone_Object this takes nothing from the current object: the new one starts from the
// built-in defaults with the registry values over them.
HRESULT CGraphConfigEx::new_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto fresh = com::make_object<CGraphConfigEx>();
    return fresh->QueryInterface(iid, out);
}

}  // namespace TavGraph
