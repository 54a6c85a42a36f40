// The information and icon operations of a family.
#include "TavCore/tree/families/FamilyInfo.h"

#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/images/CDisplayImages.h"
#include "TavCore/tree/families/CFamilyExtra.h"
#include "TavCore/tree/families/InfoTexts.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/PersonIcon.h"
#include "model/IIconSource.h"
#include "model/INote.h"
#include "model/IObjectSequence.h"
#include "model/IPerson.h"
#include "model/ISourceable.h"

namespace core {

namespace {
constexpr BYTE kSideBySide = 1;

// The partner's own icon; null when it has none.
HICON icon_Of(IPerson* partner) {
    ComPtr<IIconSource> source;
    HICON icon = nullptr;
    if (partner && SUCCEEDED(partner->QueryInterface(IID_PPV_ARGS(&source))) && source &&
        FAILED(source->get_Icon(&icon)))
        icon = nullptr;
    return icon;
}
}  // namespace

HRESULT CFamily::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kTextFamilyKind);
    return text ? get_String(text) : S_OK;
}

HRESULT CFamily::get_Properties(void** out) {
    // The rows are handed out by the information face.
    ComPtr<IInfoRowSource> rows;
    const HRESULT hr = QueryInterface(IID_PPV_ARGS(&rows));
    return FAILED(hr) ? hr : make_InfoCollection(IID_IObjectSequence, *rows.Get(), out);
}

HRESULT CFamily::describe_Properties(CInfoRowSink& rows) {
    add_InfoObject(rows, load_String(kTextHusband), person_Face(husband_));
    add_InfoObject(rows, load_String(kTextWife), person_Face(wife_));
    // A walk that drops empty parts is spared a note without text (and the family's note block) and a
    // source list never made.
    ComPtr<INote> note;
    if ((rows.takes_Empty() || (note_ && !note_->is_Empty())) && SUCCEEDED(get_Note(&note)))
        add_ObjectInfo(rows, note.Get());
    ComPtr<IUnknown> events;
    if (SUCCEEDED(get_Events(&events))) add_ObjectInfo(rows, events.Get());
    ComPtr<ISourceable> sources;
    const CFamilyExtra* extra = find_Extras();
    if ((rows.takes_Empty() || (extra && extra->has_SourceList())) && SUCCEEDED(get_Sources(&sources)))
        add_ObjectInfo(rows, sources.Get());
    return S_OK;
}

HRESULT CFamily::get_Icon(HICON* icon) {
    if (!icon) return E_INVALIDARG;
    *icon = nullptr;
    IPerson* husband = nullptr;
    IPerson* wife = nullptr;
    if (FAILED(get_Partners(&husband, &wife))) return E_FAIL;
    // A handle holds one picture: the husband's icon, else the wife's (new_FamilyIcon shows both).
    *icon = icon_Of(husband);
    if (!*icon) *icon = icon_Of(wife);
    return *icon ? S_OK : E_FAIL;
}

HRESULT CFamily::get_IconId(LONG* id) {
    if (!id) return E_INVALIDARG;
    *id = iconId_;
    return S_OK;
}

HRESULT new_FamilyIcon(CFamily* family, IDisplayImage** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    IPerson* husband = nullptr;
    IPerson* wife = nullptr;
    if (!family || FAILED(family->get_Partners(&husband, &wife))) return E_FAIL;
    ComPtr<IDisplayImage> first, second;
    get_PersonIcon(husband, &first);
    get_PersonIcon(wife, &second);
    return com::create_object<CPairedIcon, com::FailureAs<E_OUTOFMEMORY>>(out, first.Get(), second.Get(),
                                                                          kSideBySide);
}

}  // namespace core
