/*
 * Presents an event value as a COM object: reads and edits go to the value, while the owner leads
 * to the family tree and the feature catalog. Objects for the date, images and note are made on
 * first request and cached in the event, but a new source list is stored in the value. Texts are
 * formatted into the buffer of the general object. describe_Properties collects the same parts as
 * rows and avoids creating objects only to show that they are empty.
 */
#include "TavCore/record/events/CEvent.h"

#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/attachments/Gathering.h"
#include "TavCore/record/events/CEventValue.h"
#include "TavCore/record/events/EventComparisons.h"
#include "TavCore/record/images/CImageManager.h"
#include "TavCore/record/notes/CNote.h"
#include "TavCore/record/notes/OwnerTree.h"
#include "TavCore/record/sources/CSourceList.h"
#include "TavCore/record/values/CAddressValue.h"
#include "TavCore/record/values/CDateValue.h"
#include "general/IGeneral.h"
#include "model/IConfigurable.h"
#include "model/ICopyTo.h"
#include "model/IEventType.h"
#include "model/IFamilyTree.h"
#include "model/IFeature.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureList.h"
#include "model/IImageManager.h"
#include "model/INote.h"
#include "model/IObjectSequence.h"
#include "model/ISourceable.h"
#include "platform/resources/resources.h"
#include "platform/win/module.h"

namespace {

constexpr UINT kPlaceLabel = 4130;
constexpr UINT kCauseLabel = 4132;

// An event has no settings of its own, so loading and saving just report success; only Configure
// does work, in the owner.
class CEventConfigFace final : public com::TearOff<CEvent, IConfigurable> {
public:
    using TearOff::TearOff;
    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return true; }
    bool Configure(HWND parent, IUnknown* other, LONG_PTR context) override {
        return owner()->Configure(parent, other, context);
    }
};

class CEventCopyFace final : public com::TearOff<CEvent, ICopyTo> {
public:
    using TearOff::TearOff;
    HRESULT copy_To(IUnknown* target) override { return owner()->copy_To(target); }
};

}  // namespace

// The tree is looked up once from the owner and serves later as the tree of new source lists.
CEvent::CEvent(CEventValue* value, IUnknown* owner)
    : tree_(owning_Tree(owner)), value_(value), owner_(owner) {}

CEvent::~CEvent() = default;

// The two faces are separate objects, so a further interface served this way needs its face added
// to this list.
HRESULT CEvent::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CEventConfigFace, CEventCopyFace>(this, iid, out);
}

HRESULT CEvent::is_Unknown() {
    return value_->is_Unknown() ? S_OK : E_FAIL;
}

// S_FALSE is also a success code, so callers must compare with S_OK; SUCCEEDED would be true
// either way. is_Unknown differs, answering no with E_FAIL.
HRESULT CEvent::has_Image() {
    return value_->has_Images() ? S_OK : S_FALSE;
}

HRESULT CEvent::has_Note() {
    return value_->has_NoteText() ? S_OK : S_FALSE;
}

// The returned text lies in the general object's buffer, so the caller must not free it. Without a
// usable buffer the answer is an empty string and still S_OK.
HRESULT CEvent::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    IGeneral& general = core::general();
    char16_t* ring = general.get_TextBuffer();
    const int size = general.get_TextSize();
    if (!ring || size <= 0) {
        *text = u"";
        return S_OK;
    }
    int length = value_->format_Line(ring, static_cast<std::size_t>(size));
    // The line break that ends a formatted line is cut before the commit: with length 5 and a
    // break at index 4, index 4 becomes the terminator.
    if (length > 0 && ring[length - 1] == u'\n') ring[--length] = 0;
    general.commit_Text();
    *text = ring;
    return S_OK;
}

HRESULT CEvent::get_Type(IEventType** out) {
    return value_->get_EventType(out);
}

HRESULT CEvent::get_Type(const char16_t** tag) {
    if (!tag) return E_POINTER;
    *tag = value_->get_Tag();
    return S_OK;
}

HRESULT CEvent::get_Date(IDate** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!date_) {
        // The date object is given the address of the value's own date, not a separate date made
        // here.
        const HRESULT hr = create_DateValue(&value_->date(), &date_);
        if (FAILED(hr)) return hr;
    }
    return date_.CopyTo(out);
}

// The out pointer is written unchecked, so callers test it first. It fails with E_FAIL when the
// owner leads to no catalog.
HRESULT CEvent::get_FeatureList(LONG kind, IFeatureList** out) {
    *out = nullptr;
    ComPtr<IFeatureCatalog> catalog = catalog_Of(owner_);
    return catalog ? catalog->get_List(kind, out) : E_FAIL;
}

HRESULT CEvent::get_Place(IFeature** place, IFeatureList** places) {
    if (places) {
        const HRESULT hr = get_FeatureList(kPlaceFeatureKind, places);
        if (FAILED(hr)) return hr;
    }
    return place ? value_->get_Place(place) : S_OK;
}

HRESULT CEvent::get_Images(IImageManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The outcome is judged by whether images_ was filled; if not, the next call tries again.
    if (!images_) value_->images().make_Manager(owner_, &images_);
    return images_ ? images_.CopyTo(out) : E_INVALIDARG;
}

HRESULT CEvent::get_Note(INote** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!note_) {
        const HRESULT hr = new_NoteObject(&value_->note(), owner_, &note_);
        if (FAILED(hr)) return hr;
    }
    return note_.CopyTo(out);
}

