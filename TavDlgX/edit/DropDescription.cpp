/*
 * Holds the objects at both ends of a drop, the source and the destination, with a flags word, and
 * hands them out by interface id. One implementation has fixed slots and takes a selection apart
 * at the moment it is set; the other stores objects under their id and asks a stored selection
 * only when a lookup misses. So a selection that changes after it was set is noticed by the second
 * alone. They also answer a missing source differently: S_OK with a null object from the first,
 * E_NOINTERFACE from the second. Callers get either one through the create functions at the end.
 */
#include "TavDlgX/edit/DropDescription.h"

#include <cstring>
#include <map>
#include <string>

#include "TavDlgX/edit/CEditImpl.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

namespace {

HRESULT hand_Out(IUnknown* object, REFIID iid, void** out) {
    return object ? object->QueryInterface(iid, out) : E_NOINTERFACE;
}

// Only IPerson, IFamily and IPersonManager have a slot. A selection fills the first two and is not
// kept itself, so asking for IID_ISelection finds nothing.
class CDropDescription final : public com::ComObject<IDropDescription, IStringable, ISelection> {
public:
    HRESULT get_Flags(DWORD* flags) override {
        if (!flags) return E_INVALIDARG;
        *flags = flags_;
        return S_OK;
    }
    HRESULT set_Flags(DWORD flags) override {
        flags_ = flags;
        return S_OK;
    }
    HRESULT get_Source(REFIID iid, void** out) override {
        if (!out) return E_INVALIDARG;
        // Nothing there is no failure: the caller finds no object.
        *out = nullptr;
        // The result of the query is dropped on purpose: callers must test the returned pointer,
        // not the HRESULT.
        if (IUnknown* object = source_.slot(iid)) hand_Out(object, iid, out);
        return S_OK;
    }
    HRESULT get_Destination(REFIID iid, void** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        IUnknown* object = destination_.slot(iid);
        // An empty slot fails here, before the remembered results are looked at; they matter only
        // when there is an object to hand out.
        if (!object) return E_NOINTERFACE;
        const HRESULT hr = hand_Out(object, iid, out);
        if (FAILED(hr)) return hr;
        // Passes on how the selection answered. If it gave a person with S_FALSE, the caller gets
        // that person and S_FALSE; a person set directly afterwards brings this back to S_OK.
        if (iid == IID_IPerson) return personFound_;
        if (iid == IID_IFamily) return familyFound_;
        return S_OK;
    }
    HRESULT set_Source(REFIID iid, IUnknown* object) override {
        // The source side has no use for these results, since get_Source does not report them.
        HRESULT person = S_OK, family = S_OK;
        source_.set(iid, object, &person, &family);
        return S_OK;
    }
    HRESULT set_Destination(REFIID iid, IUnknown* object) override {
        destination_.set(iid, object, &personFound_, &familyFound_);
        return S_OK;
    }
    HRESULT reserved_Operation(LONG_PTR) override { return E_NOTIMPL; }

    // IStringable
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        // Only the families are named, so a drop of persons alone reads "(?) on (?)". The text
        // stays valid until the next call or the end of this object.
        text_ = u"(" + text_Or(source_.family.Get()) + u") on (" + text_Or(destination_.family.Get()) + u")";
        *text = text_.c_str();
        return S_OK;
    }

    // ISelection
    HRESULT get_Selected(REFIID, void**) override { return E_NOTIMPL; }

private:
    static std::u16string text_Or(IUnknown* object) {
        std::u16string text = object ? stringable_Text(object) : u"";
        // The question mark stands for an absent object; one that is there but has an empty text
        // gives "()".
        return object ? text : u"?";
    }

    struct Side {
        ComPtr<IPerson> person;
        ComPtr<IFamily> family;
        ComPtr<IPersonManager> persons;

        IUnknown* slot(REFIID iid) const {
            if (iid == IID_IPerson) return person.Get();
            if (iid == IID_IFamily) return family.Get();
            if (iid == IID_IPersonManager) return persons.Get();
            return nullptr;
        }
        // Each call replaces just the slots its id covers, so the order of calls counts: a
        // selection overwrites an earlier person and family, while a person set after a selection
        // leaves the selected family in place. A null object empties the slots.
        void set(REFIID iid, IUnknown* object, HRESULT* personFound, HRESULT* familyFound) {
            if (iid == IID_IPerson) {
                person = nullptr;
                if (object) object->QueryInterface(IID_PPV_ARGS(&person));
                *personFound = S_OK;
            } else if (iid == IID_IFamily) {
                family = nullptr;
                if (object) object->QueryInterface(IID_PPV_ARGS(&family));
                *familyFound = S_OK;
            } else if (iid == IID_IPersonManager) {
                persons = nullptr;
                if (object) object->QueryInterface(IID_PPV_ARGS(&persons));
            } else if (iid == IID_ISelection) {
                // What the selection answers for both, and how it answered.
                ComPtr<ISelection> selection;
                // Emptied first, so that a selection that is null or cannot answer leaves no
                // objects from an earlier call behind. The person manager is not touched.
                person = nullptr;
                family = nullptr;
                if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&selection))) || !selection) {
                    *personFound = *familyFound = E_NOINTERFACE;
                    return;
                }
                *personFound = selection->get_Selected(IID_PPV_ARGS(&person));
                *familyFound = selection->get_Selected(IID_PPV_ARGS(&family));
            }
        }
    };

    Side source_;
    Side destination_;
    HRESULT personFound_ = S_OK;
    HRESULT familyFound_ = S_OK;
    DWORD flags_ = 0;
    std::u16string text_;
};

