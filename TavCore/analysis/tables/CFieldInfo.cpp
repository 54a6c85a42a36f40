// The field descriptions: the common faces, and the typed, text and number kinds.
#include "TavCore/analysis/tables/CFieldInfo.h"

#include <vector>

#include "TavCore/analysis/tables/CFieldNode.h"
#include "TavCore/analysis/tables/FieldCompare.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "model/IAddress.h"
#include "model/IDate.h"
#include "model/IEnumFieldInfo.h"
#include "model/IEnumObjectInfo.h"
#include "model/IEvent.h"
#include "model/IFeature.h"
#include "model/IFieldInfoList.h"
#include "model/IImageManager.h"
#include "model/IName.h"
#include "model/INote.h"
#include "model/IObjectSequence.h"
#include "model/IPerson.h"
#include "platform/com/guard.h"

namespace {

// Field descriptions read one column's value or text from a person, order two rows by it and name
// the column and its value type. CFieldInfo answers the common interfaces from its node's path
// name and children, and from the FieldType that its subclass returns. The typed, text and number
// subclasses turn a row object into an IPerson with person_Of, then read through the node. The
// node holds its description, so node_ is a plain pointer; on_Shared and on_Unshared take and drop
// a hold on the catalog, which keeps that pointer valid while others use the description.
constexpr UINT kTextFieldKind = 4348;

using Children = std::vector<std::unique_ptr<CFieldNode>>;

// A child's description as a field, or asked for its information face.
struct AsField {
    static HRESULT deliver(const std::unique_ptr<CFieldNode>& child, void** out) {
        return child->get_FieldInfo(out);
    }
};
// CFieldNode::get_FieldInfo hands out IFieldInfo, so the information face takes a second query on
// the same description.
struct AsObjectInfo {
    static HRESULT deliver(const std::unique_ptr<CFieldNode>& child, void** out) {
        ComPtr<IFieldInfo> field;
        HRESULT hr = child->get_FieldInfo(&field);
        if (FAILED(hr)) return hr;
        return field->QueryInterface(IID_IObjectInfo, out);
    }
};

// A null object, or one that does not answer IPerson, gives a null result; the callers turn that
// into their own error.
ComPtr<IPerson> person_Of(IUnknown* object) {
    ComPtr<IPerson> person;
    if (object) object->QueryInterface(IID_IPerson, &person);
    return person;
}

// Values that have an object: read through the node, ordered by the type's rule.
class CTypedFieldInfo final : public CFieldInfo {
public:
    CTypedFieldInfo(CFieldNode* node, const FieldType& type) : CFieldInfo(node), type_(type) {}

    HRESULT get_Value(REFIID iid, void** out, IUnknown* object) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        ComPtr<IPerson> person = person_Of(object);
        if (!person) return E_INVALIDARG;
        // The type's own interface comes straight from read_Field without a further query, so
        // read_Field must deliver a pointer of exactly the interface that type_.id names.
        if (iid == *type_.id) return node_->read_Field(reinterpret_cast<IUnknown**>(out), person.Get());
        // The value asked for the interface, else the node (a feature's list); else the first failure.
        ComPtr<IUnknown> value;
        HRESULT hr = node_->read_Field(&value, person.Get());
        if (SUCCEEDED(hr)) hr = value ? value->QueryInterface(iid, out) : E_FAIL;
        if (SUCCEEDED(hr)) return hr;
        HRESULT other = node_->query_Value(iid, out, person.Get());
        return SUCCEEDED(other) ? other : hr;
    }
    // The value's text, copied: the value goes before the caller reads it.
    HRESULT get_Text(const char16_t** text, IUnknown* object) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        ComPtr<IStringable> value;
        HRESULT hr = get_Value(com::iid_of<IStringable>, &value, object);
        if (FAILED(hr)) return hr;
        const char16_t* string = nullptr;
        hr = value ? value->get_String(&string) : E_FAIL;
        if (FAILED(hr)) return hr;
        // text_ belongs to the description, so the returned pointer lasts until the next get_Text
        // on it or until the description goes. A null string becomes an empty one.
        text_ = string ? string : u"";
        *text = text_.c_str();
        return hr;
    }
    // A row whose value can't be read sorts first: -1 when a fails, without reading b, and 1 when
    // b alone fails. The failure itself is not passed on, so the caller gets S_OK and an order
    // either way.
    HRESULT compare_Objects(LONG* result, IUnknown* a, IUnknown* b) override {
        if (!result) return E_POINTER;
        ComPtr<IUnknown> first, second;
        if (FAILED(read(a, first)))
            *result = -1;
        else if (FAILED(read(b, second)))
            *result = 1;
        else
            *result = type_.compare(first.Get(), second.Get());
        return S_OK;
    }

