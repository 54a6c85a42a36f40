/*
 * Answers for two objects at once by asking each of them and merging the results, and builds a
 * small item that shows two captions and passes two calls on. The pair and the linked objects
 * route captions, icons, property rows and texts through the same join helpers; they differ in the
 * text format and in where query_Object looks. Helpers local to the file turn a missing object or
 * face into a plain default, so a join with a null member still answers. The caption item shares
 * none of this: its factory sets the ids and the inner object before handing the item out.
 */
#include "TavCore/record/pairs/ObjectPairs.h"

#include <string>

#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"
#include "model/IObjectList.h"
#include "model/IObjectSequence.h"

namespace {

// Gives null both for a null object and for one without the face, so callers make a single test.
// The returned pointer holds the reference and releases it.
template <class I>
com::ComPtr<I> ask(IUnknown* object) {
    com::ComPtr<I> face;
    if (object) object->QueryInterface(com::iid_of<I>, com::void_pp(&face));
    return face;
}

// The object's text; empty for an object without one.
const char16_t* text_Of(IUnknown* object) {
    // The text is borrowed: the IStringable reference is released on return, so a caller that
    // needs the text beyond other calls must copy it.
    const char16_t* text = nullptr;
    auto stringable = ask<IStringable>(object);
    return stringable && SUCCEEDED(stringable->get_String(&text)) && text ? text : u"";
}

// The id is set back to 0 after a failed call, in case the call wrote something before failing.
LONG icon_IdOf(IUnknown* object) {
    LONG id = 0;
    auto source = ask<IIconSource>(object);
    if (!source || FAILED(source->get_IconId(&id))) id = 0;
    return id;
}

HICON icon_Of(IUnknown* object) {
    HICON icon = nullptr;
    auto source = ask<IIconSource>(object);
    if (!source || FAILED(source->get_Icon(&icon))) icon = nullptr;
    return icon;
}

// A null object reports E_NOINTERFACE just like an object without the face, so a search over
// several objects simply moves on to the next one.
HRESULT query(IUnknown* object, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return object ? object->QueryInterface(iid, out) : E_NOINTERFACE;
}

}  // namespace

// ---- the two joined objects

HRESULT CObjectJoin::caption_Of(const char16_t** first, const char16_t** second) {
    // Either pointer may be null when the caller wants one text; that object is then not asked.
    if (first) *first = text_Of(first_.Get());
    if (second) *second = text_Of(second_.Get());
    return S_OK;
}

HRESULT CObjectJoin::properties_Of(IUnknown** out) {
    InfoRows rows;
    add_ObjectInfo(rows, first_.Get());
    add_ObjectInfo(rows, second_.Get());
    return make_InfoCollection(IID_IObjectSequence, rows, com::void_pp(out));
}

HRESULT CObjectJoin::icon_IdOf(LONG* id) {
    if (!id) return E_POINTER;
    // The global scope prefix is needed because the member of the same name hides the helper. The
    // array keeps first before second, so swapping the objects changes the hashed bytes. With no
    // icon on either side the hash still runs, over two zeros.
    const std::int32_t ids[2] = {::icon_IdOf(first_.Get()), ::icon_IdOf(second_.Get())};
    *id = static_cast<LONG>(core::hash_Bytes(ids, sizeof ids));
    return S_OK;
}

HRESULT CObjectJoin::icon_Of(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = ::icon_Of(first_.Get());
    // The second object is asked only when the first gave no icon; E_FAIL means that neither had
    // one.
    if (!*icon) *icon = ::icon_Of(second_.Get());
    return *icon ? S_OK : E_FAIL;
}

// Puts the first text in the first %s and the second in the second: "a" and "b" with "(%s,%s)"
// give "(a,b)", and a second object without text gives "(a,)".
HRESULT CObjectJoin::format_Texts(const char16_t* format, const char16_t** text) {
    if (!text) return E_POINTER;
    // The first text may itself live in the ring: copied before the ring formats.
    std::u16string first = text_Of(first_.Get());
    *text = core::general().format_String(format, first.c_str(), text_Of(second_.Get()));
    return *text ? S_OK : E_FAIL;
}

// ---- the object pair

CObjectPair::CObjectPair(IUnknown* first, LONG firstKind, IUnknown* second, LONG secondKind)
    : CObjectJoin(first, second), firstKind_(firstKind), secondKind_(secondKind) {}

HRESULT new_ObjectPair(IObjectPair** out, IUnknown* first, LONG firstKind, IUnknown* second,
                       LONG secondKind) {
    return com::create_object<CObjectPair, com::FailureAs<E_INVALIDARG>>(out, first, firstKind, second,
                                                                         secondKind);
}

HRESULT CObjectPair::get_FirstKind(LONG* kind) {
    if (!kind) return E_POINTER;
    *kind = firstKind_;
    return S_OK;
}

HRESULT CObjectPair::get_First(REFIID iid, void** object) {
    return query(first_.Get(), iid, object);
}

HRESULT CObjectPair::get_SecondKind(LONG* kind) {
    if (!kind) return E_POINTER;
    *kind = secondKind_;
    return S_OK;
}

HRESULT CObjectPair::get_Second(REFIID iid, void** object) {
    return query(second_.Get(), iid, object);
}

// Asks the first object, then the second, and the pair itself last. A face that the pair shares
// with its objects therefore comes from an object: asking for IStringable yields the first
// object's text if it has one, not the joined "(a,b)".
HRESULT CObjectPair::query_Object(REFIID iid, void** out) {
    HRESULT hr = get_First(iid, out);
    if (FAILED(hr)) hr = get_Second(iid, out);
    return SUCCEEDED(hr) ? hr : QueryInterface(iid, out);
}

