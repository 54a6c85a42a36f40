// The publication a source cites: title, edition and reference as shared features, the other parts as texts,
// a date, an editor and pictures.
#include <string>

#include "TavCore/foundation/ObjectHelpers.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/sources/CCitation.h"
#include "TavCore/record/sources/CTavUser.h"
#include "TavCore/record/sources/CitationTearOffs.h"
#include "TavCore/record/values/CDateValue.h"
#include "TavCore/record/values/CTextValue.h"
#include "TavCore/record/values/FeatureText.h"
#include "general/IGeneral.h"
#include "model/IDate.h"
#include "model/IFeature.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureList.h"
#include "model/IIconSource.h"
#include "model/IObjectSequence.h"
#include "model/IUser.h"
#include "platform/resources/resources.h"
#include "platform/win/module.h"

namespace {

constexpr LONG kPublicationIcon = 109;
constexpr LONG kTitleKind = 10;
constexpr LONG kEditionKind = 11;
constexpr LONG kReferenceKind = 12;
constexpr UINT kLabelTitle = 4149;
constexpr UINT kLabelEdition = 4370;
constexpr UINT kLabelIssue = 4371;
constexpr UINT kLabelReference = 4372;
constexpr UINT kLabelPage = 4374;
constexpr UINT kLabelPosition = 4375;
constexpr UINT kLabelSeries = 4376;
constexpr GUID kPublicationClass = com::make_guid("510F1426-3F08-4DAB-9110-011FC991CFE4");

// The pointer leads into the held string, so it is good only until that string changes or the item
// is gone.
HRESULT hand_Text(const std::u16string& held, const char16_t** text) {
    if (!text) return E_POINTER;
    *text = held.c_str();
    return S_OK;
}

HRESULT hand_Text(IFeature* held, const char16_t** text) {
    if (!text) return E_POINTER;
    *text = text_Of(held);
    return S_OK;
}

// Appends a part: nothing for an empty text, the separator before every part but the first.
void append_Part(std::u16string& shown, const char16_t* separator, const char16_t* before,
                 std::u16string_view text, const char16_t* after = u"") {
    // With shown "Annals", the part "B", separator " ", before "(" and after ")", the result is
    // "Annals (B)"; with shown still empty it is "(B)".
    if (text.empty()) return;
    if (!shown.empty()) shown += separator;
    shown.append(before).append(text).append(after);
}

// Makes the target's object a copy of this one's: editor, date and pictures alike.
template <class Object>
void copy_Part(IPublication* from, IPublication* to, HRESULT (IPublication::*get)(Object**)) {
    // Both getters must succeed before anything is copied. A getter that makes its object on
    // demand, as get_Editor does, thereby gives the target an object to copy into.
    com::ComPtr<Object> source;
    com::ComPtr<Object> target;
    if (SUCCEEDED((from->*get)(&source)) && SUCCEEDED((to->*get)(&target)))
        copy_Object(target.Get(), source.Get());
}

// Reads a text of this item and writes it to the target, only when the read succeeds.
void copy_Text(IPublication* from, IPublication* to, HRESULT (IPublication::*get)(const char16_t**),
               HRESULT (IPublication::*put)(const char16_t*)) {
    const char16_t* text = nullptr;
    if (SUCCEEDED((from->*get)(&text))) (to->*put)(text);
}

}  // namespace

// The 2 is the citation kind that CSource::get_Publication searches for, so the two must agree.
// The three features start with the empty feature, which is also what store falls back to.
CPublicationItem::CPublicationItem(IUnknown* treeStore, ISource* owner)
    : CCitation(owner, 2),
      title_(get_EmptyFeature()),
      edition_(get_EmptyFeature()),
      reference_(get_EmptyFeature()),
      treeStore_(treeStore) {}

CPublicationItem::~CPublicationItem() = default;

// Joins the parts that have a text in a fixed order. Title "Annals", issue "4", series "B" and
// page "12" give "Annals, 4 (B), pp.12". The joined string ends with this call, so the caller gets
// the text that format_String makes from it; the "%s" keeps a percent sign in a title from being
// read as a format.
HRESULT CPublicationItem::display_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    std::u16string shown;
    // Zero-filled, so a format that writes nothing leaves an empty text and the date part is
    // dropped.
    char16_t date[64] = {};
    date_.format(date, std::size(date));
    append_Part(shown, u", ", u"", text_Of(title_.Get()));
    append_Part(shown, u", ", u"", text_Of(edition_.Get()));
    append_Part(shown, u", ", u"#", text_Of(reference_.Get()));
    append_Part(shown, u", ", u"", date);
    append_Part(shown, u", ", u"", issue_);
    append_Part(shown, u" ", u"(", series_, u")");
    append_Part(shown, u", ", u"pp.", page_);
    append_Part(shown, u", ", u"pos", position_);
    *text = core::general().format_String(u"%s", shown.c_str());
    return *text ? S_OK : E_FAIL;
}

