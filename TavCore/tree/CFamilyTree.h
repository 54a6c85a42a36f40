// The family-tree object: the in-memory document of one family file. It owns the persons and families,
// knows where the file lives, reads and writes it by its extension, hands out the model's components and
// collections, and relays the change notifications of the model to its listeners. Callers see it only
// through its interfaces; code of the core library asks for the class interface (ITreeClass).
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TavCommon/connections/CInConnections.h"
#include "TavCommon/connections/COutConnections.h"
#include "TavCommon/settings/IUriManager.h"
#include "TavCore/foundation/notify/RelayFaces.h"
#include "TavCore/tree/CFamilyTreeData.h"
#include "TavCore/tree/ListedPersons.h"
#include "TavCore/tree/TreeAttachment.h"
#include "model/IAttachments.h"
#include "model/ICanvasFactory.h"
#include "model/IClassInfo.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IDocumentFile2.h"
#include "model/IEventTypeMap.h"
#include "model/IExport.h"
#include "model/IExportPersons.h"
#include "model/IFamily.h"
#include "model/IFamilyManager.h"
#include "model/IFamilyTree.h"
#include "model/IFileEncoding.h"
#include "model/IFilterFactory.h"
#include "model/IIconSource.h"
#include "model/IObjectFactory.h"
#include "model/IObjectInfo.h"
#include "model/IObjectSetSource.h"
#include "model/IPersonManager.h"
#include "model/IReadAhead.h"
#include "model/IReportSource.h"
#include "model/ISourceable.h"
#include "model/IStandardEvents.h"
#include "model/ITreeClass.h"
#include "model/ITreeUnsupported.h"
#include "model/IValidate.h"
#include "platform/com/LeanObject.h"
#include "platform/com/StaticObject.h"
#include "platform/com/persist.h"

