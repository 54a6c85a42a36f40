// The family-tree object: its identity table, reference count, construction, copy and destruction.
#include "TavCore/tree/CFamilyTree.h"

#include <array>

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/features/CFeatureCatalog.h"
#include "model/IValidationMessageList.h"
#include "model/IValidationResults.h"
#include "platform/com/TearOff.h"
#include "platform/com/clipboard.h"

namespace core {

// Leaves data_ null: make and make_Copy fill it once the object exists, because the data block
// needs a pointer to its tree. Code that can run before then has to allow for null, as
// QueryInterface does.
CFamilyTree::CFamilyTree() : encoding_(u"UTF-16LE") {
    connections_.Create(get_RelayIdentity());
}

// Takes over only the encoding. The base is built afresh, so the copy has its own reference count,
// and it gets its own connections, so listeners of the original are not carried over; make_Copy
// adds the data.
CFamilyTree::CFamilyTree(const CFamilyTree& other) : LeanObject(), encoding_(other.encoding_) {
    connections_.Create(get_RelayIdentity());
}

ComPtr<CFamilyTree> CFamilyTree::make() {
    ComPtr<CFamilyTree> tree = com::make_object<CFamilyTree>();
    // Built into a local first, so data_ is still null while the block's constructor runs, and a
    // QueryInterface on the tree at that point does not reach the feature catalogue.
    auto block = std::make_unique<CFamilyTreeData>(tree.Get());
    tree->advise_EventTypes();
    tree->data_ = std::move(block);
    return tree;
}

// Needs a tree whose data_ is set, since the block is dereferenced. The new block is given the
// copy as its tree, not the original.
ComPtr<CFamilyTree> CFamilyTree::make_Copy() {
    ComPtr<CFamilyTree> copy = com::make_object<CFamilyTree>(*this);
    copy->data_ = std::make_unique<CFamilyTreeData>(*data_, copy.Get());
    return copy;
}

// The order matters: read-ahead ends while the data still exists, the event type links are cut
// before the tree comes apart, and the search indexes go before the data. The explicit reset
// destroys the data while the other members, such as the retired catalogues and connections, are
// still alive.
CFamilyTree::~CFamilyTree() {
    end_ReadAhead();
    // No clipboard data that refers to this tree may outlive it.
    OleSetClipboard(nullptr);
    eventTypeLinks_.Clear();
    searchIndexes_.reset();
    // reset clears the pointer before it deletes the block, so a QueryInterface made during that
    // destruction finds null and stops there.
    data_.reset();
}

// Null for a null object, for one without ITreeClass, and for an ITreeClass implemented by another
// class, which the dynamic_cast filters out.
CFamilyTree* CFamilyTree::from_Unknown(IUnknown* object) {
    if (!object) return nullptr;
    ITreeClass* tree = nullptr;
    if (FAILED(object->QueryInterface(&tree)) || !tree) return nullptr;
    // The count from QueryInterface is given back at once. The result is a borrowed pointer, valid
    // only as long as the caller keeps a reference to the tree.
    tree->Release();
    return dynamic_cast<CFamilyTree*>(tree);
}

// The relays and sinks share the tree's identity and count; each answers its own id only.
void* CFamilyTree::query_Face(REFIID iid) {
    using FaceOf = void* (*)(CFamilyTree*);
    // Built once and shared by all trees, so the entries capture nothing and take the tree as an
    // argument. The cast to the interface comes before the one to void*, which fixes the right
    // base address. The size must match the entries: a new face needs a higher number, and a
    // surplus slot would hold a null id that the loop dereferences.
    static const std::array<std::pair<const IID*, FaceOf>, 24> faces = {{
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
        {&com::iid_of<IBusyEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<IBusyEvents*>(&t->busyEvents_); }},
        {&com::iid_of<IBusyNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<IBusyNotify*>(&t->busyNotify_); }},
        {&com::iid_of<IStructureNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<IStructureNotify*>(&t->structureNotify_); }},
        {&com::iid_of<IProgressSrc>,
         [](CFamilyTree* t) -> void* { return static_cast<IProgressSrc*>(&t->progressNotify_); }},
        {&com::iid_of<IPersonListEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<IPersonListEvents*>(&t->personListEvents_); }},
        {&com::iid_of<IPersonListNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<IPersonListNotify*>(&t->personListNotify_); }},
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
        {&com::iid_of<IHelpTarget>,
         [](CFamilyTree* t) -> void* { return static_cast<IHelpTarget*>(&t->helpTarget_); }},
        {&com::iid_of<IHelpNotify>,
         [](CFamilyTree* t) -> void* { return static_cast<IHelpNotify*>(&t->helpNotify_); }},
        {&com::iid_of<IMenuSink>,
         [](CFamilyTree* t) -> void* { return static_cast<IMenuSink*>(&t->menuSink_); }},
        {&com::iid_of<IMenuEvents>,
         [](CFamilyTree* t) -> void* { return static_cast<IMenuEvents*>(&t->menuNotify_); }},
        {&com::iid_of<IUriEncoder>, [](CFamilyTree* t) -> void* { return static_cast<IUriEncoder*>(t); }},
    }};
    // Returns the address without adding a reference; null means that the tree has no such face.
    for (const auto& [id, face] : faces)
        if (*id == iid) return face(this);
    return nullptr;
}

