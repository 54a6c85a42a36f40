// The descriptive and service faces of the tree: class name and id, icon, text form, properties, settings,
// validation, the text encoding, the event-type map, the URI faces, sources and the faces other components
// serve.
#include <optional>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCore/analysis/checks/TreeValidation.h"
#include "TavCore/canvas/CanvasFactory.h"
#include "TavCore/charts/output/ChartCanvases.h"
#include "TavCore/editing/undo/CPersonEditUnit.h"
#include "TavCore/export/ExportTypeList.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/export/ReportModes.h"
#include "TavCore/export/TextExport.h"
#include "TavCore/formats/FilterText.h"
#include "TavCore/formats/gedcom/CExportFilter.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/people/orders/CPersonOrder.h"
#include "TavCore/people/orders/CSortOrder.h"
#include "TavCore/record/attachments/Gathering.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/ExportKind.h"
#include "TavCore/tree/persons/CPerson.h"
#include "general/IGeneral.h"
#include "model/IEventTypeCollection.h"
#include "model/IHtmlReport.h"
#include "model/IMergedList.h"
#include "model/IObjectSequence.h"
#include "platform/gdi/icon.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

namespace core {

namespace {
// Shared by get_Icon and get_IconId, so the loaded handle and the reported number stand for the
// same resource of this module.
constexpr UINT kTreeIcon = 129;
}  // namespace

const char16_t* CFamilyTree::get_ClassName() {
    return load_String(kTextClassName);
}

// LoadIconW returns a shared icon that belongs to the system, so the caller must not destroy the
// handle. A resource that cannot be loaded gives E_FAIL with a null handle.
HRESULT CFamilyTree::get_Icon(HICON* icon) {
    if (!icon) return E_INVALIDARG;
    *icon = static_cast<HICON>(LoadIconW(win::this_Module(), MAKEINTRESOURCEW(kTreeIcon)));
    return *icon ? S_OK : E_FAIL;
}

HRESULT CFamilyTree::get_IconId(LONG* id) {
    if (!id) return E_INVALIDARG;
    *id = kTreeIcon;
    return S_OK;
}

// The caller gets a pointer into title_ itself, not a copy. It holds only until the title changes
// or the tree goes away, so a caller that keeps the text must copy it.
HRESULT CFamilyTree::get_String(const char16_t** text) {
    if (!text) return E_INVALIDARG;
    *text = data_->title_.c_str();
    return S_OK;
}

// Either output may be null and is then skipped. With a null text the answer is S_OK, so a caller
// can ask for the kind alone.
HRESULT CFamilyTree::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kTextClassName);
    return text ? get_String(text) : S_OK;
}

// The rows keep the order in which they are added: title, then full path, then one object row for
// each person in the order of persons_.
HRESULT CFamilyTree::get_Properties(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    InfoRows rows;
    add_InfoItem(rows, load_String(kTextTitle), data_->title_.c_str());
    add_InfoItem(rows, load_String(kTextFullPath), current_Path().c_str());
    for (CPerson* person : data_->persons_)
        add_ObjectInfo(rows, person->person_Face());
    return make_InfoCollection(com::iid_of<IObjectSequence>, rows, reinterpret_cast<void**>(out));
}

// Any success code from the dialog counts as accepted, S_FALSE included. A failure code is treated
// like Cancel.
bool CFamilyTree::Configure(HWND owner, IUnknown* other, LONG_PTR context) {
    // A person of this tree opens in the person editor: all the editor changes is one undo step, and
    // every list that shows the person hears of it; Cancel changes nothing.
    ComPtr<IPerson> face;
    // A null object, or one without an IPerson face, leaves person null. The dialog still opens
    // for it, but with no edit session around it.
    CPerson* person = other && SUCCEEDED(other->QueryInterface(IID_PPV_ARGS(&face))) && face
                          ? CPerson::from_Face(face.Get())
                          : nullptr;
    // The session is bound to this tree, so a person of another tree must not start one here. Such
    // a person is still passed to the dialog through other.
    if (person && person->tree() != this) person = nullptr;
    std::optional<CPersonEditSession> session;
    if (person) session.emplace(static_cast<IFamilyTree*>(this), *person);
    // The session has to exist before this call, because the editor changes the person while the
    // call runs. Afterwards exactly one of commit and cancel is called on it.
    const bool accepted = SUCCEEDED(CCoreModule::get().configure_Object(
        com::iid_of<IFamilyTree>, static_cast<IFamilyTree*>(this), other, context, owner));
    if (session && accepted) session->commit();
    if (session && !accepted) session->cancel();
    return accepted;
}

