// The base of the catalog's nodes: labels, children, path names and the cached field description.
#include "TavCore/analysis/tables/CFieldNode.h"

#include "TavCore/analysis/tables/CFieldInfo.h"
#include "TavCore/foundation/base/CoreGuard.h"

// Nodes form a tree in which each owns its children, points back to its parent and caches one
// field description. A description is made on the first get_FieldInfo and reads back through the
// node's virtual methods, whose defaults report E_NOTIMPL or an empty text. Path names and catalog
// holds are found by walking up the parents.
CFieldNode::CFieldNode(std::u16string label, CFieldNode* parent)
    : label_(std::move(label)), parent_(parent) {}

CFieldNode::~CFieldNode() {
    // Children go before this node's description. By default the order would be the reverse, as
    // fieldInfo_ is declared after children_.
    children_.clear();
    fieldInfo_.Reset();
}

HRESULT CFieldNode::get_FieldInfo(void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (fieldInfo_) return fieldInfo_->QueryInterface(IID_IFieldInfo, out);
    return core::guard_Logged([&] {
        ComPtr<CFieldInfo> info = make_FieldInfo();
        if (!info) return E_FAIL;
        // Cached only after it was made, so a failed attempt is tried again on the next call.
        fieldInfo_ = info;
        return fieldInfo_->QueryInterface(IID_IFieldInfo, out);
    });
}

HRESULT CFieldNode::query_Value(REFIID, void** out, IPerson*) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

void CFieldNode::collect_Nodes(std::vector<CFieldNode*>* nodes) {
    nodes->push_back(this);
    for (const auto& child : children_)
        child->collect_Nodes(nodes);
}

HRESULT CFieldNode::read_Field(IUnknown** out, IPerson*) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CFieldNode::read_Owner(IUnknown** out, IPerson* person) {
    return read_Field(out, person);
}

HRESULT CFieldNode::read_Text(const char16_t** text, IPerson*) {
    if (text) *text = nullptr;
    return E_NOTIMPL;
}

HRESULT CFieldNode::read_Number(LONG*, IPerson*) {
    return E_NOTIMPL;
}

const char16_t* CFieldNode::format_Number(LONG) const {
    return u"";
}

std::u16string CFieldNode::build_PathName() const {
    if (!parent_) return label_;
    // Labels A, B and C from the root down give "A.B.C".
    return parent_->build_PathName() + u"." + label_;
}

CFieldNode* CFieldNode::add_Child(std::unique_ptr<CFieldNode> child) {
    children_.push_back(std::move(child));
    return children_.back().get();
}

std::shared_ptr<CFieldNode> CFieldNode::hold_Catalog() {
    // The root must override this to give a hold; otherwise the walk ends in null.
    return parent_ ? parent_->hold_Catalog() : nullptr;
}
