// The event object: a view over one event value of a person or family, with lazily made date, images and note
// objects. It holds the tree of its owner, which keeps the owner and so the value alive.
#pragma once

#include "TavCore/foundation/info/InfoRowSink.h"
#include "model/IAttachments.h"
#include "model/IEvent.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/ISourceOwner.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

class CEventValue;
struct IDate;
struct IFeatureCatalog;
struct IImageManager;
struct INote;

class CEvent : public com::ComObject<IEvent, ISourceOwner, IStringable, IObjectInfo, IIconSource,
                                     IAttachments, IInfoRowSource> {
public:
    CEvent(CEventValue* value, IUnknown* owner);
    ~CEvent() override;

    // IEvent
    HRESULT is_Unknown() override;
    HRESULT has_Image() override;
    HRESULT has_Note() override;
    HRESULT get_Text(const char16_t** text) override;
    HRESULT get_Type(IEventType** out) override;
    HRESULT get_Type(const char16_t** tag) override;
    HRESULT get_Date(IDate** out) override;
    HRESULT get_Place(IFeature** place, IFeatureList** places) override;
    HRESULT get_Images(IImageManager** out) override;
    HRESULT get_Note(INote** out) override;
    // Also ISourceOwner's: the value's container, made for the owner's tree when it has none.
    HRESULT get_Sources(ISourceable** out) override;
    HRESULT get_Cause(IFeature** cause, IFeatureList** causes) override;
    HRESULT set_Cause(const char16_t* text) override;
    HRESULT set_Place(const char16_t* text) override;
    HRESULT copy_To(IUnknown* target) override;
    HRESULT put_NoteText(const char16_t* text) override;
    HRESULT put_PackedDate(LONG date) override;
    HRESULT parse_Date(const char16_t* text) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;
    // The date, place, cause, images, note and sources.
    HRESULT describe_Properties(CInfoRowSink& rows) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IAttachments: the images and the note.
    HRESULT get_Attachments(IUnknown** out) override;

    // Opens the event dialog.
    bool Configure(HWND parent, IUnknown* other, LONG_PTR context);

    // Writing
    // The value the event shows.
    const CEventValue* event_Value() const { return value_; }

protected:
    // IConfigurable and ICopyTo are new tear-offs.
    HRESULT query_TearOff(REFIID iid, void** out) override;
    // The feature list of the kind from the owner's catalog.
    HRESULT get_FeatureList(LONG kind, IFeatureList** out);

    // The tree that owns the owner; declared first so it is released after the caches that use the owner.
    com::ComPtr<IUnknown> tree_;
    // not owned
    CEventValue* value_;
    // made on first get_Date
    com::ComPtr<IDate> date_;
    // made on first get_Images
    com::ComPtr<IImageManager> images_;
    // the person or family; no reference
    IUnknown* owner_;
    // made on first get_Note
    com::ComPtr<INote> note_;
};

// Hands out a new event object of the class over the value with one reference; E_INVALIDARG when it cannot
// be made.
template <class Event, class Value>
HRESULT make_EventObject(Value* value, IUnknown* owner, IEvent** out) {
    return com::create_object<Event, com::FailureAs<E_INVALIDARG>>(out, value, owner);
}
