// The node kinds of the person field catalog and the catalog itself. Reading always starts at the person: a
// node asks its parent for the parent's value of the same person, applies its own step and lets the parent
// value go. Nothing is cached between reads.
#include <set>

#include "TavCore/analysis/tables/CFieldInfo.h"
#include "TavCore/analysis/tables/CFieldNode.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/record/values/CName.h"
#include "TavCore/record/values/ReligionCodes.h"
#include "TavCore/tree/families/InfoTexts.h"
#include "TavCore/tree/persons/PersonTexts.h"
#include "general/IGeneral.h"
#include "model/IAddress.h"
#include "model/IAddressSet.h"
#include "model/IDate.h"
#include "model/IEnumEventTypes.h"
#include "model/IEvent.h"
#include "model/IEventType.h"
#include "model/IEventTypeCollection.h"
#include "model/IEventTypeMap.h"
#include "model/IFeature.h"
#include "model/IFeatureList.h"
#include "model/IImageManager.h"
#include "model/IName.h"
#include "model/INote.h"
#include "model/IPerson.h"
#include "platform/com/EnumCursor.h"

namespace {

// String ids of the labels. Place, images and note serve both the person's own fields and those of
// each event, so a changed text shows in both.
constexpr UINT kTextPerson = 4112;
constexpr UINT kTextNumber = 4140;
constexpr UINT kTextRefNumber = 4158;
constexpr UINT kTextName = 4149;
constexpr UINT kTextReligion = 4167;
constexpr UINT kTextPlace = 4130;
constexpr UINT kTextCause = 4132;
constexpr UINT kTextOccupation = 4165;
constexpr UINT kTextImages = 4161;
constexpr UINT kTextNote = 4151;
constexpr UINT kTextDate = 4163;
constexpr UINT kTextEvent = 4453;
// The address kinds take consecutive ids from here: kinds 0, 1 and 2 use 4296, 4297 and 4298. A
// further kind needs its text at the next id.
constexpr UINT kFirstAddressKind = 4296;
constexpr LONG kAddressKinds = 3;
// Bounds the part index, which runs from 0 to 5 and serves for both the label and the value.
constexpr LONG kNameParts = 6;

std::u16string text_Of(UINT id) {
    return core::load_String(id);
}

// The parent's value for the person as the interface I.
template <class I>
HRESULT read_Parent(CFieldNode* node, IPerson* person, ComPtr<I>& out) {
    // Cleared first, so a failing read leaves the caller with null and not with the value of an
    // earlier read.
    out.Reset();
    ComPtr<IUnknown> value;
    // Needs a node that has a parent. The root has none and therefore answers its own read_Field
    // without coming here.
    HRESULT hr = node->get_Parent()->read_Owner(&value, person);
    if (FAILED(hr)) return hr;
    // Success without a value is turned into a failure, because callers use the owner without a
    // further null check once this function succeeds.
    if (!value) return E_FAIL;
    // The queried interface takes its own reference, so the parent value can be released on
    // return.
    return value.As(&out);
}

// Hands a value out as an IUnknown with its reference.
template <class I>
HRESULT hand_Out(ComPtr<I>& value, IUnknown** out, HRESULT hr) {
    *out = value ? static_cast<IUnknown*>(value.Detach()) : nullptr;
    // The value is detached whatever the result says, so a reader that fails but still set a value
    // has that reference released here. The caller then sees null with the failure code. Success
    // with a null value passes through unchanged, so callers must test the pointer as well.
    if (FAILED(hr) && *out) {
        (*out)->Release();
        *out = nullptr;
    }
    return hr;
}

// The top of the catalog, where a chain of reads ends. It is the only node kind here that can give
// out shared ownership of itself; the others are owned by their parent through add_Child.
class CPersonRoot final : public CFieldNode, public std::enable_shared_from_this<CPersonRoot> {
public:
    explicit CPersonRoot(IEventTypeMap* map) : CFieldNode(text_Of(kTextPerson), nullptr), map_(map) {}

