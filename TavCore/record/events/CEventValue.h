// The plain data of one event of a person or family: date, place, note, images and source citations. Values
// are not reference counted; clients see them through the event object that new_EventObject makes. Every
// person holds four of them, most of which have a date and a place only: the note, images and citations live
// in one block made when first asked for.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "TavCore/record/dates/CJulianDate.h"
#include "TavCore/record/images/CImageList.h"
#include "TavCore/record/notes/CNoteRecord.h"
#include "TavCore/record/values/CKeptLines.h"
#include "TavCore/record/values/FeatureUse.h"
#include "platform/com/ComPtr.h"

struct IEvent;
struct IEventType;
struct IFeature;
struct IFeatureCatalog;
struct ISourceable;

// The feature kinds of places and causes.
inline constexpr LONG kPlaceFeatureKind = 6;
inline constexpr LONG kCauseFeatureKind = 8;

// The constants that tell one kind of standard event value from another.
struct EventKind {
    const char16_t* tag;
    LONG icon;
    // the translated label
    UINT label;
    // the built-in event-type list: 0 persons, 1 families
    LONG typeList;
    // written before a line with content; null for none
    const char16_t* sign;
};

namespace event_kinds {
extern const EventKind birth;
extern const EventKind death;
extern const EventKind christening;
extern const EventKind burial;
extern const EventKind marriage;
extern const EventKind engagement;
extern const EventKind divorce;
}  // namespace event_kinds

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
    // The event's line with its final line feed, cut to fit count units with the terminator; the number of
    // characters written.
    virtual int format_Line(char16_t* buffer, std::size_t count) const;
    virtual LONG get_IconId() const;
    virtual const char16_t* get_Tag() const;
    virtual const char16_t* get_Label() const;
    virtual HRESULT get_EventType(IEventType** out);
    virtual HRESULT get_Sourceable(ISourceable** out);
    virtual HRESULT put_Sourceable(IUnknown* sources);
    virtual HRESULT new_EventObject(IUnknown* owner, IEvent** out);
    // The value's features count as uses, or give their uses back (FeatureUse).
    virtual void set_Counted(bool counted);
    const char16_t* get_PlaceText() const;
    bool is_Empty() const;
    bool has_Date() const { return date_.packed() != 0; }
    bool has_NoteText() const;
    // The note's text, empty without a note; reading it makes no note block.
    const char16_t* get_NoteText() const;
    bool has_Images() const;
    // Whether a source list was made for the value; without one the value cites no source.
    bool has_SourceList() const { return extras_ && extras_->sources; }
    // The sign of a birth or death and the date for chart labels; nothing without a date.
    int format_BirthDate(char16_t* buffer, std::size_t count) const;
    int format_DeathDate(char16_t* buffer, std::size_t count) const;
    // Takes the other's date, note and place where the other has them.
    void merge_From(const CEventValue& other);
    void clear_DateAndImages();
    // A file's line stated the event without any detail ("1 MARR", "1 BIRT Y"): it is an event with its date
    // unknown, listed and written back; withYes keeps the "Y" of the line.
    void mark_Stated(bool withYes);
    bool is_Stated() const { return extras_ && extras_->stated != Stated::no; }
    bool is_StatedYes() const { return extras_ && extras_->stated == Stated::yes; }
    // A date text that the date cannot hold as written ("EST 1850", "BET 1727 AND 1728", a phrase), kept
    // with the date it was read into.
    void set_DatePhrase(std::u16string_view text);
    // The kept date text while the date is still the one read with it; null otherwise.
    const char16_t* get_DatePhrase() const;
    // The tag the event was read under where its kind has several ("BAPM" for a christening); null for the
    // kind's own.
    void set_OwnTag(std::u16string_view tag);
    const char16_t* get_OwnTag() const;
    // The value a file gave on the event's own line ("1 BURI West Hill Cemetery", "1 BAPM Y"), written back
    // as read; null for none.
    void set_LineValue(std::u16string_view value);
    const char16_t* get_LineValue() const;
    // The lines of a file kept with the event for the save; made on first need.
    CKeptLines& kept_Lines();
    // Null while the event keeps no line.
    const CKeptLines* find_KeptLines() const {
        return extras_ && !extras_->kept.empty() ? &extras_->kept : nullptr;
    }
    CJulianDate& date();
    const CJulianDate& date() const { return date_; }
    CNoteRecord& note();
    CImageList& images();
    // Null while the rarely used parts are not made.
    const CImageList* find_Images() const { return extras_ ? &extras_->images : nullptr; }

protected:
    explicit CEventValue(const EventKind& kind);

    // Steps 1 to 3 of a line without the sign.
    int format_Body(char16_t* buffer, std::size_t count) const;

    // The event type of a user-defined value; null in the standard kinds.
    com::ComPtr<IEventType> type_;
    CJulianDate date_;
    // kind 6; the shared empty feature when there is none
    FeatureUse place_;

private:
    enum class Stated : unsigned char { no, plain, yes };
    // The rarely used parts. Made on first need and kept until the value dies, so that event objects may
    // hold the addresses of the note and the images.
    struct Extras {
        CNoteRecord note;
        CImageList images;
        // answers ISourceable; null until first needed
        com::ComPtr<IUnknown> sources;
        Stated stated = Stated::no;
        std::u16string datePhrase;
        CJulianDate phraseDate;
        std::u16string ownTag;
        std::u16string lineValue;
        CKeptLines kept;
    };
    Extras& extras();

    std::unique_ptr<Extras> extras_;
    // null in the base and the user-defined kind
    const EventKind* kind_ = nullptr;
};

// The name the person code uses for the same record.
using CEventRecord = CEventValue;
