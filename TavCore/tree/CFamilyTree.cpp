// The family-tree object: its identity table, reference count, construction, copy and destruction.
#include "TavCore/tree/CFamilyTree.h"

#include <array>

#include "TavCore/events/CEventTypeList.h"
#include "TavCore/module/CoreModule.h"
#include "platform/com/clipboard.h"

namespace core {

namespace {

using FaceOf = void* (*)(CFamilyTree*);

template <class Face>
void* face(CFamilyTree* tree) {
    return static_cast<Face*>(tree);
}

struct FaceEntry {
    const IID* iid;
    FaceOf face;
};

// IIDs of faces held by member objects: answered by query_NotifyFace at their place in the table.
void* member(CFamilyTree*) {
    return nullptr;
}

constexpr IID kIUnknown = com::make_guid("00000000-0000-0000-C000-000000000046");
constexpr IID kIPersist = com::make_guid("0000010C-0000-0000-C000-000000000046");

// The identities in the order they are tested; the first match wins.
const std::array<FaceEntry, 60> kFaces = {{
    {&kIUnknown, &face<IFamilyTree>},
    {&com::iid_of<IFamilyTree>, &face<IFamilyTree>},
    {&com::iid_of<ITreeClass>, &face<ITreeClass>},
    {&com::iid_of<IFeatureEvents>, &member},
    {&com::iid_of<IFeatureNotify>, &member},
    {&com::iid_of<IPersonNotify>, &member},
    {&com::iid_of<IImageNotify>, &member},
    {&com::iid_of<IImageEvents>, &member},
    {&com::iid_of<IObjectSetSource>, &face<IObjectSetSource>},
    {&com::iid_of<IPersonManager>, &face<IPersonManager>},
    {&com::iid_of<IFamilyManager>, &face<IFamilyManager>},
    {&com::iid_of<IStandardEvents>, &face<IStandardEvents>},
    {&com::iid_of<IReportSource>, &face<IReportSource>},
    {&com::iid_of<ICanvasFactory>, &face<ICanvasFactory>},
    {&com::iid_of<IConfigurable>, &face<IConfigurable>},
    {&com::iid_of<IFamily>, &face<IFamily>},
    {&com::iid_of<IValidate>, &face<IValidate>},
    {&com::iid_of<IDocumentFile>, &face<IDocumentFile2>},
    {&com::iid_of<IDocumentFile2>, &face<IDocumentFile2>},
    {&com::iid_of<IExport>, &face<IExport>},
    {&com::iid_of<IExportPersons>, &face<IExportPersons>},
    {&com::iid_of<IBusyEvents>, &member},
    {&com::iid_of<IBusyNotify>, &member},
    {&com::iid_of<IClassInfo>, &face<IClassInfo>},
    {&com::iid_of<IStructureNotify>, &member},
    {&com::iid_of<IProgressSrc>, &member},
    {&com::iid_of<IPersonListEvents>, &member},
    {&com::iid_of<IPersonListNotify>, &member},
    {&com::iid_of<IParentLink>, &face<IFamily>},
    {&com::iid_of<IPersistFile>, &face<IPersistFile>},
    {&com::iid_of<IPersistStream>, &face<IPersistStream>},
    {&com::iid_of<IPersistStreamInit>, &face<IPersistStreamInit>},
    {&com::iid_of<IPersistStorage>, &face<IPersistStorage>},
    {&kIPersist, &face<IPersistStream>},
    {&com::iid_of<ICloneable>, &face<ICloneable>},
    {&com::iid_of<IObjectInfo>, &face<IObjectInfo>},
    {&com::iid_of<IIconSource>, &face<IIconSource>},
    {&com::iid_of<IStringable>, &face<IStringable>},
    {&com::iid_of<ISourceable>, &face<ISourceable>},
    {&com::iid_of<ISourceEvents>, &member},
    {&com::iid_of<ISourceNotify>, &member},
    {&com::iid_of<IChangeEvents>, &member},
    {&com::iid_of<IEventTypeList>, &member},
    {&com::iid_of<IMessageNotify>, &member},
    {&com::iid_of<IMessageEvents>, &member},
    {&com::iid_of<IStateEvents>, &member},
    {&com::iid_of<IChildState>, &member},
    {&com::iid_of<IObjectFactory>, &face<IObjectFactory>},
    {&com::iid_of<ITreeUnsupported>, &face<ITreeUnsupported>},
    {&com::iid_of<IHelpTarget>, &member},
    {&com::iid_of<IHelpNotify>, &member},
    {&com::iid_of<IEventTypeMap>, &face<IEventTypeMap>},
    {&com::iid_of<IAttachments>, &face<IAttachments>},
    {&com::iid_of<IMenuSink>, &member},
    {&com::iid_of<IMenuEvents>, &member},
    {&com::iid_of<IFileEncoding>, &face<IFileEncoding>},
    {&com::iid_of<IFilterFactory>, &face<IFilterFactory>},
    {&com::iid_of<IUriEncoder>, &face<IUriEncoder>},
    {&com::iid_of<IUriResolver>, &face<IUriManager>},
    {&com::iid_of<IUriManager>, &face<IUriManager>},
}};

}  // namespace

CFamilyTree::CFamilyTree() : encoding_() {
    connections_.Create(get_RelayIdentity());
    // Helpers made for the new block may take and drop references to the tree: the count holds it meanwhile.
    refs_ = 1;
    auto block = std::make_unique<CFamilyTreeData>(this);
    advise_EventTypes();
    refs_ = 0;
    data_ = std::move(block);
    encoding_ = u"UTF-16LE";
}

CFamilyTree::CFamilyTree(const CFamilyTree& other) : encoding_(other.encoding_) {
    connections_.Create(get_RelayIdentity());
    refs_ = 1;
    auto block = std::make_unique<CFamilyTreeData>(*other.data_, this);
    refs_ = 0;
    data_ = std::move(block);
}

CFamilyTree::~CFamilyTree() {
    // No clipboard data that refers to this tree may outlive it.
    OleSetClipboard(nullptr);
    eventTypeLinks_.Clear();
    data_.reset();
}

CFamilyTree* CFamilyTree::from_Unknown(IUnknown* object) {
    if (!object) return nullptr;
    ITreeClass* tree = nullptr;
    if (FAILED(object->QueryInterface(&tree)) || !tree) return nullptr;
    tree->Release();
    return dynamic_cast<CFamilyTree*>(tree);
}

HRESULT CFamilyTree::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (const FaceEntry& entry : kFaces) {
        if (*entry.iid != iid) continue;
        void* found = entry.face == &member ? query_NotifyFace(iid) : entry.face(this);
        if (!found) break;
        *out = found;
        AddRef();
        return S_OK;
    }
    // Then the connection-point container, then the aggregated feature object.
    if (IUnknown* container = connections_.GetUnknown();
        container && SUCCEEDED(container->QueryInterface(iid, out)))
        return S_OK;
    if (data_ && data_->features_ && SUCCEEDED(data_->features_->QueryInterface(iid, out))) return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
}

