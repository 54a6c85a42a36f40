// The family-tree object: its identity table, reference count, construction, copy and destruction.
#include "TavCore/tree/CFamilyTree.h"

#include <array>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/features/CFeatureCatalog.h"
#include "platform/com/clipboard.h"

namespace core {

namespace {
constexpr IID kIUnknown = com::make_guid("00000000-0000-0000-C000-000000000046");
constexpr IID kIPersist = com::make_guid("0000010C-0000-0000-C000-000000000046");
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

// The identities in the order they are tested; the first match wins. Faces held by members (the relays and
// sinks) share the tree's identity and count.
void* CFamilyTree::find_Face(REFIID iid) {
    using FaceOf = void* (*)(CFamilyTree*);
    static const std::array<std::pair<const IID*, FaceOf>, 60> faces = {{
        {&kIUnknown, [](CFamilyTree* t) -> void* { return static_cast<IFamilyTree*>(t); }},
        {&com::iid_of<IFamilyTree>, [](CFamilyTree* t) -> void* { return static_cast<IFamilyTree*>(t); }},
        {&com::iid_of<ITreeClass>, [](CFamilyTree* t) -> void* { return static_cast<ITreeClass*>(t); }},
        {&com::iid_of<IFeatureEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<IFeatureEvents*>(&t->featureEvents_); }},
        {&com::iid_of<IFeatureNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<IFeatureNotify*>(&t->featureNotify_); }},
        {&com::iid_of<IPersonNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<IPersonNotify*>(&t->personNotify_); }},
        {&com::iid_of<IImageNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<IImageNotify*>(&t->imageNotify_); }},
        {&com::iid_of<IImageEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<IImageEvents*>(&t->imageEvents_); }},
        {&com::iid_of<IObjectSetSource>,
         [](CFamilyTree* t) -> void* { return static_cast<IObjectSetSource*>(t); }},
        {&com::iid_of<IPersonManager>,
         [](CFamilyTree* t) -> void* { return static_cast<IPersonManager*>(t); }},
        {&com::iid_of<IFamilyManager>,
         [](CFamilyTree* t) -> void* { return static_cast<IFamilyManager*>(t); }},
        {&com::iid_of<IStandardEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<IStandardEvents*>(t); }},
        {&com::iid_of<IReportSource>, [](CFamilyTree* t) -> void* { return static_cast<IReportSource*>(t); }},
        {&com::iid_of<ICanvasFactory>,
         [](CFamilyTree* t) -> void* { return static_cast<ICanvasFactory*>(t); }},
        {&com::iid_of<IConfigurable>, [](CFamilyTree* t) -> void* { return static_cast<IConfigurable*>(t); }},
        {&com::iid_of<IFamily>, [](CFamilyTree* t) -> void* { return static_cast<IFamily*>(t); }},
        {&com::iid_of<IValidate>, [](CFamilyTree* t) -> void* { return static_cast<IValidate*>(t); }},
        {&com::iid_of<IDocumentFile>,
         [](CFamilyTree* t) -> void* { return static_cast<IDocumentFile2*>(t); }},
        {&com::iid_of<IDocumentFile2>,
         [](CFamilyTree* t) -> void* { return static_cast<IDocumentFile2*>(t); }},
        {&com::iid_of<IExport>, [](CFamilyTree* t) -> void* { return static_cast<IExport*>(t); }},
        {&com::iid_of<IExportPersons>,
         [](CFamilyTree* t) -> void* { return static_cast<IExportPersons*>(t); }},
        {&com::iid_of<IBusyEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<IBusyEvents*>(&t->busyEvents_); }},
        {&com::iid_of<IBusyNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<IBusyNotify*>(&t->busyNotify_); }},
        {&com::iid_of<IClassInfo>, [](CFamilyTree* t) -> void* { return static_cast<IClassInfo*>(t); }},
        {&com::iid_of<IStructureNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<IStructureNotify*>(&t->structureNotify_); }},
        {&com::iid_of<IProgressSrc>,
         [](CFamilyTree* t) -> void* { return static_cast<IProgressSrc*>(&t->progressNotify_); }},
        {&com::iid_of<IPersonListEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<IPersonListEvents*>(&t->personListEvents_); }},
        {&com::iid_of<IPersonListNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<IPersonListNotify*>(&t->personListNotify_); }},
        {&com::iid_of<IParentLink>, [](CFamilyTree* t) -> void* { return static_cast<IFamily*>(t); }},
        {&com::iid_of<IPersistFile>, [](CFamilyTree* t) -> void* { return static_cast<IPersistFile*>(t); }},
        {&com::iid_of<IPersistStream>,
         [](CFamilyTree* t) -> void* { return static_cast<IPersistStream*>(t); }},
        {&com::iid_of<IPersistStreamInit>,
         [](CFamilyTree* t) -> void* { return static_cast<IPersistStreamInit*>(t); }},
        {&com::iid_of<IPersistStorage>,
         [](CFamilyTree* t) -> void* { return static_cast<IPersistStorage*>(t); }},
        {&kIPersist, [](CFamilyTree* t) -> void* { return static_cast<IPersistStream*>(t); }},
        {&com::iid_of<ICloneable>, [](CFamilyTree* t) -> void* { return static_cast<ICloneable*>(t); }},
        {&com::iid_of<IObjectInfo>, [](CFamilyTree* t) -> void* { return static_cast<IObjectInfo*>(t); }},
        {&com::iid_of<IIconSource>, [](CFamilyTree* t) -> void* { return static_cast<IIconSource*>(t); }},
        {&com::iid_of<IStringable>, [](CFamilyTree* t) -> void* { return static_cast<IStringable*>(t); }},
        {&com::iid_of<ISourceable>, [](CFamilyTree* t) -> void* { return static_cast<ISourceable*>(t); }},
        {&com::iid_of<ISourceEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<ISourceEvents*>(&t->sourceEvents_); }},
        {&com::iid_of<ISourceNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<ISourceNotify*>(&t->sourceNotify_); }},
        {&com::iid_of<IChangeEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<IChangeEvents*>(&t->changeEvents_); }},
        {&com::iid_of<IEventTypeList>,
         [](CFamilyTree* t) -> void* { return static_cast<IEventTypeList*>(&t->eventTypeNotify_); }},
        {&com::iid_of<IMessageNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<IMessageNotify*>(&t->messageNotify_); }},
        {&com::iid_of<IMessageEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<IMessageEvents*>(&t->messageEvents_); }},
        {&com::iid_of<IStateEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<IStateEvents*>(&t->stateNotify_); }},
        {&com::iid_of<IChildState>,
         [](CFamilyTree* t) -> void* { return static_cast<IChildState*>(&t->childState_); }},
        {&com::iid_of<IObjectFactory>,
         [](CFamilyTree* t) -> void* { return static_cast<IObjectFactory*>(t); }},
        {&com::iid_of<ITreeUnsupported>,
         [](CFamilyTree* t) -> void* { return static_cast<ITreeUnsupported*>(t); }},
        {&com::iid_of<IHelpTarget>,
         [](CFamilyTree* t) -> void* { return static_cast<IHelpTarget*>(&t->helpTarget_); }},
        {&com::iid_of<IHelpNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<IHelpNotify*>(&t->helpNotify_); }},
        {&com::iid_of<IEventTypeMap>, [](CFamilyTree* t) -> void* { return static_cast<IEventTypeMap*>(t); }},
        {&com::iid_of<IAttachments>, [](CFamilyTree* t) -> void* { return static_cast<IAttachments*>(t); }},
        {&com::iid_of<IMenuSink>,
         [](CFamilyTree* t) -> void* { return static_cast<IMenuSink*>(&t->menuSink_); }},
        {&com::iid_of<IMenuEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<IMenuEvents*>(&t->menuNotify_); }},
        {&com::iid_of<IFileEncoding>, [](CFamilyTree* t) -> void* { return static_cast<IFileEncoding*>(t); }},
        {&com::iid_of<IFilterFactory>,
         [](CFamilyTree* t) -> void* { return static_cast<IFilterFactory*>(t); }},
        {&com::iid_of<IUriEncoder>, [](CFamilyTree* t) -> void* { return static_cast<IUriEncoder*>(t); }},
        {&com::iid_of<IUriResolver>, [](CFamilyTree* t) -> void* { return static_cast<IUriManager*>(t); }},
        {&com::iid_of<IUriManager>, [](CFamilyTree* t) -> void* { return static_cast<IUriManager*>(t); }},
    }};
    for (const auto& [id, face] : faces)
        if (*id == iid) return face(this);
    return nullptr;
}

HRESULT CFamilyTree::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = find_Face(iid);
    if (*out) {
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

void CFamilyTree::retire_Catalog(ComPtr<IUnknown> inner, IFeatureCatalog* face) {
    if (!inner) return;
    if (auto* catalog = dynamic_cast<CFeatureCatalog*>(face)) catalog->release_Lists();
    retiredCatalogs_.push_back(std::move(inner));
}

IConnectionPointContainer* CFamilyTree::get_RelayContainer() {
    return connections_.GetContainer();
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