// Interface ids in the order of their 16 bytes.
struct IidLess {
    // An IID has no padding, so equal bytes mean equal ids. The order is not the numeric one: on a
    // little-endian machine a first field of 0x100 sorts before 1, because its lowest byte is 0.
    // It also decides the order of the lines in get_String.
    bool operator()(const IID& a, const IID& b) const { return std::memcmp(&a, &b, sizeof(IID)) < 0; }
};
using ObjectMap = std::map<IID, ComPtr<IUnknown>, IidLess>;

// Takes objects under whatever id the caller names, without checking at that point that they
// support it; the query is made on reading.
class CDropDescriptionMap final : public com::ComObject<IDropDescription, IStringable> {
public:
    HRESULT get_Flags(DWORD* flags) override {
        if (!flags) return E_INVALIDARG;
        *flags = flags_;
        return S_OK;
    }
    HRESULT set_Flags(DWORD flags) override {
        flags_ = flags;
        return S_OK;
    }
    HRESULT get_Source(REFIID iid, void** out) override { return find(sources_, iid, out); }
    HRESULT get_Destination(REFIID iid, void** out) override { return find(destinations_, iid, out); }
    HRESULT set_Source(REFIID iid, IUnknown* object) override { return store(sources_, iid, object); }
    HRESULT set_Destination(REFIID iid, IUnknown* object) override {
        return store(destinations_, iid, object);
    }
    HRESULT reserved_Operation(LONG_PTR) override { return E_NOTIMPL; }

    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        text_ = u"sources\n" + lines(sources_) + u"destinations\n" + lines(destinations_);
        *text = text_.c_str();
        return S_OK;
    }

private:
    // A second object under the same id replaces the first, and null removes the entry, so find
    // and lines can use the stored pointers without a null test.
    static HRESULT store(ObjectMap& map, REFIID iid, IUnknown* object) {
        if (object)
            map[iid] = object;
        else
            map.erase(iid);
        return S_OK;
    }
    // A direct entry wins over the selection. With only a selection stored, a request for
    // IID_IPerson misses in the map and goes to get_Selected; success also needs a non-null
    // object.
    static HRESULT find(const ObjectMap& map, REFIID iid, void** out) {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        auto found = map.find(iid);
        if (found != map.end() && SUCCEEDED(found->second->QueryInterface(iid, out)) && *out) return S_OK;
        // The selection stored beside may hand it out.
        auto selected = map.find(IID_ISelection);
        ComPtr<ISelection> selection;
        if (selected != map.end() && SUCCEEDED(selected->second->QueryInterface(IID_PPV_ARGS(&selection))) &&
            SUCCEEDED(selection->get_Selected(iid, out)) && *out)
            return S_OK;
        *out = nullptr;
        return E_NOINTERFACE;
    }
    static std::u16string lines(const ObjectMap& map) {
        std::u16string text;
        for (const auto& [iid, object] : map) {
            ComPtr<IStringable> named;
            // Objects without IStringable are left out. One source with the text "Anna" and no
            // destination gives "sources", then a dash, a tab and "Anna", then "destinations",
            // each on its own line.
            if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&named))) && named)
                text += u"-\t" + stringable_Text(object.Get()) + u"\n";
        }
        return text;
    }

    ObjectMap sources_;
    ObjectMap destinations_;
    DWORD flags_ = 0;
    std::u16string text_;
};

template <class T>
HRESULT create(IDropDescription** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto made = com::make_object<T>();
    // The caller's reference comes from this query, so the object outlives the local pointer.
    return made->QueryInterface(IID_PPV_ARGS(out));
}

}  // namespace

HRESULT create_DropDescription(IDropDescription** out) {
    return create<CDropDescription>(out);
}

HRESULT create_DropDescriptionMap(IDropDescription** out) {
    return create<CDropDescriptionMap>(out);
}