    // The person itself.
    HRESULT read_Field(IUnknown** out, IPerson* person) override {
        // A null person still clears the output before E_INVALIDARG is returned, so the caller has
        // no stale pointer to release.
        if (!out) return E_POINTER;
        *out = person;
        if (!person) return E_INVALIDARG;
        // The output counts as a new reference, as with the values of the other nodes.
        person->AddRef();
        return S_OK;
    }
    // Whoever keeps this pointer keeps the whole catalog alive, including the nodes below that
    // point back to their parents. It works only while the root is owned by a shared_ptr, which is
    // how new_PersonFieldCatalog makes it.
    std::shared_ptr<CFieldNode> hold_Catalog() override { return shared_from_this(); }
    IEventTypeMap* get_Map() const { return map_.Get(); }

protected:
    ComPtr<CFieldInfo> make_FieldInfo() override { return new_TypedFieldInfo(this, kPersonField); }

private:
    ComPtr<IEventTypeMap> map_;
};

// A number of the person rendered by a formatter.
class CNumberNode final : public CFieldNode {
public:
    using Reader = HRESULT (IPerson::*)(LONG*);
    using Formatter = const char16_t* (*)(LONG);
    // The reader is a member function of IPerson and the formatter a plain function, so one class
    // serves the id, the sex, the religion and the age. A further number needs only such a pair.
    CNumberNode(UINT label, CFieldNode* parent, Reader reader, Formatter formatter)
        : CFieldNode(text_Of(label), parent), reader_(reader), formatter_(formatter) {}

    // The number is 0 when the owner cannot be read, so the result code must be checked to tell
    // this from a real 0.
    HRESULT read_Number(LONG* number, IPerson* person) override {
        if (!number) return E_POINTER;
        *number = 0;
        ComPtr<IPerson> owner;
        HRESULT hr = read_Parent(this, person, owner);
        if (FAILED(hr)) return hr;
        // Calls the stored member function on the owner, which read_Parent has made sure is not
        // null.
        return (owner.Get()->*reader_)(number);
    }
    const char16_t* format_Number(LONG number) const override { return formatter_(number); }

protected:
    ComPtr<CFieldInfo> make_FieldInfo() override { return new_NumberFieldInfo(this); }

private:
    Reader reader_;
    Formatter formatter_;
};

const char16_t* format_Decimal(LONG number) {
    return core::general().format_String(u"%d", static_cast<int>(number));
}

// Years of age; an age that is not known (below 0) is no text.
const char16_t* format_Years(LONG years) {
    // An age of -1 gives an empty text, while 0 gives "0".
    return years < 0 ? u"" : format_Decimal(years);
}

// A text of the parent's value (the person or an address).
template <class Parent>
class CTextNode final : public CFieldNode {
public:
    using Reader = HRESULT (Parent::*)(const char16_t**);
    // The reader's class must match what the parent node yields: IPerson directly below the root,
    // IAddress below an address node. With a wrong pairing the query in read_Parent fails and the
    // field has no text.
    CTextNode(UINT label, CFieldNode* parent, Reader reader)
        : CFieldNode(text_Of(label), parent), reader_(reader) {}

    HRESULT read_Text(const char16_t** text, IPerson* person) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        ComPtr<Parent> owner;
        HRESULT hr = read_Parent(this, person, owner);
        if (FAILED(hr)) return hr;
        // The reader's pointer is passed on as it is, without a copy, so the caller gets no
        // ownership of the text.
        return (owner.Get()->*reader_)(text);
    }

protected:
    ComPtr<CFieldInfo> make_FieldInfo() override { return new_TextFieldInfo(this); }

private:
    Reader reader_;
};

// An object of the parent's value: the name of the person, the date of an event, images and notes.
template <class Parent, class Value>
class CObjectNode final : public CFieldNode {
public:
    using Reader = HRESULT (Parent::*)(Value**);
    // Takes the label as text and not as an id, unlike the number, text and feature nodes, so
    // callers load the string themselves.
    CObjectNode(std::u16string label, CFieldNode* parent, Reader reader, const FieldType& type)
        : CFieldNode(std::move(label), parent), reader_(reader), type_(type) {}

