/*
 * Wraps an object of the data model so that a tip can ask it for a caption, an icon and further
 * interfaces. make_TipItem picks the wrapper by querying the object's interfaces in a fixed order.
 * Person and family items share a base that passes questions on to the object's own information
 * where there is one, and build their detail text once, at the first caption request. The captions
 * are handed out as plain pointers into strings of the item, so the caller has to hold the item
 * while using them.
 */
#include "TavDlgX/tooltips/TipItems.h"

#include <string>

#include "TavDlgX/services/TextHelpers.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IFamily.h"
#include "model/IIconSource.h"
#include "model/IPerson.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "streams/stringable.h"

namespace tavdlgx {

namespace {

// What person and family items share: the object, its own information and that one's icon source.
class CTipItem : public com::ComObject<IObjectInfo, IIconSource, IStringable> {
public:
    explicit CTipItem(IUnknown* object) : object_(object) {
        if (object_) object_->QueryInterface(IID_PPV_ARGS(&info_));
        // The icon source is asked of the information, not of the object, so icons_ can be set
        // only when info_ is.
        if (info_) info_->QueryInterface(IID_PPV_ARGS(&icons_));
    }

    HRESULT query_Object(REFIID iid, void** out) override {
        // The object's own information decides first what stands behind the item; the object
        // itself is queried only when it has none.
        if (info_) return info_->query_Object(iid, out);
        if (!object_) return E_POINTER;
        return object_->QueryInterface(iid, out);
    }
    HRESULT get_Properties(IUnknown** out) override {
        if (info_) return info_->get_Properties(out);
        if (out) *out = nullptr;
        return E_FAIL;
    }
    HRESULT get_Icon(HICON* icon) override {
        if (icons_) return icons_->get_Icon(icon);
        // Without an icon source of its own the object's picture stands for it.
        if (icon) *icon = nullptr;
        ComPtr<IDisplayImage> image;
        // Success here comes with a null icon and only tells that the object can be had as an
        // image. The image pointer is released again on return.
        return object_ ? object_->QueryInterface(IID_PPV_ARGS(&image)) : E_FAIL;
    }
    HRESULT get_IconId(LONG* id) override {
        if (icons_) return icons_->get_IconId(id);
        // Without an icon source the object's address, cut to the width of a LONG, serves as the
        // id. It distinguishes objects and does not name an icon resource.
        if (!id) return E_POINTER;
        *id = static_cast<LONG>(reinterpret_cast<std::intptr_t>(object_.Get()));
        return S_OK;
    }
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        // The detail text is the item's string, not the name. A family without a marriage text
        // therefore gives a null pointer together with S_OK.
        return get_Caption(nullptr, text);
    }

protected:
    ComPtr<IUnknown> object_;
    ComPtr<IObjectInfo> info_;
    ComPtr<IIconSource> icons_;
    // Backing store for the pointers get_Caption hands out. The kind is assigned anew whenever it
    // is asked for, so a pointer from an earlier call must not be kept beyond the next one.
    std::u16string kind_;
    std::u16string detail_;
    bool built_ = false;
};

class CPersonTipItem final : public CTipItem {
public:
    CPersonTipItem(IUnknown* object, IPerson* person) : CTipItem(object), person_(person) {}

    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        if (kind) {
            kind_ = tavdlgx::string_Of(person_.Get());
            *kind = kind_.c_str();
        }
        if (!built_) {
            // Set before the events are asked for, so a failed lookup is not repeated: the detail
            // stays as it was first built for the life of the item.
            built_ = true;
            ComPtr<IEventList> events;
            std::u16string birth, death;
            if (SUCCEEDED(person_->get_Events(&events)) && events) {
                ComPtr<IEvent> event;
                if (SUCCEEDED(events->get_EventByTag(u"BIRT", &event)))
                    birth = tavdlgx::string_Of(event.Get());
                // Lets go of the birth event, so the pointer is empty when the second lookup fills
                // it.
                event = nullptr;
                if (SUCCEEDED(events->get_EventByTag(u"DEAT", &event)))
                    death = tavdlgx::string_Of(event.Get());
            }
            // With birth "B" and death "D" the detail is "B D"; with the death alone it is "D",
            // and with the birth alone "B" keeps its trailing blank.
            if (!birth.empty()) detail_ = birth + u" ";
            detail_ += death;
        }
        if (text) *text = detail_.c_str();
        return S_OK;
    }

private:
    ComPtr<IPerson> person_;
};

class CFamilyTipItem final : public CTipItem {
public:
    CFamilyTipItem(IUnknown* object, IFamily* family) : CTipItem(object), family_(family) {}

    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        if (kind) {
            kind_ = tavdlgx::string_Of(family_.Get());
            *kind = kind_.c_str();
        }
        if (!built_) {
            built_ = true;
            ComPtr<IUnknown> marriage;
            if (SUCCEEDED(family_->get_Event(u"MARR", &marriage)))
                detail_ = tavdlgx::string_Of(marriage.Get());
        }
        // A family without a marriage text gives null, whereas a person without events gives an
        // empty string; callers have to cope with both.
        if (text) *text = detail_.empty() ? nullptr : detail_.c_str();
        return S_OK;
    }

private:
    ComPtr<IFamily> family_;
};

// An object with only a text: the text is the kind, there is no display text.
class CTextTipItem final : public com::ComObject<IObjectInfo> {
public:
    explicit CTextTipItem(IStringable* text) : text_(text) {}

    // text_ is used without a test, because make_TipItem creates this item only with a text
    // interface it has obtained.
    HRESULT query_Object(REFIID iid, void** out) override { return text_->QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        if (kind) {
            // The result of get_String is not looked at; starting from null leaves a null kind if
            // the call sets nothing.
            const char16_t* value = nullptr;
            text_->get_String(&value);
            *kind = value;
        }
        if (text) *text = nullptr;
        return S_OK;
    }
    HRESULT get_Properties(IUnknown** out) override {
        if (out) *out = nullptr;
        return E_FAIL;
    }

private:
    ComPtr<IStringable> text_;
};

}  // namespace

HRESULT make_TipItem(IUnknown* object, IObjectInfo** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!object) return E_INVALIDARG;
    // The order of the queries matters: a person that also offers IObjectInfo still gets the
    // person item with birth and death, and its own information is used inside that item.
    ComPtr<IPerson> person;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person))) && person)
        return com::create_object<CPersonTipItem, com::FailureAs<E_INVALIDARG>>(out, object, person.Get());
    ComPtr<IFamily> family;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&family))) && family)
        return com::create_object<CFamilyTipItem, com::FailureAs<E_INVALIDARG>>(out, object, family.Get());
    // The object's own information goes out unwrapped. Its failure code is kept, because it is the
    // answer when the text query below fails too.
    const HRESULT own = object->QueryInterface(IID_PPV_ARGS(out));
    if (SUCCEEDED(own)) return own;
    ComPtr<IStringable> text;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&text))) && text)
        return com::create_object<CTextTipItem, com::FailureAs<E_INVALIDARG>>(out, text.Get());
    return own;
}

}  // namespace tavdlgx
