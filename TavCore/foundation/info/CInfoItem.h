// One label and value row of an object's information: a text (from a text, a number or a flag) or an object.
#pragma once

#include <boost/container/small_vector.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/foundation/info/InfoRowSink.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

struct IDisplayImage;
struct IObjectCollection;
struct IObjectSequence;
struct IPerson;

class CInfoItem final : public com::ComObject<IObjectInfo, IIconSource, IStringable> {
public:
    // A new text row and a new object row (the object may be null), each one block with its texts after it,
    // as rows are made by the thousand for every exported person.
    static com::ComPtr<IObjectInfo> make_Text(const char16_t* label, const char16_t* text);
    static com::ComPtr<IObjectInfo> make_Object(const char16_t* label, IUnknown* object);
    ~CInfoItem() override;

    static void operator delete(void* block) { ::operator delete(block); }

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** display) override;
    HRESULT get_Properties(IUnknown** out) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

private:
    // The room for the texts after the object, in UTF-16 units.
    struct TextRoom {
        std::size_t units;
    };
    static void* operator new(std::size_t size, TextRoom room);
    static void operator delete(void* block, TextRoom) { ::operator delete(block); }

    CInfoItem(std::u16string_view label, std::u16string_view text, IUnknown* object, bool isObject);
    static com::ComPtr<IObjectInfo> make(std::u16string_view label, std::u16string_view text,
                                         IUnknown* object, bool isObject);

    // The label, a null, then the value of a text row and a null (empty for an object row).
    const char16_t* label() const { return reinterpret_cast<const char16_t*>(this + 1); }
    char16_t* texts() { return reinterpret_cast<char16_t*>(this + 1); }
    const char16_t* text() const { return label() + textAt_; }

    // the value of an object row, possibly null
    com::ComPtr<IUnknown> object_;
    std::size_t textAt_;
    bool isObject_;
};

// The rows an object's get_Properties collects, each holding a reference. The rows of one object are held
// in place up to a dozen and more, so that collecting them and handing them out makes no vector.
using InfoRows = boost::container::small_vector<com::ComPtr<IObjectInfo>, 16>;

// The caption of an object row: the object's string, null when it has none.
HRESULT get_ObjectRowText(IUnknown* object, const char16_t** text);

void add_InfoItem(CInfoRowSink& rows, const char16_t* label, const char16_t* text);
// The number as the row's text, after the prefix.
void add_InfoValue(CInfoRowSink& rows, const char16_t* label, LONG value, std::u16string_view prefix = {});
void add_InfoFlag(CInfoRowSink& rows, const char16_t* label, bool flag);
void add_InfoObject(CInfoRowSink& rows, const char16_t* label, IUnknown* object);
// Appends the object's own IObjectInfo when it answers one.
void add_ObjectInfo(CInfoRowSink& rows, IUnknown* object);
// The same, each row made as an object.
void add_InfoItem(InfoRows& rows, const char16_t* label, const char16_t* text);
void add_InfoValue(InfoRows& rows, const char16_t* label, LONG value, std::u16string_view prefix = {});
void add_InfoFlag(InfoRows& rows, const char16_t* label, bool flag);
void add_InfoObject(InfoRows& rows, const char16_t* label, IUnknown* object);
void add_ObjectInfo(InfoRows& rows, IUnknown* object);
// A read-only IObjectSequence over a copy of the rows (or over the rows moved in), asked for the iid.
HRESULT make_InfoCollection(REFIID iid, const InfoRows& rows, void** out);
HRESULT make_InfoCollection(REFIID iid, std::span<const com::ComPtr<IObjectInfo>> rows, void** out);
HRESULT make_InfoCollection(REFIID iid, InfoRows&& rows, void** out);
// The same over the rows the source describes; its failure is answered.
HRESULT make_InfoCollection(REFIID iid, IInfoRowSource& source, void** out);
// The icon resource of the core library wrapped in an icon object; E_FAIL when it is missing.
HRESULT load_Icon(IDisplayImage** out, LONG resource);
HRESULT make_FileIcon(IDisplayImage** out, const char16_t* path);
// Item 1 of the owner's image list (its slot 9), and the hash of that item's path as a picture key.
HRESULT get_TextOf(IUnknown** out, IUnknown* owner);
HRESULT get_ValueOf(LONG_PTR* key, IUnknown* owner);
HRESULT hash_TextOrZero(LONG* out, const char16_t* text);
HRESULT set_Value(LONG* out, LONG value);