    HRESULT read_Field(IUnknown** out, IPerson* person) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        ComPtr<Parent> owner;
        HRESULT hr = read_Parent(this, person, owner);
        if (FAILED(hr)) return hr;
        ComPtr<Value> value;
        // The owner stays referenced during the call, and the value brings its own reference, so
        // it can outlive the owner.
        hr = (owner.Get()->*reader_)(&value);
        return hand_Out(value, out, hr);
    }

protected:
    ComPtr<CFieldInfo> make_FieldInfo() override { return new_TypedFieldInfo(this, type_); }

private:
    Reader reader_;
    // Held by reference: the field type must live at least as long as the node, so a temporary
    // must not be passed to the constructor.
    const FieldType& type_;
};

// A pooled text (place, occupation, cause, city, country) of the parent's value.
template <class Parent>
class CFeatureNode final : public CFieldNode {
public:
    using Reader = HRESULT (Parent::*)(IFeature**, IFeatureList**);
    // The reader can deliver two things in one call, the feature itself and the list it belongs
    // to, and read_Feature passes null for the one that is not wanted.
    CFeatureNode(UINT label, CFieldNode* parent, Reader reader)
        : CFieldNode(text_Of(label), parent), reader_(reader) {}

    // The feature and its list; either out may be null.
    HRESULT read_Feature(IFeature** feature, IFeatureList** list, IPerson* person) {
        // Both outputs are cleared before the owner is read, so an early failure leaves neither of
        // them undefined.
        if (feature) *feature = nullptr;
        if (list) *list = nullptr;
        ComPtr<Parent> owner;
        HRESULT hr = read_Parent(this, person, owner);
        if (FAILED(hr)) return hr;
        return (owner.Get()->*reader_)(feature, list);
    }
    HRESULT read_Field(IUnknown** out, IPerson* person) override {
        if (!out) return E_POINTER;
        // The feature is written straight into the IUnknown slot. This relies on IFeature deriving
        // from IUnknown alone, so that both pointers have the same address.
        return read_Feature(reinterpret_cast<IFeature**>(out), nullptr, person);
    }
    // Adds access to the list behind the field, which read_Field does not give. Other interface
    // ids get E_NOINTERFACE with a null output, and the person is not read for them.
    HRESULT query_Value(REFIID iid, void** out, IPerson* person) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IFeatureList)
            return read_Feature(nullptr, reinterpret_cast<IFeatureList**>(out), person);
        if (iid == IID_IFeature) return read_Feature(reinterpret_cast<IFeature**>(out), nullptr, person);
        return E_NOINTERFACE;
    }

protected:
    ComPtr<CFieldInfo> make_FieldInfo() override { return new_TypedFieldInfo(this, kFeatureField); }

private:
    Reader reader_;
};

// One part of the person's name as its pooled text.
class CNamePartNode final : public CFieldNode {
public:
    // The index picks the fixed label as well as the part, so the two cannot drift apart.
    CNamePartNode(CFieldNode* parent, LONG index)
        : CFieldNode(get_FixedLabel(index), parent), index_(index) {}

    HRESULT read_Field(IUnknown** out, IPerson* person) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        ComPtr<IName> name;
        HRESULT hr = read_Parent(this, person, name);
        if (FAILED(hr)) return hr;
        // The null stands for the list of the part, which is not wanted here.
        return name->get_PartValue(index_, reinterpret_cast<IFeature**>(out), nullptr);
    }

protected:
    ComPtr<CFieldInfo> make_FieldInfo() override { return new_TypedFieldInfo(this, kFeatureField); }

private:
    LONG index_;
};

// The person's event of one type.
class CEventNode final : public CFieldNode {
public:
    // The base starts with the general event label, and the body then replaces it with the type's
    // own label, or with the tag when that label is null or empty.
    CEventNode(CFieldNode* parent, IEventType* type, std::u16string tag, const char16_t* label)
        : CFieldNode(text_Of(kTextEvent), parent), type_(type), tag_(std::move(tag)) {
        // Uses the member tag_, because the parameter has already been moved from and no longer
        // holds the tag.
        set_Label(label && *label ? std::u16string(label) : tag_);
    }

