// The person field catalog: a tree of nodes, each reading one value from a person and handing out a field
// description for the table views. Node kinds differ by what they read and how.
//
// The catalog is shared: every field description held from outside keeps the whole tree alive, so a
// description stays usable after its owner let go of the catalog. A node holds its description.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

struct IEventTypeMap;
struct IPerson;
class CFieldInfo;

class CFieldNode {
public:
    CFieldNode(std::u16string label, CFieldNode* parent);
    virtual ~CFieldNode();
    CFieldNode(const CFieldNode&) = delete;
    CFieldNode& operator=(const CFieldNode&) = delete;

    // The node's field description asked for IFieldInfo; the same object while anybody holds it.
    HRESULT get_FieldInfo(void** out);
    // Another interface of the value for the kinds that have one (features); E_NOTIMPL otherwise.
    virtual HRESULT query_Value(REFIID iid, void** out, IPerson* person);
    // Appends the node, then its descendants in order.
    void collect_Nodes(std::vector<CFieldNode*>* nodes);

    // The value the node's description reads for the person, as the interface the description names.
    virtual HRESULT read_Field(IUnknown** out, IPerson* person);
    // The value the node's children read from.
    virtual HRESULT read_Owner(IUnknown** out, IPerson* person);
    // The text of a text field.
    virtual HRESULT read_Text(const char16_t** text, IPerson* person);
    // The number of a formatted field and its text.
    virtual HRESULT read_Number(LONG* number, IPerson* person);
    virtual const char16_t* format_Number(LONG number) const;

    // The parent's path name, ".", and the node's label.
    std::u16string build_PathName() const;
    const std::u16string& get_Label() const { return label_; }
    CFieldNode* get_Parent() const { return parent_; }
    const std::vector<std::unique_ptr<CFieldNode>>& get_Children() const { return children_; }

    CFieldNode* add_Child(std::unique_ptr<CFieldNode> child);
    // A hold on the whole catalog.
    virtual std::shared_ptr<CFieldNode> hold_Catalog();

protected:
    // A new description of the node's kind.
    virtual ComPtr<CFieldInfo> make_FieldInfo() = 0;
    void set_Label(std::u16string label) { label_ = std::move(label); }

private:
    std::u16string label_;
    std::vector<std::unique_ptr<CFieldNode>> children_;
    CFieldNode* parent_;
    ComPtr<CFieldInfo> fieldInfo_;
};

// The catalog over the tree's event-type map (never null): the root, which the caller and every field
// description handed out share.
std::shared_ptr<CFieldNode> new_PersonFieldCatalog(IEventTypeMap* eventTypes);