namespace core {

class CLinkRebase;

// IFamilyTree is the identity; IPersistStream answers IPersist.
class CFamilyTree final
    : public com::LeanObject<
          IFamilyTree, ITreeClass, IObjectSetSource, IPersonManager, IFamilyManager, IStandardEvents,
          IReportSource, ICanvasFactory, IConfigurable, IFamily, IValidate, IDocumentFile2, IExport,
          IExportPersons, IClassInfo, IPersistStream, IPersistFile, IPersistStreamInit, IPersistStorage,
          ICloneable, IObjectInfo, IIconSource, IStringable, ISourceable, IObjectFactory, ITreeUnsupported,
          IEventTypeMap, IAttachments, IFileEncoding, IFilterFactory, IUriManager, IReadAhead>,
      private com::IRelayHost {
public:
    // A new, empty tree with one reference.
    static ComPtr<CFamilyTree> make();
    // A copy of this tree's persons, families and lists with one reference.
    ComPtr<CFamilyTree> make_Copy();
    CFamilyTree& operator=(const CFamilyTree&) = delete;
    ~CFamilyTree() override;

    // The tree behind a face of this library; null for other objects.
    static CFamilyTree* from_Unknown(IUnknown* object);

    // ---- persons and families
    CFamilyTreeData& data() { return *data_; }
    const CPtrVector<CPerson>& persons() const { return data_->persons_; }
    // The persons of the file, without the placeholder partners a read made (ListedPersons.h).
    ListedPersons listed_Persons() const { return ListedPersons(data_->persons_); }
    // A person of the tree was marked as a placeholder: from now on its person collections leave such
    // persons out. Trees that never held one hand out the vector itself.
    void note_Placeholder() { mayHoldPlaceholders_ = true; }
    const CPtrVector<CFamily>& families() const { return data_->families_; }
    CPerson* find_PersonById(LONG id) const;
    LONG next_PersonId() const;
    // The person with the id (a new id when it is 0 or less), made when the tree has none; null when it
    // cannot be made. An existing person keeps its sex.
    CPerson* new_Person(LONG id, LONG sex);
    // The family of the two partners, made when they have none; wrong sexes are corrected with a message.
    CFamily* new_Family(CPerson* mother, CPerson* father);
    bool remove_Person(CPerson* person);
    bool remove_Family(CFamily* family);
    bool check_Links();
    // Adds a consistency message about one or two persons to the module's message list.
    void add_PersonMessage(const char16_t* message, CPerson* first, CPerson* second = nullptr);

    // ---- the file
    bool Read(const char16_t* path, IProgressSrc* progress);
    bool Write(const char16_t* path, const char16_t* encoding, IProgressSrc* progress);
    // Write with the reason of a failure: the layer's error for a path that cannot be written (a read-only
    // folder gives ERROR_ACCESS_DENIED, a full disk ERROR_DISK_FULL), ERROR_INVALID_NAME for a name this
    // system cannot keep, the writer's error otherwise. Logged.
    HRESULT write_File(const char16_t* path, const char16_t* encoding, IProgressSrc* progress);
    HRESULT WriteZip(const char16_t* path, const char16_t* encoding, IProgressSrc* progress);
    bool ReadZip(const char16_t* path, IProgressSrc* progress, const char16_t* folder);
    void SetFileName(const char16_t* path);
    // Rewrites every relative media link so that it names the same file from the new folder; absolute links
    // stay. Nothing happens when the folders are the same; false, with nothing moved, on a cancel.
    bool rebase_FileLinks(const char16_t* newFolder, const char16_t* oldFolder, IProgressSrc* progress);
    bool clear();
    // Folder and file name joined, normalised and made absolute.
    std::u16string current_Path() const;
    // Sets the modified flag; every change the tree relays sets it.
    void set_Modified() {
        ++changes_;
        if (data_) data_->modified_ = true;
    }
    // Grows with every change of the contents: each one that marks the tree modified, a read and a clear.
    std::uint64_t change_Count() const { return changes_; }
    // The indices the person searches keep over all persons of the tree (CIndexCache); null until the first.
    std::unique_ptr<CTreeAttachment>& search_Indexes() { return searchIndexes_; }
    const std::u16string& encoding() const { return encoding_; }
    // What the last successful read of a file had to say (lines it could not read, a file cut off), in order;
    // the tree answers it as IValidationResults (read only) while it is not empty.
    const std::vector<std::u16string>& read_Report() const { return readReport_; }

    // ---- features
    // The tree's own catalog face: it forwards to the catalog of the current data, so model objects may keep
    // it across a reset of the data. Not counted apart from the tree.
    IFeatureCatalog* feature_Catalog() { return &catalogFace_; }
    // A catalog the data no longer use. Holders of an aggregated object's faces count the tree, not the
    // object, so it is kept, emptied of its lists, until the tree goes.
    void retire_Catalog(ComPtr<IUnknown> inner, IFeatureCatalog* face);

    // ---- notifications
    IProgressSrc* progress() { return &progressNotify_; }
    IStructureNotify* structure_Notify() { return &structureNotify_; }
    IFamilyNotify* family_Notify() { return &familyNotify_; }

    // ---- IUnknown (one count for every face): the tree's faces, the faces of its relays and sinks, the
    // connection container, then the aggregated feature object of the current data.
    HRESULT QueryInterface(REFIID iid, void** out) override;

    // ---- ITreeClass
    HRESULT get_Folder(const char16_t** folder) override;
    HRESULT get_PersonCollection(IPersonLinkCollection** out) override;
    HRESULT Export(const char16_t* path, IPersonManager* persons, LONG_PTR option, HWND owner) override;
    HRESULT reserved(LONG_PTR first, LONG_PTR second, LONG_PTR third) override { return S_OK; }
    // The exporter for all persons of the tree.
    HRESULT create_Exporter(const char16_t* path, IUnknown** out) override;
    // The exporter the path's extension asks for, over the persons; E_FAIL for an extension none serves.
    HRESULT create_Exporter(const char16_t* path, IUnknown* persons, IUnknown** out);
    HRESULT notify_PersonSet() override;
    HRESULT create_GraphTree(IUnknown** out) override;

    // ---- IPersonManager, IFamilyManager, IObjectSetSource
    HRESULT get_Persons(IObjectCollection** out) override;
    HRESULT get_Families(IItemCollection** out) override;
    HRESULT get_Objects(IObjectList** out) override;

    // ---- IFamilyTree
    HRESULT get_Person(LONG id, IPerson** out) override;
    HRESULT reset_Connections() override;
    HRESULT find_Person(LONG id, IPerson** out) override;
    HRESULT get_PersonSet(LONG mode, IUnknown* start, IUnknown** out) override;
    HRESULT new_PersonList(LONG type, IPerson* relative, LONG flags, IPersonManager** out) override;
    HRESULT get_Component(LONG kind, IUnknown** out) override;

    // ---- IFamily at the tree: the root family whose children are all persons
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override {
        return get_Persons(reinterpret_cast<IObjectCollection**>(out));
    }
    HRESULT has_Events() override { return S_FALSE; }
    HRESULT get_Partners(IPerson** husband, IPerson** wife) override;
    HRESULT get_Partner(IPerson* person, IPerson** out) override;
    HRESULT has_Children() override;
    HRESULT get_Children(IObjectCollection** out) override { return get_Persons(out); }
    HRESULT get_Events(IUnknown** out) override;
    HRESULT get_Event(const char16_t* tag, IUnknown** out) override { return E_NOTIMPL; }
    HRESULT new_Child(LONG sex, IPerson** out) override;
    HRESULT add_Child(IPerson* person) override;
    HRESULT del_Child(IPerson* person) override;
    HRESULT replace_Partner(IPerson* oldPartner, IPerson* newPartner) override { return E_NOTIMPL; }

    // ---- IDocumentFile2
    HRESULT FileOpen(const char16_t* path, HWND owner) override;
    HRESULT FileSave(HWND owner) override;
    HRESULT FileSaveAs(const char16_t* path, HWND owner) override;
    HRESULT reserved_Document(LONG_PTR first, LONG_PTR second) override { return S_OK; }

    // ---- IReadAhead
    HRESULT begin_ReadAhead(const char16_t* path) override;
    HRESULT end_ReadAhead() override;
    HRESULT wait_ReadAhead(DWORD milliseconds) override;

    // ---- persistence
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(LPCOLESTR fileName, DWORD mode) override;
    HRESULT Save(LPCOLESTR fileName, BOOL remember) override;
    HRESULT SaveCompleted(LPCOLESTR fileName) override { return S_OK; }
    HRESULT GetCurFile(LPOLESTR* fileName) override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
    HRESULT InitNew() override;
    HRESULT InitNew(IStorage* storage) override;
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage* storage) override;
    HRESULT HandsOffStorage() override;