protected:
    const FieldType& type() const override { return type_; }

private:
    HRESULT read(IUnknown* object, ComPtr<IUnknown>& value) {
        ComPtr<IPerson> person = person_Of(object);
        if (!person) return E_INVALIDARG;
        HRESULT hr = node_->read_Field(&value, person.Get());
        // A successful read without a value counts as a failure, so the type's compare function
        // receives two non-null objects.
        return SUCCEEDED(hr) && !value ? E_FAIL : hr;
    }

    // Kept by reference: the FieldType must outlive the description, as the constants at namespace
    // scope do.
    const FieldType& type_;
    std::u16string text_;
};

// Shared by the text and number kinds, which order rows in their own compare_Objects. It has no
// compare function and so can't serve a typed description.
const FieldType kTextType{u"IID_IStringable", &com::iid_of<IStringable>, nullptr};

// The text of a text field for one person, read when asked.
class CFieldText final : public com::ComObject<IStringable> {
public:
    CFieldText(IPerson* person, CFieldNode* node, IFieldInfo* field)
        : person_(person), node_(node), field_(field) {}
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        return node_->read_Text(text, person_.Get());
    }

private:
    ComPtr<IPerson> person_;
    // A plain pointer, valid because field_ is a reference from outside the node and makes the
    // description hold the catalog.
    CFieldNode* node_;
    // Keeps the catalog, and so the node, alive.
    ComPtr<IFieldInfo> field_;
};

// Texts of the person or of an address, ordered by a leading number, then by text.
class CTextFieldInfo final : public CFieldInfo {
public:
    using CFieldInfo::CFieldInfo;

    HRESULT get_Value(REFIID iid, void** out, IUnknown* object) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        ComPtr<IPerson> person = person_Of(object);
        if (!person) return E_INVALIDARG;
        ComPtr<CFieldText> value;
        // Without memory for the text object the node's own value serves.
        const HRESULT made = com::guard([&] {
            value = com::make_object<CFieldText>(person.Get(), node_, static_cast<IFieldInfo*>(this));
            return S_OK;
        });
        // The node steps in just when the text object could not be made. An interface that the
        // text object lacks is answered by its own QueryInterface, without a second try at the
        // node.
        return FAILED(made) ? node_->query_Value(iid, out, person.Get()) : value->QueryInterface(iid, out);
    }
    HRESULT get_Text(const char16_t** text, IUnknown* object) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        ComPtr<IPerson> person = person_Of(object);
        if (!person) return E_INVALIDARG;
        // The text is passed on as the node delivers it, without the copy into a member that the
        // typed kind makes.
        return node_->read_Text(text, person.Get());
    }
    // Unlike the typed and number kinds, a row without text sorts last: 1 when a fails, -1 when b
    // fails. The failure is also returned, so the caller must not take a failed result to mean
    // that no order was set. A null text that was read successfully counts as empty.
    HRESULT compare_Objects(LONG* result, IUnknown* a, IUnknown* b) override {
        if (!result) return E_POINTER;
        const char16_t* first = nullptr;
        const char16_t* second = nullptr;
        HRESULT hr = get_Text(&first, a);
        if (FAILED(hr)) {
            *result = 1;
            return hr;
        }
        hr = get_Text(&second, b);
        if (FAILED(hr)) {
            *result = -1;
            return hr;
        }
        *result = compare_ByNumberOrText(first ? first : u"", second ? second : u"");
        return hr;
    }

protected:
    const FieldType& type() const override { return kTextType; }
};

// Numbers of the person shown through a formatter; they have no value object.
class CNumberFieldInfo final : public CFieldInfo {
public:
    using CFieldInfo::CFieldInfo;

    HRESULT get_Value(REFIID iid, void** out, IUnknown* object) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // There is no text object to hand out for a number; its text comes from get_Text, which
        // reads the number and has the node format it.
        if (iid == com::iid_of<IStringable>) return E_FAIL;
        // The person may be null here, as the object is not checked first. The temporary reference
        // lives until the call returns.
        return node_->query_Value(iid, out, person_Of(object).Get());
    }
    HRESULT get_Text(const char16_t** text, IUnknown* object) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        LONG number = 0;
        HRESULT hr = read(object, &number);
        if (FAILED(hr)) return hr;
        *text = node_->format_Number(number);
        return S_OK;
    }
    // A minus b; a row without the number comes first.
    HRESULT compare_Objects(LONG* result, IUnknown* a, IUnknown* b) override {
        if (!result) return E_POINTER;
        LONG first = 0, second = 0;
        if (FAILED(read(a, &first)))
            *result = -1;
        else if (FAILED(read(b, &second)))
            *result = 1;
        else
            *result = first - second;
        return S_OK;
    }