    HRESULT read_Field(IUnknown** out, IPerson* person) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        ComPtr<IPerson> owner;
        HRESULT hr = read_Parent(this, person, owner);
        if (FAILED(hr)) return hr;
        // The person's own event of the tag, as its event list would give it, without making the list.
        ComPtr<IEvent> event;
        // If the call succeeds without an event, the output is null with a success code. A null
        // value that reaches a field below, such as the date, becomes E_FAIL in read_Parent.
        hr = owner->get_Event(tag_.c_str(), &event);
        return hand_Out(event, out, hr);
    }

protected:
    ComPtr<CFieldInfo> make_FieldInfo() override { return new_TypedFieldInfo(this, kEventField); }

private:
    ComPtr<IEventType> type_;
    std::u16string tag_;
};

// The person's address of one kind. Reading it makes that address the person's current one.
class CAddressNode final : public CFieldNode {
public:
    // The kind is added to the first label id, so kind 2 is labelled with text 4298.
    CAddressNode(CFieldNode* parent, LONG kind)
        : CFieldNode(text_Of(kFirstAddressKind + static_cast<UINT>(kind)), parent), kind_(kind) {}

    HRESULT read_Field(IUnknown** out, IPerson* person) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        ComPtr<IPerson> owner;
        HRESULT hr = read_Parent(this, person, owner);
        if (FAILED(hr)) return hr;
        ComPtr<IAddressSet> set;
        hr = owner->get_Address(&set);
        if (FAILED(hr)) return hr;
        // A person that reports success but gives no address set is treated as a failure, since
        // the set is used next.
        if (!set) return E_FAIL;
        ComPtr<IAddress> address;
        hr = set->get_Address(kind_, &address);
        return hand_Out(address, out, hr);
    }

protected:
    ComPtr<CFieldInfo> make_FieldInfo() override { return new_TypedFieldInfo(this, kAddressField); }

private:
    LONG kind_;
};

// Builds one event node with its five fields: date, place, cause, images and note.
void add_EventBranch(CFieldNode* root, IEventType* type, const std::u16string& tag) {
    // Stays null when the definition cannot be read. The result is not checked, because the event
    // node then falls back to the tag.
    const char16_t* label = nullptr;
    type->get_Definition(nullptr, &label, nullptr, nullptr);
    // The event node is added to the root first, and the plain pointer that comes back is the
    // parent for its fields. The root owns the node, so the pointer stays valid while the catalog
    // lives.
    CFieldNode* event = root->add_Child(std::make_unique<CEventNode>(root, type, tag, label));
    event->add_Child(std::make_unique<CObjectNode<IEvent, IDate>>(text_Of(kTextDate), event,
                                                                  &IEvent::get_Date, kDateField));
    event->add_Child(std::make_unique<CFeatureNode<IEvent>>(kTextPlace, event, &IEvent::get_Place));
    event->add_Child(std::make_unique<CFeatureNode<IEvent>>(kTextCause, event, &IEvent::get_Cause));
    event->add_Child(std::make_unique<CObjectNode<IEvent, IImageManager>>(text_Of(kTextImages), event,
                                                                          &IEvent::get_Images, kImagesField));
    event->add_Child(std::make_unique<CObjectNode<IEvent, INote>>(text_Of(kTextNote), event,
                                                                  &IEvent::get_Note, kNoteField));
}