// Makes the editor on the first call and keeps it, so later calls return the same user. Reading
// the editor therefore changes the item: editor_ can be set although nobody entered a name.
HRESULT CPublicationItem::get_Editor(IUser** editor) {
    if (!editor) return E_POINTER;
    *editor = nullptr;
    if (!editor_) {
        const HRESULT hr = create_User(treeStore_, &editor_);
        if (FAILED(hr)) return hr;
    }
    return editor_->QueryInterface(IID_PPV_ARGS(editor));
}

// The date object is made over the address of date_; copy_To relies on a copy into that object
// reaching the item.
HRESULT CPublicationItem::get_Date(IDate** date) {
    return create_DateValue(&date_, date);
}

HRESULT CPublicationItem::get_Images(IImageManager** images) {
    if (!images) return E_POINTER;
    return pictures_Over(pictures_, images);
}

// Serves two optional outputs: the held feature, with a reference added for the caller, and the
// catalog's list for the kind. With a null type the call succeeds without looking at the store, so
// the feature can be read even when there is no catalog.
HRESULT CPublicationItem::hand_Feature(IFeature* held, LONG kind, IFeature** feature, IUnknown** type) {
    if (feature) {
        *feature = held;
        if (held) held->AddRef();
    }
    if (!type) return S_OK;
    *type = nullptr;
    com::ComPtr<IFeatureCatalog> catalog;
    HRESULT hr = treeStore_ ? treeStore_->QueryInterface(IID_PPV_ARGS(&catalog)) : E_FAIL;
    return FAILED(hr) ? hr : catalog->get_List(kind, reinterpret_cast<IFeatureList**>(type));
}

// The title, edition and reference setters all end here, so they need a store that answers
// IFeatureCatalog; without a store the result is E_FAIL. A null text is stored as an empty one.
HRESULT CPublicationItem::store(FeatureUse& slot, LONG kind, const char16_t* text) {
    // The held feature goes first: a failure leaves the slot empty.
    slot = get_EmptyFeature();
    com::ComPtr<IFeatureCatalog> catalog;
    HRESULT hr = treeStore_ ? treeStore_->QueryInterface(IID_PPV_ARGS(&catalog)) : E_FAIL;
    return FAILED(hr) ? hr : store_Feature(slot, catalog.Get(), kind, text ? text : u"");
}

HRESULT CPublicationItem::get_ReferenceFeature(IFeature** feature, IUnknown** type) {
    return hand_Feature(reference_.Get(), kReferenceKind, feature, type);
}

HRESULT CPublicationItem::get_Reference(const char16_t** text) {
    return hand_Text(reference_.Get(), text);
}

HRESULT CPublicationItem::get_Position(const char16_t** text) {
    return hand_Text(position_, text);
}

HRESULT CPublicationItem::get_Page(const char16_t** text) {
    return hand_Text(page_, text);
}

HRESULT CPublicationItem::get_TitleFeature(IFeature** feature, IUnknown** type) {
    return hand_Feature(title_.Get(), kTitleKind, feature, type);
}

HRESULT CPublicationItem::get_Title(const char16_t** text) {
    return hand_Text(title_.Get(), text);
}

HRESULT CPublicationItem::get_EditionFeature(IFeature** feature, IUnknown** type) {
    return hand_Feature(edition_.Get(), kEditionKind, feature, type);
}

HRESULT CPublicationItem::get_Edition(const char16_t** text) {
    return hand_Text(edition_.Get(), text);
}

HRESULT CPublicationItem::get_Issue(const char16_t** text) {
    return hand_Text(issue_, text);
}

HRESULT CPublicationItem::get_Series(const char16_t** text) {
    return hand_Text(series_, text);
}

HRESULT CPublicationItem::put_Reference(const char16_t* text) {
    return store(reference_, kReferenceKind, text);
}

// Position, page, issue and series are plain strings of the item, so unlike title, edition and
// reference they need no catalog, and a null text simply clears them.
HRESULT CPublicationItem::put_Position(const char16_t* text) {
    position_ = text ? text : u"";
    return S_OK;
}

HRESULT CPublicationItem::put_Page(const char16_t* text) {
    page_ = text ? text : u"";
    return S_OK;
}

// True when all parts but the title are empty. The title itself is not looked at, so a wholly
// empty item passes too, while a title with page "12" does not.
bool CPublicationItem::has_OnlyTitle() const {
    if (!page_.empty() || !issue_.empty() || !series_.empty() || !position_.empty()) return false;
    // The first character decides: zero means an empty text. The result of text_Of is read at
    // once, so it has to be a text and not null for the empty feature as well.
    if (*text_Of(edition_.Get()) || *text_Of(reference_.Get())) return false;
    if (date_.packed() != 0 || !pictures_.is_Empty()) return false;
    // The editor is made when first asked for, also by a save.
    const char16_t* editor = nullptr;
    // An editor whose name cannot be read, is null or is empty counts as no editor.
    return !editor_ || FAILED(editor_->get_Name(&editor)) || !editor || !*editor;
}

// Compares by content and exactly, so a change of case alone gives false. An empty keptTitle_
// means that nothing is kept and does not match even an empty title.
bool CPublicationItem::is_KeptTitle() {
    const char16_t* title = nullptr;
    return !keptTitle_.empty() && SUCCEEDED(get_Title(&title)) && title && keptTitle_ == title;
}