HRESULT CFamilyTree::Validate(IUnknown* object, LONG* flags) {
    return validate_Tree(*this, object, flags);
}

// Lends the tree's own buffer, which the next put_Encoding may replace.
HRESULT CFamilyTree::get_Encoding(const char16_t** name) {
    if (!name) return E_INVALIDARG;
    *name = encoding_.c_str();
    return S_OK;
}

// A null name clears the encoding. The name is stored without a check against enum_Encodings, and
// create_Exporter later presets the export filter of a zip or GEDCOM export with it.
HRESULT CFamilyTree::put_Encoding(const char16_t* name) {
    encoding_ = name ? name : u"";
    return S_OK;
}

HRESULT CFamilyTree::enum_Encodings(IStringList** out) {
    if (!out) return E_INVALIDARG;
    // The encodings of the stream library's registry, the converter's names and aliases.
    return EnumCodePages(out);
}

// Without personTypes_ the collection is built over an empty vector, so missing types are not an
// error here, while find and get_EventType answer E_FAIL in the same state.
HRESULT CFamilyTree::enumerate(IEventTypeCollection** out) {
    if (!out) return E_INVALIDARG;
    std::vector<ComPtr<IUnknown>> items;
    // The built-in person event types come first; they come with the standard event types.
    if (data_->personTypes_)
        for (const auto& type : data_->personTypes_->types())
            items.emplace_back(static_cast<IEventType*>(type.Get()));
    // The collection is read after this method has returned, so the items move from the local
    // vector into a heap object. The accessor in the next call gets only a bare pointer to that
    // holder, which therefore has to live as long as the collection.
    auto holder = com::make_object<CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    return make_Collection(out, holder.Get(), HeldItems<IEventType>{holder.Get()});
}

// When there are no person types, out is left untouched, so a caller must go by the result and not
// by the pointer. The same holds for get_EventType.
HRESULT CFamilyTree::find(const char16_t* tag, IEventType** out) {
    return data_->personTypes_ ? data_->personTypes_->find(tag, out) : E_FAIL;
}

HRESULT CFamilyTree::get_EventType(const char16_t* tag, IEventType** out) {
    return data_->personTypes_ ? data_->personTypes_->get_EventType(tag, out) : E_FAIL;
}

// Before the tree has a file name its URI manager holds neither a resolver nor an encoder.
HRESULT CFamilyTree::resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) {
    IUriResolver* resolver = data_->uri_.resolver();
    // This failure clears out if there is one, so the caller never reads a stale pointer after it.
    // A null out is tolerated on this path only; otherwise the resolver receives it as it is.
    if (!resolver) {
        if (out) *out = nullptr;
        return E_FAIL;
    }
    return resolver->resolve_Sink(out, path, base);
}

HRESULT CFamilyTree::resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) {
    IUriResolver* resolver = data_->uri_.resolver();
    if (!resolver) {
        if (out) *out = nullptr;
        return E_FAIL;
    }
    return resolver->resolve_Source(out, path, base);
}

// Without an encoder neither buffer nor length is written, so their contents mean nothing after
// E_FAIL.
HRESULT CFamilyTree::encode_Link(char16_t* buffer, int* length, const char16_t* path, const char16_t* base) {
    IUriEncoder* encoder = data_->uri_.encoder();
    return encoder ? encoder->encode_Link(buffer, length, path, base) : E_FAIL;
}

// ISourceable: the tree's source register.
HRESULT CFamilyTree::add_Source(ISource* source) {
    // This method and the four after it pass straight through to sources_ and return its answers
    // unchanged. They rely on the register being there for as long as the tree is used.
    return data_->sources_->add_Source(source);
}
HRESULT CFamilyTree::remove_Source(LONG number) {
    return data_->sources_->remove_Source(number);
}
HRESULT CFamilyTree::get_Source(LONG number, ISource** out) {
    return data_->sources_->get_Source(number, out);
}
HRESULT CFamilyTree::get_Sources(IUnknown** out) {
    return data_->sources_->get_Sources(out);
}
HRESULT CFamilyTree::is_Empty() {
    return data_->sources_->is_Empty();
}

