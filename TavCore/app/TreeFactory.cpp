// The object factory and the components of the tree: objects by class or interface id, components by number,
// person lists and person sets. The tree only dispatches; each object is made by the component that owns it,
// and an id no creator knows falls to the edit-command factory.
#include <array>

#include "TavCore/analysis/checks/CDataChecker.h"
#include "TavCore/analysis/checks/CValidationResults.h"
#include "TavCore/analysis/statistics/CStatistics.h"
#include "TavCore/analysis/tables/CTableManager.h"
#include "TavCore/app/CHelpTarget.h"
#include "TavCore/app/CVersionInfo.h"
#include "TavCore/app/mail/CMailSender.h"
#include "TavCore/app/services/CStreamCopier.h"
#include "TavCore/app/services/CUpdateInfo.h"
#include "TavCore/canvas/CCanvasDevice.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/relationshipgraph/CGraphTree2.h"
#include "TavCore/editing/CEditCommandKind.h"
#include "TavCore/editing/undo/CUndoManager.h"
#include "TavCore/export/CBook.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/formats/gedcom/CGedcomEmitterMap.h"
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/ghostscript/IGhostscript.h"
#include "TavCore/people/lists/CListMerged.h"
#include "TavCore/people/lists/CParentsSelection.h"
#include "TavCore/people/walks/PersonSetWalks.h"
#include "TavCore/record/attachments/CAttachmentWalk.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/images/CImageManager.h"
#include "TavCore/record/notes/CNote.h"
#include "TavCore/search/CSoundEx.h"
#include "TavCore/search/CSourceSearch.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/creators/CPersonCreatorImpl.h"
#include "TavCore/tree/creators/CSourceCreator.h"
#include "appcontext/CAppContext.h"

