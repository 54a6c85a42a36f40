// The plain data of one event of a person or family: date, place, note, images and source citations. Values
// are not reference counted; clients see them through the event object that new_EventObject makes.
#pragma once

#include "TavCore/dates/CJulianDate.h"
#include "TavCore/images/CImageList.h"
#include "TavCore/notes/CNoteRecord.h"
#include "platform/com/ComPtr.h"

struct IEvent;
struct IEventType;
struct IFeature;
struct IFeatureCatalog;
struct ISourceable;

class CEventValue {
public:
    CEventValue();
    CEventValue(const CEventValue& other);
    CEventValue& operator=(const CEventValue& other);
    virtual ~CEventValue();
    virtual HRESULT get_Place(IFeature** out);
    // The shared feature of kind 6 for the text.
    virtual HRESULT set_Place(const char16_t* text, IFeatureCatalog* catalog);
    // E_NOTIMPL but for the death value.
    virtual HRESULT set_Cause(const char16_t* text, IFeatureCatalog* catalog);
    // The event took place while nothing about it is recorded.
    virtual bool is_Unknown() const;
    // The event's line with its final line feed; the number of characters.
    virtual int format_Line(char16_t* buffer) const;
    virtual LONG get_IconId() const;
    virtual const char16_t* get_Tag() const;
    virtual const char16_t* get_Label() const;
    virtual HRESULT get_EventType(IEventType** out);
    virtual HRESULT get_Sourceable(ISourceable** out);
    virtual HRESULT put_Sourceable(IUnknown* sources);
    virtual HRESULT new_EventObject(IUnknown* owner, IEvent** out);
    const char16_t* get_PlaceText() const;
    bool is_Empty() const;
    bool has_NoteText() const;
    bool has_Images() const;
    int format_BirthDate(char16_t* buffer) const;
    int format_DeathDate(char16_t* buffer) const;
    // Takes the other's date, note and place where the other has them.
    void merge_From(const CEventValue& other);
    void clear_DateAndImages();
    CJulianDate& date();
    CNoteRecord& note();
    CImageList& images();

protected:
    // The event type of a user-defined value; null in the standard kinds.
    com::ComPtr<IEventType> type_;
    CJulianDate date_;
    CNoteRecord note_;
    // kind 6; the shared empty feature when there is none
    com::ComPtr<IFeature> place_;
    CImageList images_;
    // answers ISourceable; null until first needed
    com::ComPtr<IUnknown> sources_;
};

// The name the person code uses for the same record.
using CEventRecord = CEventValue;