// The report is made under its own interface type and then handed over as IUnknown together with
// its reference. If create_ReportByMode makes nothing, out stays null and its result code tells
// why.
HRESULT CFamilyTree::create_Report(LONG mode, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IHtmlReport> report;
    const HRESULT hr = create_ReportByMode(mode, &report);
    *out = report.Detach();
    return hr;
}

namespace {

// Runs make with a typed pointer and passes the result on as IUnknown. The typed local lets the
// compiler convert the pointer, where a cast of the caller's IUnknown** would only reinterpret it.
// Detach gives the reference to the caller, and if make fills nothing, out becomes null.
template <class Order, class Make>
HRESULT hand_Out(IUnknown** out, Make make) {
    if (!out) return E_POINTER;
    ComPtr<Order> order;
    HRESULT hr = make(&order);
    *out = order.Detach();
    return hr;
}

}  // namespace

// What comes back is an IPersonOrder chosen by kind, so the caller has to query the IUnknown for
// that interface.
HRESULT CFamilyTree::get_Event(LONG kind, IUnknown** out) {
    return hand_Out<IPersonOrder>(out, [kind](IPersonOrder** order) { return new_PersonOrder(kind, order); });
}

// Any direction but zero counts as true: 1 and -1 give the same order, and only 0 gives the other
// one.
HRESULT CFamilyTree::new_Comparer(LONG key, LONG direction, IUnknown** out) {
    return hand_Out<ISortOrder>(
        out, [key, direction](ISortOrder** order) { return new_SortOrder(key, direction != 0, order); });
}

HRESULT CFamilyTree::create_DCCanvas(HDC dc, HDC attributes, ICanvas** out) {
    return TavGraph::create_DCCanvas(dc, attributes, out);
}

HRESULT CFamilyTree::create_PrinterCanvas(HDC dc, HDC attributes, ICanvas** out) {
    return TavGraph::create_PrinterCanvas(dc, attributes, out);
}

HRESULT CFamilyTree::create_WindowCanvas(HWND window, ICanvas** out) {
    return TavGraph::create_WindowCanvas(window, out);
}

HRESULT CFamilyTree::create_PsCanvas(LONG type, const char16_t* path, IUnknown* tile, ICanvas** out) {
    return TavGraph::create_PsCanvas(type, path, tile, out);
}

// Success with a null pointer is the normal answer here, so callers must test the pointer before
// using it.
HRESULT CFamilyTree::get_Filters(IUnknown** out) {
    if (out) *out = nullptr;
    return S_OK;
}

// The central export, which the other Export overload and export_Persons both reach. It settles
// the persons and the target, makes the exporter, lets the user set it up, and then runs it. Each
// step needs the one before it, and a failure ends the export before the exporter runs.
HRESULT CFamilyTree::Export(const char16_t* path, IPersonManager* persons, LONG_PTR context, HWND owner) {
    // Tested before any dialog opens, so the user is not asked for a file name or settings for an
    // export that cannot resolve or encode its links.
    if (!data_->uri_.resolver() || !data_->uri_.encoder()) {
        log_Failed(kLogSource);
        return E_FAIL;
    }
    // Null stands for the whole tree; export_Persons depends on this when its object is no person
    // manager.
    if (!persons) persons = this;
    ComPtr<IFileFilters> types;
    // The list is built even when a path is given, though only the file dialog uses it. A failure
    // here therefore stops an export to a known path as well.
    HRESULT hr = build_ExportTypeList(&types, export_TypeTable(), this, context);
    if (FAILED(hr)) return log_Failure(kLogSource, hr);
    std::u16string target = path ? path : u"";
    // Only a null path asks the user. An empty string skips the dialog and goes on to
    // create_Exporter, where the kind found for the path decides.
    if (!path) {
        const char16_t* filter = make_FilterText(types.Get(), false);
        // Kept in a named string so that the pointer passed to the dialog stays valid while the
        // dialog is open.
        const std::u16string initial = current_Path();
        const char16_t* chosen = general().get_FileName(false, filter ? filter : u"", initial.c_str(), owner);
        if (!chosen || !*chosen) {
            log_Failed(kLogSource);
            return E_INVALIDARG;
        }
        // Copied into target, so the steps below, which include another dialog, do not depend on
        // the buffer behind chosen.
        target = chosen;
    }
    ComPtr<IUnknown> made;
    hr = create_Exporter(target.c_str(), persons, &made);
    ComPtr<IExport> exporter;
    if (SUCCEEDED(hr)) hr = made.As(&exporter);
    ComPtr<IConfigurable> settings;
    // Settings are optional: an exporter without IConfigurable goes straight to the export.
    // Otherwise the order is load, dialog, save, so the dialog starts from the stored values and
    // only accepted ones are written back. Without a store the dialog still runs, but nothing is
    // kept.
    if (SUCCEEDED(hr) && SUCCEEDED(made.As(&settings))) {
        ComPtr<IProperties> store = new_UserSettings();
        if (store) settings->load_Settings(store.Get());
        // A cancelled dialog leaves the stored settings as they were.
        if (!settings->Configure(owner, static_cast<IFamilyTree*>(this), context))
            hr = E_FAIL;
        else if (store)
            settings->save_Settings(store.Get());
    }
    // A refused settings dialog also arrives here as E_FAIL, so it is logged like any other
    // failure. The result of the export run itself is returned without logging.
    if (FAILED(hr)) return log_Failure(kLogSource, hr);
    return exporter->Export(target.c_str(), context, owner);
}