void* CFamilyTree::query_NotifyFace(REFIID iid) {
    const std::array<std::pair<const IID*, IUnknown*>, 22> members = {{
        {&com::iid_of<IFeatureEvents>, &featureEvents_},
        {&com::iid_of<IFeatureNotify>, &featureNotify_},
        {&com::iid_of<IPersonNotify>, &personNotify_},
        {&com::iid_of<IImageNotify>, &imageNotify_},
        {&com::iid_of<IImageEvents>, &imageEvents_},
        {&com::iid_of<IBusyEvents>, &busyEvents_},
        {&com::iid_of<IBusyNotify>, &busyNotify_},
        {&com::iid_of<IStructureNotify>, &structureNotify_},
        {&com::iid_of<IProgressSrc>, &progressNotify_},
        {&com::iid_of<IPersonListEvents>, &personListEvents_},
        {&com::iid_of<IPersonListNotify>, &personListNotify_},
        {&com::iid_of<ISourceEvents>, &sourceEvents_},
        {&com::iid_of<ISourceNotify>, &sourceNotify_},
        {&com::iid_of<IChangeEvents>, &changeEvents_},
        {&com::iid_of<IEventTypeList>, &eventTypeNotify_},
        {&com::iid_of<IMessageNotify>, &messageNotify_},
        {&com::iid_of<IMessageEvents>, &messageEvents_},
        {&com::iid_of<IStateEvents>, &stateNotify_},
        {&com::iid_of<IChildState>, &childState_},
        {&com::iid_of<IHelpTarget>, &helpTarget_},
        {&com::iid_of<IHelpNotify>, &helpNotify_},
        {&com::iid_of<IMenuSink>, &menuSink_},
    }};
    for (const auto& [id, face] : members)
        if (*id == iid) return face;
    if (iid == com::iid_of<IMenuEvents>) return static_cast<IMenuEvents*>(&menuNotify_);
    return nullptr;
}

ULONG CFamilyTree::AddRef() {
    return static_cast<ULONG>(++refs_);
}

ULONG CFamilyTree::Release() {
    if (refs_ == 1) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(--refs_);
}

IConnectionPointContainer* CFamilyTree::get_RelayContainer() {
    IUnknown* inner = connections_.GetUnknown();
    IConnectionPointContainer* container = nullptr;
    // The container's faces belong to the tree: the pointer stays valid without the reference.
    if (inner && SUCCEEDED(inner->QueryInterface(&container)) && container) container->Release();
    return container;
}

HRESULT CFamilyTree::reset_Connections() {
    connections_.Create(get_RelayIdentity());
    return S_OK;
}

void CFamilyTree::advise_EventTypes() {
    CCoreModule& module = CCoreModule::get();
    for (CEventTypeList* list : {module.get_PersonEventTypes(), module.get_FamilyEventTypes()})
        if (list) eventTypeLinks_.Advise(list->get_Unknown(), &changeSink_, com::iid_of<IChangeEvents>);
}

HRESULT create_FamilyTree(IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CModuleLock lock;
    CFamilyTree* tree = nullptr;
    try {
        tree = new CFamilyTree;
    } catch (...) {
        return E_INVALIDARG;
    }
    *out = tree;
    tree->AddRef();
    return S_OK;
}

}  // namespace core

namespace core {

HRESULT CFamilyTree::CChangeSink::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != com::iid_of<IChangeEvents>) return E_NOINTERFACE;
    *out = static_cast<IChangeEvents*>(this);
    return S_OK;
}

}  // namespace core