HRESULT CPublicationItem::put_Title(const char16_t* text) {
    return store(title_, kTitleKind, text);
}

HRESULT CPublicationItem::put_Edition(const char16_t* text) {
    return store(edition_, kEditionKind, text);
}

HRESULT CPublicationItem::put_Issue(const char16_t* text) {
    issue_ = text ? text : u"";
    return S_OK;
}

HRESULT CPublicationItem::put_Series(const char16_t* text) {
    series_ = text ? text : u"";
    return S_OK;
}

// Editor, date and pictures add their own information, then the labelled parts follow. A part
// whose getter fails is left out and the others still appear. Asking for the editor makes one if
// there is none yet.
HRESULT CPublicationItem::get_Properties(void** properties) {
    InfoRows rows;
    com::ComPtr<IUser> editor;
    if (SUCCEEDED(get_Editor(&editor))) add_ObjectInfo(rows, editor.Get());
    com::ComPtr<IDate> date;
    if (SUCCEEDED(get_Date(&date))) add_ObjectInfo(rows, date.Get());
    com::ComPtr<IImageManager> pictures;
    if (SUCCEEDED(get_Images(&pictures))) add_ObjectInfo(rows, pictures.Get());
    add_InfoObject(rows, core::load_String(kLabelTitle), title_.Get());
    add_InfoObject(rows, core::load_String(kLabelEdition), edition_.Get());
    add_InfoObject(rows, core::load_String(kLabelReference), reference_.Get());
    add_InfoItem(rows, core::load_String(kLabelIssue), issue_.c_str());
    add_InfoItem(rows, core::load_String(kLabelPage), page_.c_str());
    add_InfoItem(rows, core::load_String(kLabelPosition), position_.c_str());
    add_InfoItem(rows, core::load_String(kLabelSeries), series_.c_str());
    return make_InfoCollection(IID_IObjectSequence, std::move(rows), properties);
}

// An item with pictures takes its icon from the picture list, any other item uses the module's
// icon 109. get_IconId chooses by the same conditions, so change both together or the icon and its
// number will disagree.
HRESULT CPublicationItem::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    com::ComPtr<IImageManager> pictures;
    com::ComPtr<IIconSource> source;
    // The count is tested first, so no picture list object is made for an item without pictures.
    if (pictures_.count() > 0 && SUCCEEDED(get_Images(&pictures)) &&
        SUCCEEDED(pictures->QueryInterface(IID_PPV_ARGS(&source))))
        return source->get_Icon(icon);
    *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(kPublicationIcon));
    return *icon ? S_OK : E_FAIL;
}

HRESULT CPublicationItem::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    com::ComPtr<IImageManager> pictures;
    com::ComPtr<IIconSource> source;
    if (pictures_.count() > 0 && SUCCEEDED(get_Images(&pictures)) &&
        SUCCEEDED(pictures->QueryInterface(IID_PPV_ARGS(&source))))
        return source->get_IconId(id);
    *id = kPublicationIcon;
    return S_OK;
}

// The interface id and the cast must name the same interface, since the receiver gets only the id
// to tell it what the pointer is.
bool CPublicationItem::configure(HWND parent, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        IID_IPublication, static_cast<IPublication*>(this), other, context, parent));
}

const char16_t* CPublicationItem::class_Name() {
    return u"CPublicationItem";
}

// Points at a constant that lives as long as the module; the caller must not free it.
const GUID* CPublicationItem::class_Id() {
    return &kPublicationClass;
}

// Works through IPublication alone, so the target can be any object that answers it. Title,
// edition and reference travel as texts, not as features: a target of this class stores them
// through its own catalog, which keeps features of one store out of another. S_OK says that the
// target is a publication, not that each part was copied.
HRESULT CPublicationItem::copy_To(IUnknown* target) {
    com::ComPtr<IPublication> to;
    if (!target || FAILED(target->QueryInterface(IID_PPV_ARGS(&to)))) return E_INVALIDARG;
    IPublication* from = this;
    copy_Part(from, to.Get(), &IPublication::get_Editor);
    copy_Part(from, to.Get(), &IPublication::get_Date);
    copy_Part(from, to.Get(), &IPublication::get_Images);
    copy_Text(from, to.Get(), &IPublication::get_Page, &IPublication::put_Page);
    copy_Text(from, to.Get(), &IPublication::get_Position, &IPublication::put_Position);
    copy_Text(from, to.Get(), &IPublication::get_Title, &IPublication::put_Title);
    copy_Text(from, to.Get(), &IPublication::get_Edition, &IPublication::put_Edition);
    copy_Text(from, to.Get(), &IPublication::get_Reference, &IPublication::put_Reference);
    copy_Text(from, to.Get(), &IPublication::get_Issue, &IPublication::put_Issue);
    copy_Text(from, to.Get(), &IPublication::get_Series, &IPublication::put_Series);
    return S_OK;
}

HRESULT create_PublicationItem(IUnknown* treeStore, ISource* owner, IPublication** out) {
    return com::create_object<CPublicationItem, com::FailureAs<E_INVALIDARG>>(out, treeStore, owner);
}