// Unlike the date, images and note, the list belongs to the value, so a list the value already has
// is returned before a new one is made.
HRESULT CEvent::get_Sources(ISourceable** out) {
    if (!out) return E_INVALIDARG;
    if (SUCCEEDED(value_->get_Sourceable(out))) return S_OK;
    ComPtr<IFamilyTree> tree;
    // The result is not checked: if the query fails, tree stays null and the list is created
    // without one.
    if (tree_) tree_->QueryInterface(IID_PPV_ARGS(&tree));
    ComPtr<ISourceable> sources;
    const HRESULT hr = new_SourceList(tree.Get(), &sources);
    if (FAILED(hr)) return hr;
    // This must come before Detach, which empties the local pointer.
    value_->put_Sourceable(sources.Get());
    *out = sources.Detach();
    return S_OK;
}

// A plain event has no cause, so this ends in E_FAIL even when the list was delivered; the cause
// pointer is nulled for the caller.
HRESULT CEvent::get_Cause(IFeature** cause, IFeatureList** causes) {
    if (causes) {
        const HRESULT hr = get_FeatureList(kCauseFeatureKind, causes);
        if (FAILED(hr)) return hr;
    }
    if (cause) *cause = nullptr;
    return E_FAIL;
}

HRESULT CEvent::set_Cause(const char16_t* text) {
    ComPtr<IFeatureCatalog> catalog = catalog_Of(owner_);
    return catalog ? value_->set_Cause(text, catalog.Get()) : E_FAIL;
}

// The text goes in by way of the catalog, so an event whose owner leads to none cannot take a
// place.
HRESULT CEvent::set_Place(const char16_t* text) {
    ComPtr<IFeatureCatalog> catalog = catalog_Of(owner_);
    return catalog ? value_->set_Place(text, catalog.Get()) : E_FAIL;
}

HRESULT CEvent::copy_To(IUnknown* target) {
    return copy_Event(static_cast<IEvent*>(this), target);
}

HRESULT CEvent::put_NoteText(const char16_t* text) {
    value_->note().put_Text(text);
    return S_OK;
}

// The lowest byte and the next one become the first two date parts and the upper 16 bits the year:
// 0x076E0B14 gives 20, 11 and 1902. The qualifier is not part of the packed form, so the present
// one is carried over.
HRESULT CEvent::put_PackedDate(LONG date) {
    CJulianDate& value = value_->date();
    const auto bits = static_cast<DWORD>(date);
    value = CJulianDate(static_cast<BYTE>(bits & 0xFF), static_cast<BYTE>((bits >> 8) & 0xFF),
                        static_cast<WORD>(bits >> 16), value.get_Qualifier());
    return S_OK;
}

// Blank text succeeds and clears the date, while null fails and leaves it alone. Parsing works
// directly on the value's date, so a failed parse can still have changed it.
HRESULT CEvent::parse_Date(const char16_t* text) {
    return text && value_->date().parse(text) ? S_OK : E_FAIL;
}

HRESULT CEvent::get_String(const char16_t** text) {
    return get_Text(text);
}

HRESULT CEvent::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CEvent::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) {
        *kind = u"";
        ComPtr<IEventType> type;
        // Reset again on failure, since the call may already have written to the pointer.
        if (SUCCEEDED(get_Type(&type)) && type && FAILED(type->get_Caption(kind))) *kind = u"";
    }
    return text ? get_Text(text) : S_OK;
}

HRESULT CEvent::get_Properties(IUnknown** out) {
    return make_InfoCollection(IID_IObjectSequence, *this, reinterpret_cast<void**>(out));
}

// The order of the calls below is the order in which the parts reach the sink.
HRESULT CEvent::describe_Properties(CInfoRowSink& rows) {
    ComPtr<IDate> date;
    if (SUCCEEDED(get_Date(&date))) add_ObjectInfo(rows, date.Get());
    ComPtr<IFeature> feature;
    value_->get_Place(&feature);
    add_InfoObject(rows, core::load_String(kPlaceLabel), feature.Get());
    // Releases the place, so that it cannot be carried over into the cause row.
    feature = nullptr;
    // The result is ignored because a plain event always fails here; feature is then null and is
    // passed on as such.
    get_Cause(&feature, nullptr);
    add_InfoObject(rows, core::load_String(kCauseLabel), feature.Get());
    // A report is spared an image manager for every event without pictures.
    ComPtr<IImageManager> images;
    if (!add_NoImagesRow(rows, value_->find_Images()) && SUCCEEDED(get_Images(&images)))
        add_ObjectInfo(rows, images.Get());
    // Most events have no note: a walk that drops it is spared making one.
    ComPtr<INote> note;
    if ((rows.takes_Empty() || value_->has_NoteText()) && SUCCEEDED(get_Note(&note)))
        add_ObjectInfo(rows, note.Get());
    ComPtr<ISourceable> sources;
    // Asks the value rather than get_Sources, which would create and store an empty list just by
    // describing the event.
    if (SUCCEEDED(value_->get_Sourceable(&sources))) add_ObjectInfo(rows, sources.Get());
    return S_OK;
}

// LoadIconW returns a shared icon, so the caller must not destroy it.
HRESULT CEvent::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(value_->get_IconId()));
    return *icon ? S_OK : E_FAIL;
}

HRESULT CEvent::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = value_->get_IconId();
    return S_OK;
}

// The flags come from the value, so no image manager or note object is made just to learn whether
// there is one.
HRESULT CEvent::get_Attachments(IUnknown** out) {
    attachments::RecordParts parts;
    parts.images = value_->has_Images();
    parts.note = value_->has_NoteText();
    return attachments::gather_Event(this, out, parts);
}

bool CEvent::Configure(HWND parent, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(IID_IEvent, static_cast<IEvent*>(this), other,
                                                               context, parent));
}