HRESULT CFamilyTree::create_Exporter(const char16_t* path, IUnknown** out) {
    return create_Exporter(path, static_cast<IPersonManager*>(this), out);
}

// Makes the exporter for the path but does not start it. The persons object must offer
// IPersonManager, or the query below fails and out stays null.
HRESULT CFamilyTree::create_Exporter(const char16_t* path, IUnknown* persons, IUnknown** out) {
    if (!path || !persons || !out) return E_INVALIDARG;
    *out = nullptr;
    // Tested first, so a path of no known kind fails before any list is created.
    if (export_Kind(path) == ExportKind::none) return E_FAIL;
    // The persons of the export as an included list of a merged list.
    ComPtr<IUnknown> made;
    ComPtr<IMergedList> merged;
    ComPtr<IPersonManager> included;
    ComPtr<IPersonManager> list;
    HRESULT hr = create_Object(IID_IMergedList, &made);
    if (SUCCEEDED(hr)) hr = made->QueryInterface(IID_PPV_ARGS(&merged));
    if (SUCCEEDED(hr)) hr = persons->QueryInterface(IID_PPV_ARGS(&included));
    if (SUCCEEDED(hr)) hr = merged->add_List(0, included.Get());
    // The exporters receive the merged list through its IPersonManager face and so never deal with
    // the included list directly.
    if (SUCCEEDED(hr)) hr = merged->QueryInterface(IID_PPV_ARGS(&list));
    if (FAILED(hr)) return hr;
    // A plain pointer that carries the new exporter's reference to the caller through out. It
    // stays null on each path that makes no exporter.
    IExport* exporter = nullptr;
    switch (export_Kind(path)) {
        case ExportKind::html:
            hr = create_HtmlExporter(path, this, list.Get(), &exporter);
            break;
        case ExportKind::htmlHelp:
            hr = create_HtmlHelpExporter(path, this, list.Get(), &exporter);
            break;
        case ExportKind::zip:
        case ExportKind::gedcom: {
            // The export filter of this run: the persons, preset to the tree's encoding.
            ComPtr<IExportSelection> selection;
            ComPtr<IFileEncoding> encoding;
            // Selection and encoding are two faces of one filter object: the persons go in through
            // the first and the encoding through the second. The zip exporter is then given the
            // encoding face, the GEDCOM exporter the selection face.
            hr = create_ExportFilter(&selection);
            if (SUCCEEDED(hr)) hr = selection->put_PersonScope(list.Get());
            if (SUCCEEDED(hr)) hr = selection.As(&encoding);
            if (SUCCEEDED(hr)) hr = encoding->put_Encoding(encoding_.c_str());
            // This leaves the switch, not the method: exporter is still null, so the caller gets
            // null and the failed result.
            if (FAILED(hr)) break;
            if (export_Kind(path) == ExportKind::zip)
                hr = create_ZipExporter(this, encoding.Get(), &exporter);
            else
                hr = create_GedcomExporter(general().get_NamePart(path), selection.Get(),
                                           static_cast<IFamilyTree*>(this), &exporter);
            break;
        }
        case ExportKind::rtf:
            hr = create_RtfExporter(list.Get(), this, &exporter);
            break;
        case ExportKind::text:
            hr = ::create_TextExporter(list.Get(), this, &exporter);
            break;
        // Reached by a kind that export_Kind knows but that has no exporter here. E_NOTIMPL tells
        // it apart from the E_FAIL for a path of no kind.
        default:
            hr = E_NOTIMPL;
            break;
    }
    *out = exporter;
    return hr;
}

