// The person field catalog: a tree of nodes, each reading one value from a person and handing out a field
// description for the table views. Node kinds differ by what they read and how.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "TavCore/model/IFieldInfo.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

struct IEventTypeMap;

class CFieldNode {
public:
    virtual ~CFieldNode();
    virtual HRESULT get_FieldInfo(void** out);
    virtual HRESULT query_Value(REFIID iid, void** out, IUnknown* object);
    // Appends the node, then its descendants in order.
    virtual void collect_Nodes(std::list<CFieldNode*>* nodes);

    // The parent's path name, ".", and the node's label.
    std::u16string build_PathName() const;

    std::u16string label_;
    std::list<std::unique_ptr<CFieldNode>> children_;
    CFieldNode* parent_ = nullptr;
    com::ComPtr<IFieldInfo> fieldInfo_;
    // By kind: the parent node, a part index, an address index or a held object.
    LONG_PTR extra_ = 0;
};

// The root of the catalog over the tree's event-type map; the caller owns it.
CFieldNode* new_PersonFieldCatalog(IEventTypeMap* eventTypes);
