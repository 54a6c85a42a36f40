// One label and value row of an object's information: a text (from a text, a number or a flag) or an object.
#pragma once

#include <string>
#include <vector>

#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

struct IDisplayImage;
struct IObjectCollection;
struct IObjectSequence;
struct IPerson;

class CInfoItem : public com::ComObject<IObjectInfo, IIconSource, IStringable> {
public:
    CInfoItem(const char16_t* label, const char16_t* text);
    CInfoItem(const char16_t* label, IUnknown* object);
    ~CInfoItem() override;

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
    std::u16string label_;
    // the value of a text row
    std::u16string text_;
    // the value of an object row, possibly null
    com::ComPtr<IUnknown> object_;
    bool isObject_;
};

// The rows an object's get_Properties collects, each holding a reference.
using InfoRows = std::vector<com::ComPtr<IObjectInfo>>;

void add_InfoItem(InfoRows& rows, const char16_t* label, const char16_t* text);
void add_InfoValue(InfoRows& rows, const char16_t* label, LONG value);
void add_InfoFlag(InfoRows& rows, const char16_t* label, bool flag);
void add_InfoObject(InfoRows& rows, const char16_t* label, IUnknown* object);
// Appends the object's own IObjectInfo when it answers one.
void add_ObjectInfo(InfoRows& rows, IUnknown* object);
// A read-only IObjectSequence over a copy of the rows, asked for the iid.
HRESULT make_InfoCollection(REFIID iid, const InfoRows& rows, void** out);
// The icon resource of the core library wrapped in an icon object; E_FAIL when it is missing.
HRESULT load_Icon(IDisplayImage** out, LONG resource);
HRESULT make_FileIcon(IDisplayImage** out, const char16_t* path);
// Item 1 of the owner's image list (its slot 9), and the hash of that item's path as a picture key.
HRESULT get_TextOf(IUnknown** out, IUnknown* owner);
HRESULT get_ValueOf(LONG_PTR* key, IUnknown* owner);
HRESULT hash_TextOrZero(LONG* out, const char16_t* text);
HRESULT set_Value(LONG* out, LONG value);