HRESULT CFamilyTree::Export(const char16_t* path, LONG_PTR context, HWND owner) {
    return Export(path, static_cast<IPersonManager*>(this), context, owner);
}

HRESULT CFamilyTree::export_Persons(REFIID iid, IUnknown* persons, const char16_t* path, LONG_PTR context,
                                    HWND owner) {
    // The id names the kind of list the caller passes, and only a person manager is supported.
    if (iid != com::iid_of<IPersonManager>) return E_NOTIMPL;
    // A persons object that is no person manager exports all persons.
    ComPtr<IPersonManager> manager;
    if (persons) persons->QueryInterface(IID_PPV_ARGS(&manager));
    return Export(path, manager.Get(), context, owner);
}

HRESULT CFamilyTree::get_Attachments(IUnknown** out) {
    return attachments::gather_Persons(static_cast<IPersonManager*>(this), out);
}

// Lends the tree's own buffer; copy the text if it must outlive a change of the folder.
HRESULT CFamilyTree::get_Folder(const char16_t** folder) {
    if (!folder) return E_INVALIDARG;
    *folder = data_->folder_.c_str();
    return S_OK;
}

HRESULT CFamilyTree::notify_PersonSet() {
    return personListNotify_.OnPersonListChanged(static_cast<IPersonManager*>(this));
}

// The copy is queried for the requested interface, so an id the tree does not support ends as a
// failure with out null.
HRESULT CFamilyTree::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return guard_Logged([&] { return make_Copy()->QueryInterface(iid, out); });
}

// Makes a new tree that takes nothing from this one. The local reference ends on return, so the
// new tree lives on only through the interface handed out.
HRESULT CFamilyTree::new_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IFamilyTree> tree;
    HRESULT hr = create_FamilyTree(&tree);
    return FAILED(hr) ? hr : tree->QueryInterface(iid, out);
}

// ---- relays that add work of the tree

// A new person is told to both kinds of listener, whichever face announced it; the listeners' answers do
// not matter.
HRESULT CFamilyTree::announce_NewPerson(IUnknown* person) {
    // Marked before the relays run, so a listener that looks at the tree during the event finds it
    // already modified.
    set_Modified();
    com::relay_Event(get_RelayContainer(), &IPersonEvents::OnNewPerson, person);
    com::relay_Event(get_RelayContainer(), &IStructureEvents::OnCreatePerson, person);
    return S_OK;
}

// Does not call the relay of its own face: announce_NewPerson already raises both events, and
// relaying here too would tell the structure listeners twice.
HRESULT CFamilyTree::CStructureNotifyFace::OnCreatePerson(IUnknown* person) {
    return static_cast<CFamilyTree*>(this->host())->announce_NewPerson(person);
}

HRESULT CFamilyTree::CPersonNotifyFace::OnNewPerson(IUnknown* person) {
    return static_cast<CFamilyTree*>(this->host())->announce_NewPerson(person);
}

HRESULT CFamilyTree::CPersonNotifyFace::OnPersonsChanged(IUnknown* list) {
    // A null list means all persons, so listeners are given the tree's own person manager instead
    // of null. The face is a separate object, hence the way through host().
    if (!list) list = static_cast<IPersonManager*>(static_cast<CFamilyTree*>(this->host()));
    return CPersonRelay::OnPersonsChanged(list);
}

HRESULT CFamilyTree::CMessageNotifyFace::OnMessage(LONG kind, const char16_t* text, LONG_PTR first,
                                                   LONG_PTR second) {
    // Listeners get the class name in place of a null text; an empty text is passed on as it is.
    return CMessageRelay::OnMessage(kind, text ? text : load_String(kTextClassName), first, second);
}

HRESULT CFamilyTree::CFeatureEventsFace::OnFeatureChanged(LONG_PTR first, LONG_PTR second, IUnknown* source) {
    // The persons' texts are made from features: they are dropped before the listeners hear of the change.
    auto* tree = static_cast<CFamilyTree*>(this->host());
    // Each person is reset, whichever feature the event names, so one change costs a pass over the
    // whole tree. Relaying first would let a listener read a text made from the old feature.
    for (CPerson* person : tree->persons())
        person->reset_Cache();
    return CFeatureRelay::OnFeatureChanged(first, second, source);
}

}  // namespace core