namespace {

// The report of the tree's last read as a list of messages, each with its text (IStringable); read only.
class CReadReport final : public com::TearOff<CFamilyTree, IValidationResults> {
public:
    using TearOff::TearOff;
    // Messages come only from the tree's report, so adding one from outside is turned down.
    HRESULT add_Message(LONG, const char16_t*, IUnknown*, IUnknown*) override { return E_NOTIMPL; }
    // Each call builds a new list from the report as it is then; a list handed out earlier is not
    // updated.
    HRESULT get_Messages(IValidationMessageList** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The tree's factory makes the list (its class lies above the tree's layer).
        ComPtr<IUnknown> object;
        HRESULT hr = owner()->create_Object(IID_IValidationResults, &object);
        ComPtr<IValidationResults> results;
        if (SUCCEEDED(hr)) hr = object->QueryInterface(IID_PPV_ARGS(&results));
        // After the first failure the remaining texts are skipped and hr keeps that error, so a
        // partly filled list is not handed out.
        for (const std::u16string& text : owner()->read_Report())
            if (SUCCEEDED(hr)) hr = results->add_Message(0, text.c_str(), nullptr, nullptr);
        return SUCCEEDED(hr) ? results->get_Messages(out) : hr;
    }
};

}  // namespace

// Asks three places in turn: the read report, the tree's own faces, then the feature catalogue.
// The report is offered only while it has text; with an empty one the request takes the ordinary
// route.
HRESULT CFamilyTree::QueryInterface(REFIID iid, void** out) {
    if (out && iid == IID_IValidationResults && !readReport_.empty())
        return com::tear_Off<CReadReport>(this, iid, out);
    const HRESULT hr = LeanObject::QueryInterface(iid, out);
    // Only "no such interface" moves on to the catalogue; success and other errors are final.
    // data_ is null during construction and late destruction.
    if (hr != E_NOINTERFACE || !data_ || !data_->features_) return hr;
    return data_->features_->QueryInterface(iid, out);
}

// Stores a replaced catalogue instead of releasing it, so interface pointers obtained from it
// through the tree stay valid. Its lists are released first; a face of another class, or a null
// one, skips that step but inner is still kept.
void CFamilyTree::retire_Catalog(ComPtr<IUnknown> inner, IFeatureCatalog* face) {
    if (!inner) return;
    if (auto* catalog = dynamic_cast<CFeatureCatalog*>(face)) catalog->release_Lists();
    retiredCatalogs_.push_back(std::move(inner));
}

IConnectionPointContainer* CFamilyTree::get_RelayContainer() {
    return connections_.GetContainer();
}

// Renew puts a new container in place and returns the old one; when it returns null there is
// nothing to retire. Each reset can add one entry to retiredConnections_.
HRESULT CFamilyTree::reset_Connections() {
    // Lists of persons keep the tree's container face and unadvise through it when they go: the old
    // container stays, without listeners, as long as the tree.
    if (ComPtr<IUnknown> old = connections_.Renew(get_RelayIdentity()))
        retiredConnections_.push_back(std::move(old));
    return S_OK;
}

// Routes changes in the person and family event types to the tree's change sink. A list the module
// does not have is skipped, and the destructor clears the links.
void CFamilyTree::advise_EventTypes() {
    CCoreModule& module = CCoreModule::get();
    for (CEventTypeList* list : {module.get_PersonEventTypes(), module.get_FamilyEventTypes()})
        if (list) eventTypeLinks_.Advise(list->get_Unknown(), &changeSink_, com::iid_of<IChangeEvents>);
}

HRESULT create_FamilyTree(IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Held until the function returns, so it spans the whole construction.
    CModuleLock lock;
    // The out pointer is assigned only after make has succeeded, so it stays null if that throws.
    // Detach passes the single reference to the caller, who must release it.
    return guard_Logged([&] {
        *out = CFamilyTree::make().Detach();
        return S_OK;
    });
}

}  // namespace core