namespace core {

namespace {

using Creator = HRESULT (*)(CFamilyTree& tree, REFIID id, IUnknown** out);

// For ids the tree itself implements. The caller gets another reference to this same tree, not a
// new object.
HRESULT tree_Face(CFamilyTree& tree, REFIID id, IUnknown** out) {
    return tree.QueryInterface(id, reinterpret_cast<void**>(out));
}
// The Ghostscript object, its progress over the tree attached before the caller sees it.
HRESULT ghostscript(CFamilyTree& tree, REFIID id, IUnknown** out) {
    com::ComPtr<IGhostscript> gs;
    // Created under its own interface first, because the progress must be set through IGhostscript
    // before the object is queried for the id the caller asked for.
    HRESULT hr = TavGraph::create_Ghostscript(IID_PPV_ARGS(&gs));
    if (FAILED(hr)) {
        if (out) *out = nullptr;
        return hr;
    }
    com::ComPtr<IProgressSrc> progress;
    // Progress is optional: if the tree offers no such face, the object is still handed out, only
    // without progress.
    if (SUCCEEDED(tree.QueryInterface(IID_PPV_ARGS(&progress)))) gs->set_Progress(progress.Get());
    return gs->QueryInterface(id, reinterpret_cast<void**>(out));
}
// The id is ignored, so the caller gets the one interface that create_GraphTree delivers. Other
// creators here that leave the id unnamed behave the same way.
HRESULT graph_Tree(CFamilyTree& tree, REFIID, IUnknown** out) {
    return tree.create_GraphTree(out);
}
// The chart is held locally while it is queried for id. If that interface is not supported, the
// local reference is the last one and the chart is released on return.
HRESULT graph_Tree2(CFamilyTree& tree, REFIID id, IUnknown** out) {
    com::ComPtr<IGraphTree2> chart;
    const HRESULT hr = TavGraph::CGraphTree2::create(static_cast<IFamilyTree*>(&tree), &chart);
    if (FAILED(hr)) {
        if (out) *out = nullptr;
        return hr;
    }
    return chart->QueryInterface(id, reinterpret_cast<void**>(out));
}
// Two ids of the table lead here, and the id passed on tells which interface is wanted. The number
// 5 is also the list type under which new_PersonList makes a merged list.
HRESULT merged_List(CFamilyTree& tree, REFIID id, IUnknown** out) {
    return create_MergedListObject(5, &tree, id, reinterpret_cast<void**>(out));
}
// Comes from the module and not from the tree, so the tree argument plays no part.
HRESULT plugin_Manager(CFamilyTree&, REFIID, IUnknown** out) {
    return CCoreModule::get().get_PluginManager(out);
}
// Creates a manager, while component 5 in get_Component goes through share_UndoManager. Code that
// must see the tree's common steps has to ask for the component. The cast writes an IUndoManager
// pointer into the caller's slot, which works because each COM interface begins with the methods
// of IUnknown.
HRESULT undo_Manager(CFamilyTree& tree, REFIID, IUnknown** out) {
    return create_UndoManager(&tree, reinterpret_cast<IUndoManager**>(out));
}
HRESULT validation_Results(CFamilyTree&, REFIID id, IUnknown** out) {
    return create_ValidationResults(id, reinterpret_cast<void**>(out));
}

HRESULT table_Manager(CFamilyTree& tree, REFIID, IUnknown** out) {
    return create_TableManager(static_cast<IFamilyTree*>(&tree), out);
}
HRESULT person_Creator(CFamilyTree& tree, REFIID, IUnknown** out) {
    return new_PersonCreator(&tree, reinterpret_cast<IPersonCreator**>(out));
}
HRESULT source_Creator(CFamilyTree& tree, REFIID, IUnknown** out) {
    return new_SourceCreator(&tree, reinterpret_cast<ISourceCreator**>(out));
}
HRESULT parents_Selection(CFamilyTree& tree, REFIID, IUnknown** out) {
    return create_ParentsSelection(&tree, reinterpret_cast<IParentsSelection**>(out));
}

HRESULT attachment_Set(CFamilyTree& tree, REFIID, IUnknown** out) {
    return create_AttachmentCollection(reinterpret_cast<IAttachments**>(out),
                                       static_cast<IFamilyTree*>(&tree));
}
// The help object reports through the tree's progress relay.
HRESULT help_Target(CFamilyTree& tree, REFIID, IUnknown** out) {
    return create_HelpTarget(reinterpret_cast<IHelpTarget**>(out), static_cast<IFamilyTree*>(&tree), nullptr);
}
HRESULT sound_Ex(CFamilyTree&, REFIID, IUnknown** out) {
    return create_SoundEx(reinterpret_cast<ISoundEx**>(out));
}
HRESULT version_Info(CFamilyTree&, REFIID, IUnknown** out) {
    return create_VersionInfo(reinterpret_cast<IVersionInfo**>(out));
}
HRESULT update_Info(CFamilyTree& tree, REFIID, IUnknown** out) {
    return create_UpdateInfo(reinterpret_cast<IUpdateInfo**>(out), static_cast<IFamilyTree*>(&tree));
}
HRESULT emitter_Map(CFamilyTree&, REFIID id, IUnknown** out) {
    return create_GedcomEmitterMap(id, reinterpret_cast<void**>(out));
}
HRESULT new_Note(CFamilyTree& tree, REFIID, IUnknown** out) {
    return create_Note(static_cast<IFamilyTree*>(&tree), reinterpret_cast<INote**>(out));
}
HRESULT image_Manager(CFamilyTree& tree, REFIID, IUnknown** out) {
    return create_ImageManager(static_cast<IFamilyTree*>(&tree), out);
}
HRESULT attachment_Walk(CFamilyTree& tree, REFIID, IUnknown** out) {
    return create_AttachmentWalk(out, static_cast<IFamilyTree*>(&tree));
}
HRESULT stream_Copier(CFamilyTree&, REFIID, IUnknown** out) {
    return create_StreamCopier(reinterpret_cast<IStreamCopier**>(out));
}
// The module context is shared by every tree of the process.
HRESULT app_Context(CFamilyTree&, REFIID id, IUnknown** out) {
    CAppContext* context = CCoreModule::get().get_AppContext();
    // Without a context the answer is E_FAIL and out is not written. Both callers, create_Object
    // through the table and get_Component directly, have set it to null beforehand.
    return context ? context->QueryInterface(id, reinterpret_cast<void**>(out)) : E_FAIL;
}
HRESULT statistics_Factory(CFamilyTree&, REFIID, IUnknown** out) {
    return create_StatisticsFactory(out);
}

// Pairs an id with the function that serves it. The creator is a plain function pointer, so a
// lambda in the table cannot capture anything and must get the tree as its argument. Positions
// matter as well: get_Component picks entries 0, 1, 2, 4 and 33 by index, so a new entry put in
// front of them, or a changed order, would make it return other components.
struct FactoryEntry {
    IID id;
    Creator create;
};

// The factory's table in the order its ids are compared.
const std::array<FactoryEntry, 34> kFactory = {{
    {com::make_guid("8B20AB2E-2F0B-4764-BE33-D5F64F48E6F6"),
     [](CFamilyTree& t, REFIID, IUnknown** o) { return new_Search(&t, reinterpret_cast<ISearch**>(o)); }},
    {com::make_guid("973E27EC-4899-484C-9977-0E7F7531F9C4"),
     [](CFamilyTree& t, REFIID, IUnknown** o) {
         return new_SourceSearch(&t, reinterpret_cast<ISourceSearch**>(o));
     }},
    {com::make_guid("CFEB1B84-5269-4C43-BD73-04A70EBC2297"), &person_Creator},
    {com::make_guid("CEE4C4BC-68D3-4B8E-8D86-1BB959EE08D0"), &source_Creator},
    {com::make_guid("BF41D236-8122-48DB-B0F2-EE7BAF473825"), &create_DataChecker},
    {com::make_guid("91AE9416-F2BD-4CF5-8053-82A5319FAF75"), &undo_Manager},
    {com::make_guid("86DC10ED-3D63-4630-97DC-B1AB5D354EC4"), &graph_Tree},
    {com::make_guid("F417F2B9-E34E-4870-92CE-419A2CFD8428"),
     [](CFamilyTree& t, REFIID id, IUnknown** o) {
         return create_Book(static_cast<IPersonManager*>(&t), id, reinterpret_cast<void**>(o));
     }},
    {com::make_guid("213D11A2-0D40-4AD6-8163-A5EF67385CC2"), &attachment_Walk},
    {com::make_guid("C6D39A23-65CD-4BDD-ACB3-E03372EB99D1"), &help_Target},
    {com::make_guid("0F6ECCB2-AE14-413B-AE80-4C531EF92520"), &statistics_Factory},
    {com::make_guid("F7DB6815-66B4-4CFC-A198-2678C77E0E5E"), &table_Manager},
    {com::make_guid("F7F63C57-C8D7-4F77-A6EE-78BE9918D888"), &parents_Selection},
    {com::make_guid("81F2E955-1CE4-441F-9E41-0D4F643EB632"), &merged_List},
    {com::make_guid("9707BAD2-C8B9-4907-A086-E48783532B8F"), &merged_List},
    {com::make_guid("01B23686-FC3E-4087-AF0A-91BA777521FF"), &attachment_Set},
    {com::make_guid("AD603037-4144-4F58-8FE9-EFDC94D64658"), &image_Manager},
    {com::make_guid("0E734901-4521-44DE-AB35-AF20E9325592"), &tree_Face},
    {com::make_guid("2DAB02E6-AF47-4330-AFE4-1CF9DB2EB434"), &tree_Face},
    {com::make_guid("EAF1C503-69B1-4680-A5B1-7C6CC2D1173C"), &plugin_Manager},
    {com::make_guid("B3AC65F5-C292-4324-A056-1704CA660D54"), &validation_Results},
    {com::make_guid("D87397B9-8A31-412C-9019-5EBE80CA562F"), &sound_Ex},
    {com::make_guid("8BE1A4E3-6290-4768-9274-45EDE778B46B"),
     [](CFamilyTree&, REFIID, IUnknown** o) { return create_MailSender(o); }},
    {com::make_guid("58C5BC8A-F4F4-4B71-B61F-43C24D92E8EA"), &version_Info},
    {com::make_guid("300B3AA8-433E-4369-B170-0489D25485F5"), &stream_Copier},
    {com::make_guid("FBC280E6-D014-41CA-B13F-330B8042B4D7"), &update_Info},
    {com::make_guid("833BB366-4AD3-422A-A950-BFEA10AD8B8A"),
     [](CFamilyTree&, REFIID, IUnknown** o) {
         return create_IndexManager(reinterpret_cast<IIndexManager**>(o));
     }},
    {com::make_guid("5435F7A8-56E7-4C0D-BB5F-801D28562C41"), &ghostscript},
    {com::make_guid("F51E4581-77D0-473C-88CB-40222A989626"), &emitter_Map},
    {com::make_guid("533B3BD5-DCA3-4513-BC14-A8B642C82F45"), &new_Note},
    {com::make_guid("9A7A2F68-A12A-4250-806A-758FFE95A86B"), &app_Context},
    {IID_IDeviceFactory,
     [](CFamilyTree&, REFIID id, IUnknown** o) {
         return TavGraph::create_DeviceFactory(id, reinterpret_cast<void**>(o));
     }},
    {com::make_guid("2556C1DE-0E84-4D94-A3D2-6025314948B9"),
     [](CFamilyTree& t, REFIID id, IUnknown** o) {
         return create_XmlTools(static_cast<IFamilyTree*>(&t), id, reinterpret_cast<void**>(o));
     }},
    {com::make_guid("5F32353F-7D46-4D5E-AD0B-BC9565FEDB34"), &graph_Tree2},  // second chart tree
}};

}  // namespace

// Searches the table from the front, and the first entry with the id wins. The creator's result is
// returned as it is, so failures of table objects are not logged here.
HRESULT CFamilyTree::create_Object(REFIID id, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    for (const FactoryEntry& entry : kFactory)
        if (entry.id == id) return entry.create(*this, id, out);
    // Every other class id names an edit command or nothing.
    HRESULT hr = create_EditCommand(id, reinterpret_cast<void**>(out), static_cast<IFamilyTree*>(this));
    // Only the fallback logs, so an id that nobody knows leaves a trace in the log as well as a
    // failed result.
    if (FAILED(hr)) log_Failure(kLogSource, hr);
    return hr;
}

// Maps small numbers to objects, mostly through the factory table. After the range test only 10
// can reach the default branch: 10 gives the module context, while 11 and -1 are refused with
// E_INVALIDARG.
HRESULT CFamilyTree::get_Component(LONG kind, IUnknown** out) {
    if (!out || kind < 0 || kind > 10) return E_INVALIDARG;
    *out = nullptr;
    switch (kind) {
        case 0:
            // Entry 2 of the table is person_Creator. Going through its id keeps component and
            // class id on the same creator.
            return create_Object(kFactory[2].id, out);
        case 1:
            // Entry 0, the search made by new_Search.
            return create_Object(kFactory[0].id, out);
        case 2:
            // Entry 4, served by create_DataChecker.
            return create_Object(kFactory[4].id, out);
        case 3:
            // The same chart that the graph_Tree entry makes, reached without a search of the
            // table.
            return create_GraphTree(out);
        case 4:
            // Entry 33, the last of the 34, served by graph_Tree2.
            return create_Object(kFactory[33].id, out);
        case 5:
            // One manager per tree, so every holder sees the same steps.
            return share_UndoManager(static_cast<IFamilyTree*>(this), reinterpret_cast<IUndoManager**>(out));
        case 6:
            // Entry 1, the search made by new_SourceSearch.
            return create_Object(kFactory[1].id, out);
        case 7:
            // The number lies within the range but has no component, so the answer differs from
            // the E_INVALIDARG for a number outside it.
            return E_NOTIMPL;
        case 8:
            // Components 8 and 9 return the same interface, once from the person types and once
            // from the family types; only the number tells them apart. Either fails with out null
            // while its type list is missing.
            return data_->personTypes_ ? data_->personTypes_->QueryInterface(com::iid_of<IEventTypeMap>,
                                                                             reinterpret_cast<void**>(out))
                                       : E_FAIL;
        case 9:
            return data_->familyTypes_ ? data_->familyTypes_->QueryInterface(com::iid_of<IEventTypeMap>,
                                                                             reinterpret_cast<void**>(out))
                                       : E_FAIL;
        default:
            // Calls the creator directly, because the caller wants the plain IUnknown and that id
            // would not find the context in the table.
            return app_Context(*this, IID_IUnknown, out);
    }
}

// Makes a list by type: 0 to 3 start from a relative, 4 holds a fixed set of ids, and 5 is a
// merged list. Type 1 without a relative gives the roots instead. The relative and flags have no
// effect on types 4 and 5.
HRESULT CFamilyTree::new_PersonList(LONG type, IPerson* relative, LONG flags, IPersonManager** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    LONG id = 0;
    // The result is not looked at. The id starts at 0, so a missing relative, or one that reports
    // no positive id, counts as no relative.
    if (relative) relative->get_Id(&id);
    const bool hasRelative = id > 0;
    CFamilyRoot* list = nullptr;
    switch (type) {
        case 0:
        case 2:
        case 3:
            // These three types have nothing to start from without a relative. The test comes
            // before any list is created, so nothing has to be released here.
            if (!hasRelative) return E_FAIL;
            [[fallthrough]];
        case 1:
            // Types 0, 2 and 3 fall through to this test as well, hence the check of the type. For
            // example, type 1 with id 0 gives CListRoots, while type 1 with id 17 gives CListFlag.
            if (type == 1 && !hasRelative) {
                list = new CListRoots(this);
            } else {
                auto* relatives = new CListFlag(this);
                // The flags shrink to yes or no: type 2, id 17 and flags 4 become set_Start(2, 17,
                // true), the same as with flags 1.
                relatives->set_Start(type, id, flags != 0);
                list = relatives;
            }
            break;
        case 4: {
            // Takes the ids of the persons listed at this moment. A person added to the tree later
            // is not in the set handed over here.
            auto* fixed = new CListFixed(this);
            std::vector<LONG> ids;
            // Only saves reallocations. The ids come from listed_Persons(), and the vector still
            // grows correctly if that yields more than count() says.
            ids.reserve(static_cast<size_t>(persons().count()));
            for (CPerson* person : listed_Persons())
                ids.push_back(person->id());
            fixed->set_Ids(std::move(ids));
            list = fixed;
            break;
        }
        case 5:
            list = create_MergedList(5, this);
            break;
        default:
            // Any type outside 0 to 5 ends here with out already null and no list created.
            return E_FAIL;
    }
    // Each branch that gets this far has set list. Detach in the next step passes the held
    // reference to the caller instead of dropping it at the end of the method.
    ComPtr<IPersonManager> held(static_cast<IPersonManager*>(list));
    *out = held.Detach();
    return S_OK;
}

// A null start means the whole tree, passed as its person manager. The meaning of mode is left
// entirely to new_PersonSet, whose result is returned unchanged.
HRESULT CFamilyTree::get_PersonSet(LONG mode, IUnknown* start, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Lives on the stack and wraps the tree's progress for this one walk. Its address is valid
    // only until the method returns, so the resulting set must not keep it.
    CProgress walkProgress(progress());
    return new_PersonSet(mode, start ? start : static_cast<IPersonManager*>(this), &walkProgress, out);
}

// Reached from the factory table, from component 3 and by direct callers, so it tests out itself.
// It does not clear out first, as create_Object and get_Component do before they call it; a direct
// caller should go by the result.
HRESULT CFamilyTree::create_GraphTree(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    return TavGraph::CGraphTree::create(this, reinterpret_cast<IGraphTree**>(out));
}

}  // namespace core
