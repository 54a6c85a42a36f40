// The object an HTML export works against: the persons and families a tree exports, model objects as
// information trees filtered by the export selection, and the output files, which it can pack into one
// archive.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/export/VerdictCache.h"
#include "model/IAttachments.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IExportBook.h"
#include "model/IFilterHolder.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IPersonManager.h"
#include "model/ITreeClass.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

struct IEvent;
struct IExportSelection;

namespace core {
class CPerson;
}

// The second face is the tree's class interface, answered for its base folder (get_BaseFolder).
class CBook : public com::ComObject<IPersonManager, ITreeClass, IAttachments, IConfigurable, ICloneable,
                                    IExportBook, IFilterHolder> {
public:
    // A book over the persons (none: nothing to collect) sharing the index manager (none: not built).
    CBook(IPersonManager* sourcePersons, IUnknown* indexManager);
    ~CBook() override;

    // ---- IPersonManager, IExportBook: the collected persons
    HRESULT get_Persons(IObjectCollection** out) override;

    // ---- the book's own operations
    virtual HRESULT make_FilteredInfo(IObjectInfo** filtered, IObjectInfo* info, IUnknown* owner);
    // Calls visit for each node of the tree make_FilteredInfo would make, in its order, with the node's depth
    // (0 for info), without making the tree; the objects are judged in the same order. The rows of objects
    // that hand them to a sink (IInfoRowSource) are not made: their node is null. S_FALSE when info is not
    // kept; a failing visit stops the walk and is answered.
    using FilteredVisit = std::function<HRESULT(IObjectInfo* node, int depth)>;
    HRESULT visit_Filtered(IObjectInfo* info, IUnknown* owner, const FilteredVisit& visit);
    // As visit_Filtered, with the node's caption as its get_Caption gives it, valid during the call: the walk
    // asks for it anyway, and an event's text is formatted again on every call.
    using CaptionVisit =
        std::function<HRESULT(IObjectInfo* node, int depth, const char16_t* kind, const char16_t* text)>;
    HRESULT visit_FilteredCaptions(IObjectInfo* info, IUnknown* owner, const CaptionVisit& visit);
    virtual HRESULT get_Families(IUnknown** families);
    virtual HRESULT set_NeedsCollect(BOOL needsCollect);
    virtual HRESULT get_NeedsCollect(BYTE* needsCollect);
    virtual HRESULT get_RelativePath(const char16_t** relative, const char16_t* path);
    virtual HRESULT get_FullPath(const char16_t** path, const char16_t* name);
    virtual HRESULT add_File(const char16_t* name);
    virtual HRESULT write_BookPackage(const char16_t* zipPath);
    virtual HRESULT collect_BookPersons(std::vector<com::ComPtr<IUnknown>>* persons);
    // Each family once, in the order the collected persons reach them.
    virtual HRESULT collect_BookFamilies(std::vector<com::ComPtr<IUnknown>>* families);
    virtual HRESULT collect();
    virtual HRESULT reset();
    virtual HRESULT sort_Files();
    virtual HRESULT has_Content(IObjectInfo* info, IUnknown* owner);
    // The collected persons that are the tree's own person objects, in their order: made once after each
    // collect, since every index of an export reads them.
    const std::vector<core::CPerson*>& person_Objects();

    // ---- ITreeClass: only the base folder
    HRESULT get_Folder(const char16_t** folder) override;
    HRESULT get_PersonCollection(IPersonLinkCollection** out) override;
    HRESULT Export(const char16_t* path, IPersonManager* persons, LONG_PTR option, HWND owner) override;
    HRESULT reserved(LONG_PTR first, LONG_PTR second, LONG_PTR third) override;
    HRESULT create_Exporter(const char16_t* path, IUnknown** out) override;
    HRESULT notify_PersonSet() override;
    HRESULT create_GraphTree(IUnknown** out) override;

    // ---- IAttachments: the output files
    HRESULT get_Attachments(IUnknown** out) override;

    // ---- IConfigurable
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // ---- ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // ---- IExportBook, IFilterHolder
    HRESULT create_IndexList(IUnknown** indexList) override;
    HRESULT filter_Object(IObjectInfo** filtered, IObjectInfo* info) override;
    HRESULT check_Object(IObjectInfo* info, IUnknown* owner) override;
    HRESULT get_Filter(IExportSelection** filter) override;
    HRESULT put_Filter(IUnknown* filter) override;

    com::ComPtr<IPersonManager> sourcePersons_;
    com::ComPtr<IExportSelection> filter_;
    std::vector<com::ComPtr<IUnknown>> persons_;
    std::vector<com::ComPtr<IUnknown>> families_;
    BYTE needsCollect_ = 1;
    std::u16string baseFolder_;
    std::vector<std::u16string> files_;
    BYTE filesUnsorted_ = 0;
    com::ComPtr<IUnknown> indexManager_;
    CProgress progress_;
    // Cached verdicts of check_Object for the 1024 events judged last, by object identity.
    core::CVerdictCache verdicts_{1024};
    LONG hits_ = 0;
    LONG evaluations_ = 0;

private:
    std::vector<core::CPerson*> personObjects_;
    bool personObjectsMade_ = false;

    // The judged object's verdict, remembered among the most recent ones.
    HRESULT remember(IUnknown* identity, HRESULT verdict);
    // The object's event, if it is one; the filter's verdict on an event in its owner's scope.
    static com::ComPtr<IEvent> event_Of(IObjectInfo* info);
    HRESULT judge_Event(IEvent* event, IUnknown* owner);

    struct FilteredWalk {
        const CaptionVisit* visit;  // null: nothing is kept
        // Nodes without a text, kept only once a child is.
        std::vector<std::pair<IObjectInfo*, int>> pending;
        // A row's caption kept while the pending nodes are visited, which may reuse the room of its texts.
        std::u16string rowKind, rowText;
    };
    // The children of one node as the walk takes them.
    class ChildWalk;
    HRESULT walk_Filtered(IObjectInfo* info, IUnknown* owner, int depth, FilteredWalk& walk);
    // Visits the node with its caption asked for now.
    static HRESULT visit_Caption(FilteredWalk& walk, IObjectInfo* node, int depth);
    // Visits the pending nodes, now kept, and forgets them.
    static HRESULT visit_Pending(FilteredWalk& walk);
};

// One node of a filtered information tree: the object and the children that may be exported.
class CFilteredInfo : public com::ComObject<IObjectInfo, IIconSource, IStringable> {
public:
    CFilteredInfo(IObjectInfo* info, std::vector<com::ComPtr<IObjectInfo>> children);
    ~CFilteredInfo() override;

    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;
    HRESULT get_String(const char16_t** text) override;

    com::ComPtr<IObjectInfo> info_;
    std::vector<com::ComPtr<IObjectInfo>> children_;
};

// A new book over the persons of a tree, with a new export filter, asked for the iid.
HRESULT create_Book(IPersonManager* sourcePersons, REFIID iid, void** out);
