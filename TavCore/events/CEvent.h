// The event object: a view over one event value of a person or family, with lazily made date, images and note
// objects. The owner must outlive it.
#pragma once

#include "TavCore/model/IAttachments.h"
#include "TavCore/model/IEvent.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/ISourceOwner.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

class CEventValue;
struct IDate;
struct IImageManager;
struct INote;

class CEvent
    : public com::ComObject<IEvent, ISourceOwner, IStringable, IObjectInfo, IIconSource, IAttachments> {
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
    HRESULT get_Sources(ISourceable** out) override;
    HRESULT get_Cause(IFeature** cause, IFeatureList** causes) override;
    HRESULT set_Cause(const char16_t* text) override;
    HRESULT set_Place(const char16_t* text) override;
    HRESULT copy_To(IUnknown* target) override;
    HRESULT put_NoteText(const char16_t* text) override;
    HRESULT put_PackedDate(LONG date) override;
    HRESULT parse_Date(const char16_t* text) override;

    // ISourceOwner

    // IStringable
    HRESULT get_String(const char16_t** text) override;

protected:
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