protected:
    const FieldType& type() const override { return kTextType; }

private:
    HRESULT read(IUnknown* object, LONG* number) {
        ComPtr<IPerson> person = person_Of(object);
        // A row that is no person gives E_NOINTERFACE here, where the other kinds give
        // E_INVALIDARG. compare_Objects treats it like a number that can't be read.
        if (!person) return E_NOINTERFACE;
        return node_->read_Number(number, person.Get());
    }
};

}  // namespace

// Each constant ties an interface to the order of its values. The id is what get_ClassId reports,
// and CTableConfig::fields_For picks fields by it; the compare function gets two values read from
// the node. Images, notes and addresses share one rule.
const FieldType kPersonField{u"IID_IPerson", &IID_IPerson, &compare_Persons};
const FieldType kDateField{u"IID_IDate", &IID_IDate, &compare_Dates};
const FieldType kImagesField{u"IID_IImageManager", &IID_IImageManager, &compare_ByStringable};
const FieldType kNoteField{u"IID_INote", &IID_INote, &compare_ByStringable};
const FieldType kEventField{u"IID_IEvent", &IID_IEvent, &compare_EventsByDate};
const FieldType kAddressField{u"IID_IAddress", &IID_IAddress, &compare_ByStringable};
const FieldType kNameField{u"IID_IName", &IID_IName, &compare_NamesBySurname};
const FieldType kFeatureField{u"IID_IFeature", &IID_IFeature, &compare_FeatureTexts};

// The path name is built once, here. The node and its parents must have their labels by now, since
// a later set_Label does not change the name of an existing description.
CFieldInfo::CFieldInfo(CFieldNode* node) : node_(node), name_(node->build_PathName()) {}

CFieldInfo::~CFieldInfo() = default;

// Taken for outside holders, this hold closes a circle: catalog, node, description, catalog.
// on_Unshared has to open it again, or the tree would keep itself alive.
void CFieldInfo::on_Shared() {
    catalog_ = node_->hold_Catalog();
}

// Moving the hold into a local empties catalog_ first, so the release at the end of the function
// no longer works on a member of an object that may be going away.
void CFieldInfo::on_Unshared() {
    // The hold goes last: it may take the catalog, its nodes and this description with it.
    std::shared_ptr<CFieldNode> hold = std::move(catalog_);
}

HRESULT CFieldInfo::get_Name(const char16_t** name) {
    if (!name) return E_POINTER;
    *name = name_.c_str();
    return S_OK;
}

HRESULT CFieldInfo::get_Width(LONG*) {
    return E_NOTIMPL;
}

// The items come from the node's child list, and AsField asks each child for its description,
// which the child makes on first request.
HRESULT CFieldInfo::get_Fields(IFieldInfoList** fields) {
    return core::make_Collection(fields, get_Unknown(),
                                 core::NodeItems<Children, AsField>{&node_->get_Children()});
}

const char16_t* CFieldInfo::get_ClassName() {
    return type().name;
}

const GUID* CFieldInfo::get_ClassId() {
    return type().id;
}

HRESULT CFieldInfo::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

// Either pointer may be null when the caller wants one of the two texts. The text is the
// description's own string and lasts as long as the description.
HRESULT CFieldInfo::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kTextFieldKind);
    if (text) *text = name_.c_str();
    return S_OK;
}

// The same children as in get_Fields, delivered through their IObjectInfo face.
HRESULT CFieldInfo::get_Properties(IUnknown** collection) {
    return core::make_Collection(reinterpret_cast<IObjectSequence**>(collection), get_Unknown(),
                                 core::NodeItems<Children, AsObjectInfo>{&node_->get_Children()});
}

HRESULT CFieldInfo::get_String(const char16_t** text) {
    return get_Name(text);
}

// Pass a type with a compare function, because compare_Objects calls it directly, and one that
// outlives the description.
ComPtr<CFieldInfo> new_TypedFieldInfo(CFieldNode* node, const FieldType& type) {
    return com::make_object<CTypedFieldInfo>(node, type);
}

ComPtr<CFieldInfo> new_TextFieldInfo(CFieldNode* node) {
    return com::make_object<CTextFieldInfo>(node);
}

ComPtr<CFieldInfo> new_NumberFieldInfo(CFieldNode* node) {
    return com::make_object<CNumberFieldInfo>(node);
}
