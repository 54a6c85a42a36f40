/*
 * Presents the Ghostscript configuration as a caption, a property list and a single string. The
 * constructor reads everything once, and the other methods only hand out what it stored, so later
 * changes of the settings show up only in a new object. The caption's text and the string are
 * returned as pointers into members and stay valid no longer than the object itself.
 */
#include "TavCore/ghostscript/CGsConfigInfo.h"

#include <new>

#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/ghostscript/GsPrograms.h"
#include "TavCore/ghostscript/GsviewIni.h"
#include "model/IObjectSequence.h"
#include "platform/text/format.h"

namespace TavGraph {

namespace {

constexpr UINT kGhostscriptText = 4662, kSettingsFileText = 4369, kFileText = 4367, kNoInformationText = 4194;

// A missing resource becomes an empty string, so the result can be given to the formatter without
// a null check.
std::u16string text_Of(UINT id) {
    const char16_t* text = core::load_String(id);
    return text ? text : u"";
}

}  // namespace

CGsConfigInfo::CGsConfigInfo() {
    GsviewSettings settings;
    read_GsviewSettings(settings, &iniPath_);
    library_ = settings.library.empty() ? kDefaultGhostscriptLibrary : settings.library;
    arguments_ = base_GsArguments(settings);
    const std::u16string version = ghostscript_Version();
    // Only the first line of the version text is used: "A\nB" gives "A". Without a line break find
    // returns npos, and substr then keeps the whole text.
    text_ = version.empty() ? library_ : version.substr(0, version.find(u'\n'));
    string_ = text::format(u"%s, %s", text_Of(kGhostscriptText).c_str(), text_.c_str());
}

HRESULT CGsConfigInfo::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CGsConfigInfo::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kGhostscriptText);
    if (text) *text = text_.c_str();
    return S_OK;
}

HRESULT CGsConfigInfo::get_Properties(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    InfoRows rows;
    add_InfoItem(rows, core::load_String(kSettingsFileText),
                 iniPath_.empty() ? core::load_String(kNoInformationText) : iniPath_.c_str());
    add_InfoItem(rows, core::load_String(kFileText), library_.c_str());
    // In the format "%%" prints one percent sign, so the rows are named "%0", "%1" and so on, in
    // the order in which the arguments are passed to a run.
    for (size_t index = 0; index < arguments_.size(); ++index)
        add_InfoItem(rows, text::format(u"%%%d", static_cast<int>(index)).c_str(), arguments_[index].c_str());
    return make_InfoCollection(com::iid_of<IObjectSequence>, rows, reinterpret_cast<void**>(out));
}

HRESULT CGsConfigInfo::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = string_.c_str();
    return S_OK;
}

HRESULT create_GsConfigInfo(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    com::ComPtr<CGsConfigInfo> info;
    try {
        info = com::make_object<CGsConfigInfo>();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return info->QueryInterface(iid, out);
}

}  // namespace TavGraph