// The two slots carry the objects' texts: kind receives the first object's, text the second's.
HRESULT CObjectPair::get_Caption(const char16_t** kind, const char16_t** text) {
    return caption_Of(kind, text);
}

HRESULT CObjectPair::get_Properties(IUnknown** collection) {
    return properties_Of(collection);
}

HRESULT CObjectPair::get_Icon(HICON* icon) {
    return icon_Of(icon);
}

HRESULT CObjectPair::get_IconId(LONG* id) {
    return icon_IdOf(id);
}

HRESULT CObjectPair::get_String(const char16_t** text) {
    return format_Texts(u"(%s,%s)", text);
}

// The cast picks one interface of the several the pair derives from, and it is the one named by
// the id passed along. Any success code yields true.
bool CObjectPair::Configure(HWND owner, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        com::iid_of<IObjectPair>, static_cast<IObjectPair*>(this), other, context, owner));
}

// ---- linked objects

HRESULT new_LinkedObjects(IParentLink** out, IUnknown* parent, IUnknown* child) {
    return com::create_object<CLinkedObjects, com::FailureAs<E_INVALIDARG>>(out, parent, child);
}

// Search order is parent, child, then this object, so its own faces answer only for what neither
// of the two provides.
HRESULT CLinkedObjects::query_Object(REFIID iid, void** out) {
    HRESULT hr = query(first_.Get(), iid, out);
    if (SUCCEEDED(hr)) return hr;
    // The child is asked through its information face when it has one: a pair then answers for its objects.
    if (auto info = ask<IObjectInfo>(second_.Get())) {
        hr = info->query_Object(iid, out);
        // A success that leaves the pointer null does not count as an answer; the pointer is
        // cleared and the search goes on to this object.
        if (SUCCEEDED(hr) && *out) return hr;
        *out = nullptr;
    } else if (SUCCEEDED(hr = query(second_.Get(), iid, out))) {
        return hr;
    }
    return QueryInterface(iid, out);
}

HRESULT CLinkedObjects::get_Caption(const char16_t** kind, const char16_t** text) {
    return caption_Of(kind, text);
}

HRESULT CLinkedObjects::get_Properties(IUnknown** collection) {
    return properties_Of(collection);
}

HRESULT CLinkedObjects::get_Icon(HICON* icon) {
    return icon_Of(icon);
}

HRESULT CLinkedObjects::get_IconId(LONG* id) {
    return icon_IdOf(id);
}

HRESULT CLinkedObjects::get_String(const char16_t** text) {
    return format_Texts(u"%s/%s", text);
}

// A missing parent is reported as E_INVALIDARG, the same code as a null out pointer.
HRESULT CLinkedObjects::get_Parent(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = first_.Get();
    if (!*out) return E_INVALIDARG;
    // The raw pointer was copied out above, so the caller's reference has to be added by hand,
    // after the null test.
    first_->AddRef();
    return S_OK;
}

// No root is offered here; the out pointer is still cleared so that the caller holds no stale
// value.
HRESULT CLinkedObjects::get_Root(IFamilyTree** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

// Unlike get_Properties, this leaves the parent out and asks for the collection as an IObjectList.
HRESULT CLinkedObjects::get_Members(IUnknown** out) {
    InfoRows rows;
    add_ObjectInfo(rows, second_.Get());
    return make_InfoCollection(com::iid_of<IObjectList>, rows, com::void_pp(out));
}

// ---- the caption item

HRESULT new_CaptionItem(REFIID iid, void** out, CCaptionTarget* inner, LONG firstId, LONG secondId) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    com::ComPtr<CCaptionItem> item;
    // Construction runs inside the guard, which hands back a result code; that code must be tested
    // before the item is used.
    const HRESULT done = core::guard_Logged([&] {
        item = com::make_object<CCaptionItem>();
        return S_OK;
    });
    if (FAILED(done)) return done;
    item->set_FirstId(firstId);
    item->set_SecondId(secondId);
    item->set_Inner(inner);
    // The caller gets its own reference here and the local one ends with the function, so an item
    // asked for an unsupported face is destroyed again.
    return item->QueryInterface(iid, out);
}

// Both ids start at -1 and are replaced by the factory before the item is handed out. The texts
// are loaded at each call, so a changed id shows at the next one.
HRESULT CCaptionItem::get_Captions(const char16_t** first, const char16_t** second) {
    if (first) *first = core::load_String(static_cast<UINT>(firstId_));
    if (second) *second = core::load_String(static_cast<UINT>(secondId_));
    return S_OK;
}

// The argument passes through untouched. Without an inner object, as after set_Inner with null,
// both calls give E_FAIL.
HRESULT CCaptionItem::call_First(LONG_PTR argument) {
    return inner_ ? inner_->first(argument) : E_FAIL;
}

HRESULT CCaptionItem::call_Second(LONG_PTR argument) {
    return inner_ ? inner_->second(argument) : E_FAIL;
}

HRESULT CCaptionItem::set_FirstId(LONG id) {
    firstId_ = id;
    return S_OK;
}

HRESULT CCaptionItem::set_SecondId(LONG id) {
    secondId_ = id;
    return S_OK;
}

HRESULT CCaptionItem::set_Inner(CCaptionTarget* inner) {
    inner_ = inner;
    return S_OK;
}

// Success comes with a null collection, so a caller must test the pointer as well as the result.
HRESULT CCaptionItem::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return S_OK;
}