    // ---- IObjectFactory, ICloneable
    HRESULT create_Object(REFIID id, IUnknown** out) override;
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // ---- descriptive and service faces
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override { return &data_->classId_; }
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;
    HRESULT get_String(const char16_t** text) override;
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;
    bool load_Settings(IProperties* store) override { return true; }
    bool save_Settings(IProperties* store) override { return true; }
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override;
    HRESULT Validate(IUnknown* object, LONG* flags) override;
    HRESULT get_Encoding(const char16_t** name) override;
    HRESULT put_Encoding(const char16_t* name) override;
    HRESULT enum_Encodings(IStringList** out) override;
    HRESULT enumerate(IEventTypeCollection** out) override;
    HRESULT find(const char16_t* tag, IEventType** out) override;
    HRESULT get_EventType(const char16_t* tag, IEventType** out) override;
    HRESULT resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) override;
    HRESULT resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) override;
    HRESULT encode_Link(char16_t* buffer, int* length, const char16_t* path, const char16_t* base) override;
    HRESULT add_Source(ISource* source) override;
    HRESULT remove_Source(LONG number) override;
    HRESULT get_Source(LONG number, ISource** out) override;
    HRESULT get_Sources(IUnknown** out) override;
    HRESULT is_Empty() override;
    HRESULT create_Report(LONG mode, IUnknown** out) override;

    // ---- faces served by other components
    HRESULT get_Event(LONG kind, IUnknown** out) override;
    HRESULT new_Comparer(LONG key, LONG direction, IUnknown** out) override;
    HRESULT create_DCCanvas(HDC dc, HDC attributes, ICanvas** out) override;
    HRESULT create_PrinterCanvas(HDC dc, HDC attributes, ICanvas** out) override;
    HRESULT create_WindowCanvas(HWND window, ICanvas** out) override;
    HRESULT create_PsCanvas(LONG type, const char16_t* path, IUnknown* tile, ICanvas** out) override;
    HRESULT get_Filters(IUnknown** out) override;
    HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override;
    HRESULT export_Persons(REFIID iid, IUnknown* persons, const char16_t* path, LONG_PTR context,
                           HWND owner) override;
    HRESULT get_Attachments(IUnknown** out) override;
    HRESULT first(LONG_PTR a, LONG_PTR b, LONG_PTR c) override { return a && c ? E_NOTIMPL : E_NOINTERFACE; }
    HRESULT second(LONG_PTR a, LONG_PTR b, LONG_PTR c) override { return a && c ? E_NOTIMPL : E_NOINTERFACE; }

