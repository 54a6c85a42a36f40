// The field description of one catalog node: reads a column's value or text, orders two rows and names the
// column and its value type. Three kinds: typed values (a date, an event, a name ...), texts and formatted
// numbers.
#pragma once

#include <memory>
#include <string>

#include "model/IClassInfo.h"
#include "model/IFieldInfo.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "platform/com/SharedHold.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CFieldNode;

// The value type of a typed description: its interface's name and id, and how two values order.
struct FieldType {
    const char16_t* name;
    const GUID* id;
    LONG (*compare)(IUnknown* a, IUnknown* b);
};

class CFieldInfo : public com::SharedHold<com::ComObject<IFieldInfo, IClassInfo, IObjectInfo, IStringable>> {
public:
    explicit CFieldInfo(CFieldNode* node);
    ~CFieldInfo() override;

    HRESULT get_Name(const char16_t** name) override;
    // The table views choose the width.
    HRESULT get_Width(LONG* width) override;
    HRESULT get_Fields(IFieldInfoList** fields) override;

    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override;

    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    HRESULT get_String(const char16_t** text) override;

protected:
    virtual const FieldType& type() const = 0;

    CFieldNode* node_;

private:
    // The node holds one reference; while anybody else holds one too, the description holds the catalog.
    void on_Shared() override;
    void on_Unshared() override;

    // Keeps the nodes alive while the description is held from outside.
    std::shared_ptr<CFieldNode> catalog_;
    std::u16string name_;
};

ComPtr<CFieldInfo> new_TypedFieldInfo(CFieldNode* node, const FieldType& type);
ComPtr<CFieldInfo> new_TextFieldInfo(CFieldNode* node);
ComPtr<CFieldInfo> new_NumberFieldInfo(CFieldNode* node);

// The value types of the catalog.
extern const FieldType kPersonField, kDateField, kImagesField, kNoteField, kEventField, kAddressField,
    kNameField, kFeatureField;