// One branch per distinct tag, in the map's order; a repeated tag keeps its first branch.
void add_EventBranches(CPersonRoot* root) {
    ComPtr<IEventTypeCollection> types;
    // Without the types the catalog just gets no event branches; the rest of it is still built.
    if (FAILED(root->get_Map()->enumerate(&types)) || !types) return;
    std::set<std::u16string> tags;
    for (com::CursorOf<IEventTypeCollection> cursor(types.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IEventType> type;
        // An entry that is missing or is no event type is skipped and does not end the walk.
        if (!cursor.get() || FAILED(cursor.get()->QueryInterface(IID_IEventType, &type)) || !type) continue;
        const char16_t* tag = nullptr;
        if (FAILED(type->get_Definition(&tag, nullptr, nullptr, nullptr)) || !tag) continue;
        // The set keeps its own copies of the tags and compares them by content. With the tags
        // BIRT, DEAT, BIRT the third insert reports false, and two branches result.
        if (!tags.insert(tag).second) continue;
        add_EventBranch(root, type.Get(), tag);
    }
}

// Builds one address node with nine fields. City and country are pooled features; the other seven
// are plain texts. With three kinds this makes 30 nodes in all.
void add_AddressBranch(CFieldNode* root, LONG kind) {
    CFieldNode* address = root->add_Child(std::make_unique<CAddressNode>(root, kind));
    using Text = CTextNode<IAddress>;
    using Feature = CFeatureNode<IAddress>;
    address->add_Child(std::make_unique<Text>(4133, address, &IAddress::get_Street));
    address->add_Child(std::make_unique<Feature>(4134, address, &IAddress::get_City));
    address->add_Child(std::make_unique<Feature>(4383, address, &IAddress::get_Country));
    address->add_Child(std::make_unique<Text>(4135, address, &IAddress::get_PostCode));
    address->add_Child(std::make_unique<Text>(4136, address, &IAddress::get_Phone));
    address->add_Child(std::make_unique<Text>(4137, address, &IAddress::get_Mobile));
    address->add_Child(std::make_unique<Text>(4138, address, &IAddress::get_Fax));
    address->add_Child(std::make_unique<Text>(4139, address, &IAddress::get_Email));
    address->add_Child(std::make_unique<Text>(4518, address, &IAddress::get_HomePage));
}

}  // namespace

// Returns null for a null map, so callers must test the result before they use the catalog.
std::shared_ptr<CFieldNode> new_PersonFieldCatalog(IEventTypeMap* eventTypes) {
    if (!eventTypes) return nullptr;
    // Created as a shared object from the start, since hold_Catalog depends on it.
    auto root = std::make_shared<CPersonRoot>(eventTypes);
    // The children get this plain pointer as their parent. A shared one would form a cycle with
    // the root and keep the catalog from being freed.
    CPersonRoot* person = root.get();
    person->add_Child(std::make_unique<CNumberNode>(kTextNumber, person, &IPerson::get_Id, &format_Decimal));
    person->add_Child(std::make_unique<CTextNode<IPerson>>(kTextRefNumber, person, &IPerson::get_RefNumber));
    // The name node is kept in a variable because its parts hang below it and read the name
    // through it.
    CFieldNode* name = person->add_Child(std::make_unique<CObjectNode<IPerson, IName>>(
        text_Of(kTextName), person, &IPerson::get_Name, kNameField));
    for (LONG index = 0; index < kNameParts; ++index)
        name->add_Child(std::make_unique<CNamePartNode>(name, index));
    person->add_Child(
        std::make_unique<CNumberNode>(core::kTextSex, person, &IPerson::get_Sex, &get_SexNames));
    person->add_Child(
        std::make_unique<CNumberNode>(kTextReligion, person, &IPerson::get_Religion, &get_ReligionName));
    person->add_Child(
        std::make_unique<CNumberNode>(core::kTextAge, person, &IPerson::get_Age, &format_Years));
    // Placed between the age and the person's own place. How many branches appear here depends on
    // the map, so positions after this point are not fixed.
    add_EventBranches(person);
    person->add_Child(std::make_unique<CFeatureNode<IPerson>>(kTextPlace, person, &IPerson::get_Place));
    person->add_Child(
        std::make_unique<CFeatureNode<IPerson>>(kTextOccupation, person, &IPerson::get_Occupation));
    person->add_Child(std::make_unique<CObjectNode<IPerson, IImageManager>>(
        text_Of(kTextImages), person, &IPerson::get_Images, kImagesField));
    person->add_Child(std::make_unique<CObjectNode<IPerson, INote>>(text_Of(kTextNote), person,
                                                                    &IPerson::get_Note, kNoteField));
    for (LONG kind = 0; kind < kAddressKinds; ++kind)
        add_AddressBranch(person, kind);
    // The pointer to the base shares ownership with the root object made above.
    return root;
}