private:
    // The relays that add work of the tree before they relay.
    class CStructureNotifyFace final : public CStructureRelay<IStructureNotify> {
    public:
        using CStructureRelay::CStructureRelay;
        HRESULT OnCreatePerson(IUnknown* person) override;
    };
    class CPersonNotifyFace final : public CPersonRelay<IPersonNotify> {
    public:
        using CPersonRelay::CPersonRelay;
        HRESULT OnNewPerson(IUnknown* person) override;
        HRESULT OnPersonsChanged(IUnknown* list) override;
    };
    class CMessageNotifyFace final : public CMessageRelay<IMessageNotify> {
    public:
        using CMessageRelay::CMessageRelay;
        HRESULT OnMessage(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) override;
    };
    class CFeatureEventsFace final : public CFeatureRelay<IFeatureEvents> {
    public:
        using CFeatureRelay::CFeatureRelay;
        HRESULT OnFeatureChanged(LONG_PTR first, LONG_PTR second, IUnknown* source) override;
    };
    // A sink whose calls go to the tree's IMessageNotify face.
    class CMessageEventsFace final : public com::MemberFace<IMessageEvents> {
    public:
        CMessageEventsFace(IUnknown* owner, IMessageNotify* notify) : MemberFace(owner), notify_(notify) {}
        HRESULT OnMessage(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) override {
            return notify_->OnMessage(kind, text, first, second);
        }

    private:
        IMessageNotify* notify_;
    };

    // The private catalog face: the list operations go to the catalog of the tree's current data.
    class CCatalogFace final : public com::MemberFace<IFeatureCatalog> {
    public:
        explicit CCatalogFace(CFamilyTree* tree) : MemberFace(tree->get_RelayIdentity()), tree_(tree) {}
        HRESULT get_Parent(IUnknown** out) override { return forward(&IFeatureCatalog::get_Parent, out); }
        HRESULT get_Root(IFamilyTree** out) override { return forward(&IFeatureCatalog::get_Root, out); }
        HRESULT get_Members(IUnknown** out) override { return forward(&IFeatureCatalog::get_Members, out); }
        HRESULT get_Lists(IFeatureListCollection** out) override {
            return forward(&IFeatureCatalog::get_Lists, out);
        }
        HRESULT find_ListOf(IFeature* feature, IFeatureList** out) override {
            return forward(&IFeatureCatalog::find_ListOf, feature, out);
        }
        HRESULT get_List(LONG kind, IFeatureList** out) override {
            return forward(&IFeatureCatalog::get_List, kind, out);
        }

    private:
        template <class C, class... Params, class... Args>
        HRESULT forward(HRESULT (C::*operation)(Params...), Args... args) {
            IFeatureCatalog* catalog = tree_->data_ ? tree_->data_->featureFace_ : nullptr;
            return catalog ? (catalog->*operation)(args...) : E_FAIL;
        }
        CFamilyTree* tree_;
    };

    // The tree's listener on the shared event-type lists: not counted (the lists must not keep the tree
    // alive), it passes each call to the tree's IChangeEvents face.
    class CChangeSink final : public com::StaticObject<com::LeanObject<IChangeEvents>> {
    public:
        explicit CChangeSink(IChangeEvents* target) : target_(target) {}
        HRESULT OnItemChanged(IUnknown* item, LONG_PTR value) override {
            return target_->OnItemChanged(item, value);
        }
        HRESULT OnItemAdded(IUnknown* item) override { return target_->OnItemAdded(item); }
        HRESULT OnItemRenamed(IUnknown* item, LONG_PTR value) override {
            return target_->OnItemRenamed(item, value);
        }
        HRESULT OnItemRemoved(IUnknown* item) override { return target_->OnItemRemoved(item); }

    private:
        IChangeEvents* target_;
    };

    template <class T, class... Args>
    friend ComPtr<T> com::make_object(Args&&... args);
    // The data are made after a reference holds the tree (make, make_Copy): helpers made for them take and
    // drop references to it.
    CFamilyTree();
    CFamilyTree(const CFamilyTree& other);

    IConnectionPointContainer* get_RelayContainer() override;
    IUnknown* get_RelayIdentity() override { return static_cast<IFamilyTree*>(this); }
    void on_ModelChange() override { set_Modified(); }
    // The faces of the relays and sinks and the encoder base of the URI manager.
    void* query_Face(REFIID iid) override;
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }
    // Reads the file by its extension; the contents, path and encoding change only when it succeeds. The
    // failure says why: the layer's error for a file that cannot be opened, else the reader's.
    HRESULT read_File(const char16_t* path, IProgressSrc* progress);
    // Persons and families of a read go in only when it succeeds.
    HRESULT read_Into(CFamilyTreeData& block, const char16_t* path, IProgressSrc* progress);
    // The folder, file name, URI base and (first time) title of the full path, without moving links.
    void record_Path(const std::u16string& full, const std::u16string& folder);
    // Moves the links from the old to the new folder through rebase, which can undo it; nothing when the
    // folders are the same. False when the progress reported a cancel.
    bool rebase_Links(CLinkRebase& rebase, const char16_t* newFolder, const char16_t* oldFolder,
                      IProgressSrc* progress);
    // Writes through a temporary file that replaces path only when complete; backups rotate just before,
    // and a backup that cannot be made fails the write with the old file untouched.
    HRESULT write_Safely(const char16_t* path, const std::function<HRESULT(const char16_t* temp)>& write,
                         bool backups);
    // ReadZip with the reason of a failure.
    HRESULT open_Zip(const char16_t* path, IProgressSrc* progress, const char16_t* folder);
    // OnNewPerson to the person listeners and OnCreatePerson to the structure listeners; S_OK.
    HRESULT announce_NewPerson(IUnknown* person);
    // Fires the member-added or member-removed notification and the change notification for a person.
    HRESULT notify_Member(bool added, CPerson* person);
    void advise_EventTypes();

    // What an open of the path takes from a read ahead: S_OK when that read succeeded, S_FALSE when the
    // open reads the file itself. Either way the read ahead is over.
    HRESULT take_ReadAhead(const std::u16string& path);

    // The read on a thread of its own (IReadAhead); the path is a full one, empty when none was started.
    struct ReadAhead {
        std::thread thread;
        std::future<void> ended;  // ready once the thread's read has ended
        std::u16string path;
        HRESULT result = S_FALSE;
    };
    ReadAhead ahead_;
    std::unique_ptr<CFamilyTreeData> data_;
    std::vector<ComPtr<IUnknown>> retiredCatalogs_;
    std::vector<ComPtr<IUnknown>> retiredConnections_;
    std::u16string encoding_;
    std::vector<std::u16string> readReport_;
    // Set once a person of the tree was marked as a placeholder; never cleared.
    bool mayHoldPlaceholders_ = false;
    std::uint64_t changes_ = 0;
    // made at the first search
    std::unique_ptr<CTreeAttachment> searchIndexes_;
    CInConnections connections_;
    // The tree listens to the shared event-type lists through its IChangeEvents face.
    COutConnections eventTypeLinks_;

    // Relay faces (they fire to the listeners of their listener interface) and sink faces.
    CFeatureRelay<IFeatureNotify> featureNotify_{this};
    CFamilyRelay<IFamilyNotify> familyNotify_{this};
    CPersonNotifyFace personNotify_{this};
    CPersonListRelay<IPersonListNotify> personListNotify_{this};
    CSourceRelay<ISourceNotify> sourceNotify_{this};
    CChangeRelay<IEventTypeList> eventTypeNotify_{this};
    CStructureNotifyFace structureNotify_{this};
    CChildStateRelay<IStateEvents> stateNotify_{this};
    CHelpRelay<IHelpNotify> helpNotify_{this};
    CMenuRelay<IMenuEvents> menuNotify_{this};
    CMessageNotifyFace messageNotify_{this};
    CMessageEventsFace messageEvents_{get_RelayIdentity(), &messageNotify_};
    CBusyNotifyFace busyNotify_{this};
    CBusyRelay<IBusyEvents> busyEvents_{this};
    CProgressRelay<IProgressSrc> progressNotify_{this};
    CProgressRelay<IProgressEvents> progressEvents_{this};
    CImageRelay<IImageNotify> imageNotify_{this};
    CImageRelay<IImageEvents> imageEvents_{this};
    CChildStateRelay<IChildState> childState_{this};
    CFeatureEventsFace featureEvents_{this};
    CPersonListRelay<IPersonListEvents> personListEvents_{this};
    CSourceRelay<ISourceEvents> sourceEvents_{this};
    CMenuRelay<IMenuSink> menuSink_{this};
    CChangeRelay<IChangeEvents> changeEvents_{this};
    CHelpRelay<IHelpTarget> helpTarget_{this};
    CChangeSink changeSink_{&changeEvents_};
    CCatalogFace catalogFace_{this};
};

// Hands out a new tree's IFamilyTree with one reference.
HRESULT create_FamilyTree(IFamilyTree** out);

}  // namespace core
