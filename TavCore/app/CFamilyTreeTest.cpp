/*
 * Runs single operations of the family tree library from start to end. A typical method opens a
 * tree from a path, finds a person or has the tree's factory make an object, and then shows it in
 * a dialog, exports it or saves the tree. The helpers in the unnamed namespace carry these steps
 * and pass the HRESULT on, so the first failure ends the chain. Trees opened by a method are held
 * in a local pointer and released when it returns; open_Tree instead hands its tree to the caller.
 * Dates and attachment paths are printed to the console.
 */
#include "TavCore/app/CFamilyTreeTest.h"

#include <cstdio>
#include <iterator>
#include <new>

#include "TavCore/canvas/CanvasFactory.h"
#include "TavCore/foundation/ObjectHelpers.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/attachments/ModelWalk.h"
#include "TavCore/record/dates/CJulianDate.h"
#include "appcontext/CAppContext.h"
#include "model/IAttachment.h"
#include "model/IAttachmentWalk.h"
#include "model/IAttachments.h"
#include "model/IConfigurable.h"
#include "model/IDocumentFile.h"
#include "model/IEnumEvents.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IExport.h"
#include "model/IFamilyTree.h"
#include "model/IGraphConfig.h"
#include "model/IGraphTree.h"
#include "model/IGraphTree2.h"
#include "model/IMergedList.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "model/ISource.h"
#include "model/ISourceSearch.h"
#include "model/ISourceable.h"
#include "model/ITableManager.h"
#include "model/IUpdateInfo.h"
#include "platform/com/guid.h"
#include "platform/com/picture.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scopes.h"
#include "platform/text/text.h"

// Declared by hand with C linkage, so it is linked by its plain name. The linker does not compare
// signatures, so a change to the definition must be repeated here.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// The one id that create_Object accepts.
constexpr GUID kAppContextIid = com::make_guid("9A7A2F68-A12A-4250-806A-758FFE95A86B");

// The texts of the date test: the forms users and GEDCOM files write, with unknown parts and qualifiers.
constexpr const char16_t* kDateTexts[] = {
    u"20.11.1970",    u"20.11.70",     u"29.2.1970",    u"20 NOV 1970", u"20 März 1970", u"November 1970",
    u"1970",          u"11/1970",      u"20 NOV ",      u"März",        u"10021970",     u"CA 20 NOV 1970",
    u"< 20 NOV 1970", u">20 NOV 1970", u"?20 NOV 1970", u"??.??.1818",  u"??.??.????",   u"11.??.1993",
    u"??.6.1928",     u"??...??",      u"??..??"};

// Console output is UTF-8: "<label>: <text>" and the line end.
void print(const char* label, const char16_t* text, const char* end) {
    // The converted string is a temporary that lives until printf returns, so its c_str() is valid
    // for the call.
    std::printf("%s: %s%s", label, text::to_Utf8(text).c_str(), end);
}

// A new tree, with the file opened into it for a non-empty path.
HRESULT open(const char16_t* path, ComPtr<IFamilyTree>& tree) {
    // The tree is set before the file is touched, so it stays in the caller's variable even when
    // opening the file fails. open_Tree relies on this.
    HRESULT hr = CreateFamilyTreeW(&tree);
    // A null or empty path is no error: the result is a new tree without a file, which run_Update
    // and display_Object ask for.
    if (FAILED(hr) || !path || !*path) return hr;
    ComPtr<IDocumentFile> file;
    if (FAILED(hr = tree->QueryInterface(IID_PPV_ARGS(&file)))) return hr;
    return file->FileOpen(path, nullptr);
}

// Side length of the bitmap and of the white page painted on it.
constexpr int kSampleSize = 500;
// Distance of the text from the left and from the top edge.
constexpr int kSampleAt = 20;
constexpr const char16_t* kSampleText = u"Beispieltext\näöü";

// The factory's id for a note, used by object_Of when the kind is IID_INote.
constexpr GUID kNewNote = com::make_guid("533B3BD5-DCA3-4513-BC14-A8B642C82F45");
// Kinds of the dialog library's configure entry that have no interface declaration here.
constexpr GUID kAboutInfo = com::make_guid("A8260841-8003-4939-8C48-B3844DCE771E");
// Shown for the same object as IID_IEventList, the event list of the first person; only the kind
// passed on differs.
constexpr GUID kPersonEvents = com::make_guid("C4348586-8627-43C9-ADE3-3A6D064E4444");
// Shown for the same object as IID_IGraphConfig, the configuration of a new chart.
constexpr GUID kBoxLayout = com::make_guid("FF9C838C-A72C-4694-8A76-A9ACAAF79426");

// The dialog library's configure entry for the object under the kind, without a parent window.
HRESULT configure(REFIID kind, IUnknown* object, IUnknown* tree = nullptr) {
    // Calls the free function, not the member of the same name that takes a path. The tree may be
    // null, as it is when configure_Person calls.
    return configure_Object(kind, object, nullptr, tree, nullptr);
}

// An object of the tree's factory.
HRESULT create(IFamilyTree* tree, REFIID id, ComPtr<IUnknown>& made) {
    ComPtr<IObjectFactory> factory;
    HRESULT hr = tree->QueryInterface(IID_PPV_ARGS(&factory));
    return FAILED(hr) ? hr : factory->create_Object(id, &made);
}

// Opens the tree and makes the factory's object of the id, asked for Face.
template <class Face>
HRESULT open_With(const char16_t* path, REFIID id, ComPtr<IFamilyTree>& tree, ComPtr<Face>& face) {
    // The tree lives in the caller's variable, so it stays open while the caller works with the
    // object made from it.
    ComPtr<IUnknown> made;
    HRESULT hr = open(path, tree);
    if (SUCCEEDED(hr)) hr = create(tree.Get(), id, made);
    return FAILED(hr) ? hr : made.As(&face);
}

// The person of the tree with the id; E_FAIL when it has none.
HRESULT person_Of(IFamilyTree* tree, LONG id, ComPtr<IPerson>& person) {
    return tree->find_Person(id, &person);
}

// The first person of the tree; E_FAIL for an empty tree.
HRESULT first_Person(IFamilyTree* tree, ComPtr<IPerson>& person) {
    ComPtr<IPersonManager> manager;
    ComPtr<IObjectCollection> persons;
    HRESULT hr = tree->QueryInterface(IID_PPV_ARGS(&manager));
    if (SUCCEEDED(hr)) hr = manager->get_Persons(&persons);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> item;
    // Positions in this collection start at 1, unlike the index of event_At. Success without an
    // item is turned into E_FAIL, so the caller can rely on a person.
    if (FAILED(hr = persons->get_Item(1, &item)) || !item) return FAILED(hr) ? hr : E_FAIL;
    return item.As(&person);
}

// The event at the 0-based position of the person's event list; E_FAIL past its end.
HRESULT event_At(IPerson* person, LONG index, ComPtr<IEvent>& event) {
    ComPtr<IEventList> events;
    ComPtr<IEnumEvents> walk;
    HRESULT hr = person->get_Events(&events);
    if (SUCCEEDED(hr)) hr = events->enum_Events(&walk);
    if (FAILED(hr)) return hr;
    // Index 2 skips two events, so that Next delivers the third; index 0 skips nothing. Skip
    // answers S_FALSE when too few events are left, hence the test against S_OK and not with
    // FAILED. A negative index is refused before the cast would make it a huge count.
    if (index < 0 || (index > 0 && walk->Skip(static_cast<ULONG>(index)) != S_OK)) return E_FAIL;
    // Asks for a single event, for which the count output may be null. S_FALSE at the end of the
    // list becomes E_FAIL.
    return walk->Next(1, event.ReleaseAndGetAddressOf(), nullptr) == S_OK && event ? S_OK : E_FAIL;
}

// A chart of the factory's id started at the person with the id: the factory's object into `out`, then its
// start operation with the person and the flag.
template <class Chart, class Start>
HRESULT make_Chart(IUnknown** out, IFamilyTree* tree, LONG id, Start start) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!tree) return E_INVALIDARG;
    ComPtr<IPerson> person;
    ComPtr<IUnknown> made;
    ComPtr<Chart> chart;
    // The person is looked up first, so an unknown id fails before a chart is made.
    HRESULT hr = person_Of(tree, id, person);
    // The interface id of the chart type doubles as the factory's id for it.
    if (SUCCEEDED(hr)) hr = create(tree, com::iid_of<Chart>, made);
    if (SUCCEEDED(hr)) hr = made.As(&chart);
    // The callable starts the chart and brings the flag with it, which lets one template serve
    // both chart types and their differently named start methods.
    if (SUCCEEDED(hr)) hr = start(chart.Get(), person.Get());
    // The chart is handed out only after it has started. On failure the local pointers release it
    // and the output stays null.
    if (FAILED(hr)) return hr;
    *out = made.Detach();
    return S_OK;
}

// Opens the tree, makes the object of `make` over it and exports the object to the target.
template <class Make>
HRESULT export_Made(const char16_t* path, const char16_t* target, Make make) {
    // Locals are destroyed in reverse order, so the exporter and the object let go of the tree's
    // parts before the tree itself is released.
    ComPtr<IFamilyTree> tree;
    ComPtr<IUnknown> object;
    ComPtr<IExport> exporter;
    HRESULT hr = open(path, tree);
    // The callable must put a referenced object into the pointer, as make_PersonObject and
    // make_ChartObject do.
    if (SUCCEEDED(hr)) hr = make(tree.Get(), object.GetAddressOf());
    if (SUCCEEDED(hr)) hr = object.As(&exporter);
    return FAILED(hr) ? hr : exporter->Export(target, 0, nullptr);
}

// The object that configure_Object shows for the kind, made over the tree; E_INVALIDARG for a kind the
// operation does not know.
HRESULT object_Of(REFIID kind, IFamilyTree* tree, ComPtr<IUnknown>& object) {
    if (kind == IID_INote) return create(tree, kNewNote, object);
    if (kind == IID_IMergedList) return create(tree, IID_IPersonManager, object);
    if (kind == IID_ITableManager) return create(tree, IID_ITableManager, object);
    // For these three kinds the tree itself is the object. The assignment takes a further
    // reference, so the caller's tree is not affected when the object is released.
    if (kind == IID_IPersonManager || kind == IID_IAttachments || kind == IID_IPicture) {
        object = tree;
        return S_OK;
    }
    if (kind == IID_IGraphTree || kind == IID_IGraphConfig || kind == kBoxLayout) {
        ComPtr<IUnknown> made;
        ComPtr<IGraphTree> chart;
        HRESULT hr = create(tree, IID_IGraphTree, made);
        // A factory that succeeds without an object counts as failed, so the query is not made on
        // null.
        if (SUCCEEDED(hr)) hr = made ? made.As(&chart) : E_FAIL;
        if (FAILED(hr)) return hr;
        // The chart has been created but not started with a person, unlike the ones from
        // make_Chart.
        if (kind == IID_IGraphTree) {
            object = made;
            return S_OK;
        }
        // The box layout is edited on the chart's configuration, as the chart options do.
        ComPtr<IGraphConfig> config;
        if (FAILED(hr = chart->get_Config(&config))) return hr;
        object = config;
        // The configuration may be null although the call succeeded; that too is reported as a
        // failure.
        return object ? S_OK : E_FAIL;
    }
    // Unknown kinds are turned away before a person is looked up, so they give E_INVALIDARG even
    // for an empty tree. A new kind that needs a person must be added here as well as below.
    if (kind != IID_IEvent && kind != IID_IEventList && kind != kPersonEvents && kind != IID_IPerson)
        return E_INVALIDARG;
    ComPtr<IPerson> person;
    HRESULT hr = first_Person(tree, person);
    if (FAILED(hr)) return hr;
    if (kind == IID_IPerson) {
        object = person;
        return S_OK;
    }
    ComPtr<IEventList> events;
    if (FAILED(hr = person->get_Events(&events))) return hr;
    // Both kinds edit the whole list; the kind decides later which dialog is asked for.
    if (kind == IID_IEventList || kind == kPersonEvents) {
        object = events;
        return S_OK;
    }
    ComPtr<IEvent> birth;
    // What remains is IID_IEvent, for which the first person's event with the tag BIRT is taken.
    // If the lookup fails, its code is returned.
    if (FAILED(hr = events->get_EventByTag(u"BIRT", &birth))) return hr;
    object = birth;
    return S_OK;
}

}  // namespace

CFamilyTreeTest::CFamilyTreeTest() = default;
CFamilyTreeTest::~CFamilyTreeTest() = default;

// Compares nothing: each input is printed with its numeric form for a person to read, and the
// result is S_OK in every case.
HRESULT CFamilyTreeTest::test_Dates() {
    for (const char16_t* input : kDateTexts) {
        print("Input", input, "\n");
        // A fresh date for each text, so nothing of the previous one can show up in the output.
        CJulianDate date;
        date.parse(input);
        char16_t output[64];
        // The size is given in characters, 64, not in bytes.
        date.format_Numeric(output, std::size(output));
        print("Output", output, "\n\n");
    }
    // Output to a pipe or file is buffered, so it is pushed out before the method returns.
    std::fflush(stdout);
    return S_OK;
}

// Not confirmed: S_FALSE and no source.
HRESULT CFamilyTreeTest::choose_Source(const char16_t* path, ISource** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IFamilyTree> tree;
    ComPtr<IConfigurable> dialog;
    HRESULT hr = open_With(path, IID_ISourceSearch, tree, dialog);
    if (FAILED(hr)) return hr;
    // Configure answers with a BOOL-like value and not an HRESULT, so a dismissed dialog is mapped
    // to S_FALSE. Callers that test only with FAILED must also check the output for null.
    if (!dialog->Configure(nullptr, tree.Get(), 0)) return S_FALSE;
    ComPtr<ISelection> chosen;
    // The choice is read from the same object that showed the dialog, so this has to come after
    // Configure.
    if (FAILED(hr = dialog.As(&chosen))) return hr;
    return chosen->get_Selected(IID_ISource, reinterpret_cast<void**>(out));
}

HRESULT CFamilyTreeTest::configure_Person(const char16_t* path, LONG id) {
    ComPtr<IFamilyTree> tree;
    ComPtr<IPerson> person;
    HRESULT hr = open(path, tree);
    if (SUCCEEDED(hr)) hr = person_Of(tree.Get(), id, person);
    return FAILED(hr) ? hr : configure(IID_IPerson, person.Get());
}

// The same object is first shown in its dialog and then does the walk; if showing it fails,
// nothing is walked.
HRESULT CFamilyTreeTest::run_AttachmentWalk(const char16_t* path) {
    ComPtr<IFamilyTree> tree;
    ComPtr<IAttachmentWalk> walk;
    HRESULT hr = open_With(path, IID_IAttachmentWalk, tree, walk);
    if (SUCCEEDED(hr)) hr = configure(IID_IAttachmentWalk, walk.Get(), tree.Get());
    return FAILED(hr) ? hr : walk->walk_Attachments();
}

HRESULT CFamilyTreeTest::print_Attachments(const char16_t* path) {
    ComPtr<IFamilyTree> tree;
    HRESULT hr = open(path, tree);
    if (FAILED(hr)) return hr;
    ComPtr<IAttachments> attachments;
    if (FAILED(hr = tree->QueryInterface(IID_PPV_ARGS(&attachments)))) return hr;
    ComPtr<IUnknown> list;
    if (FAILED(hr = attachments->get_Attachments(&list))) return hr;
    attachments::for_Each<IAttachment>(list.Get(), [](IAttachment* attachment) {
        const char16_t* name = nullptr;
        // An attachment whose path cannot be read or is null is left out of the list without an
        // error.
        if (SUCCEEDED(attachment->get_Path(&name)) && name) print("name", name, "\n");
    });
    std::fflush(stdout);
    return S_OK;
}

HRESULT CFamilyTreeTest::configure_Chart(const char16_t* path, LONG id) {
    ComPtr<IFamilyTree> tree;
    ComPtr<IUnknown> chart;
    HRESULT hr = open(path, tree);
    // Uses the overload without a flag, so the chart is started with flag 1.
    if (SUCCEEDED(hr)) hr = make_ChartObject(&chart, tree.Get(), id);
    return FAILED(hr) ? hr : call_Configure(chart.Get(), nullptr, tree.Get(), nullptr);
}
// There is no translation library to make a release package with.
BOOL CFamilyTreeTest::make_Install(const char16_t*, const char16_t*) {
    return FALSE;
}
HRESULT CFamilyTreeTest::get_AppContext(IAppContext** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CAppContext* context = core::CCoreModule::get().get_AppContext();
    // The query gives the caller a reference of its own. Without an application context the output
    // stays null and the result is E_FAIL.
    return context ? context->QueryInterface(IID_PPV_ARGS(out)) : E_FAIL;
}
// The person object is the second chart tree, started at the person.
HRESULT CFamilyTreeTest::make_PersonObject(IUnknown** out, IFamilyTree* tree, LONG id, BYTE flag) {
    return make_Chart<IGraphTree2>(out, tree, id, [flag](IGraphTree2* chart, IPerson* person) {
        // The flag was captured by value and goes to create_Tree with the person that make_Chart
        // has found.
        return chart->create_Tree(person, flag);
    });
}
HRESULT CFamilyTreeTest::make_PersonObject(IUnknown** out, IFamilyTree* tree, LONG id) {
    // The short form stands for flag 1, as it does for make_ChartObject.
    return make_PersonObject(out, tree, id, 1);
}
HRESULT CFamilyTreeTest::make_ChartObject(IUnknown** out, IFamilyTree* tree, LONG id) {
    return make_ChartObject(out, tree, id, 1);
}

HRESULT CFamilyTreeTest::open_Tree(IFamilyTree** out, const char16_t* path) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IFamilyTree> tree;
    HRESULT hr = open(path, tree);
    // The tree is handed out even when opening its file failed. The caller then has a failure code
    // and a tree, and must release it in that case too.
    if (tree) *out = tree.Detach();
    return hr;
}

// With an empty path this saves a new tree under the target.
HRESULT CFamilyTreeTest::save_TreeAs(const char16_t* path, const char16_t* target) {
    ComPtr<IFamilyTree> tree;
    HRESULT hr = open(path, tree);
    if (FAILED(hr)) return hr;
    ComPtr<IDocumentFile> file;
    if (FAILED(hr = tree->QueryInterface(IID_PPV_ARGS(&file)))) return hr;
    return file->FileSaveAs(target, nullptr);
}

HRESULT CFamilyTreeTest::export_Tree(const char16_t* path, const char16_t* target) {
    ComPtr<IFamilyTree> tree;
    ComPtr<IExport> exporter;
    HRESULT hr = open(path, tree);
    // Here the tree itself is exported. The two methods below export an object made over it and
    // therefore go through export_Made.
    if (SUCCEEDED(hr)) hr = tree->QueryInterface(IID_PPV_ARGS(&exporter));
    return FAILED(hr) ? hr : exporter->Export(target, 0, nullptr);
}
HRESULT CFamilyTreeTest::export_PersonObject(const char16_t* path, const char16_t* target, LONG id) {
    return export_Made(path, target, [this, id](IFamilyTree* tree, IUnknown** out) {
        // Selects the overload with three arguments, so the export shows the object as started
        // with flag 1.
        return make_PersonObject(out, tree, id);
    });
}
HRESULT CFamilyTreeTest::export_Chart(const char16_t* path, const char16_t* target, LONG id) {
    return export_Made(path, target, [this, id](IFamilyTree* tree, IUnknown** out) {
        return make_ChartObject(out, tree, id);
    });
}
HRESULT CFamilyTreeTest::draw_SampleText() {
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), kSampleSize, kSampleSize));
    if (!dc || !bitmap) return E_OUTOFMEMORY;
    // Declared after the bitmap and the device context, so it goes first at the end of the method.
    // The bitmap must be deselected before GDI can delete it.
    CSelectObject selected(dc.get(), bitmap.get());
    // The drawing goes into memory and is then dropped; what the caller learns is only whether
    // each step worked.
    return draw_SampleTextOn(dc.get(), nullptr);
}

HRESULT CFamilyTreeTest::draw_SampleTextOn(HDC dc, SIZE* extent) {
    ICanvas* raw = nullptr;
    HRESULT hr = TavGraph::create_DCCanvas(dc, nullptr, &raw);
    if (FAILED(hr)) return hr;
    ComPtr<ICanvas> canvas;
    // Attach takes over the reference that create_DCCanvas returned. An assignment would add a
    // second one, and the canvas would not be freed.
    canvas.Attach(raw);
    const CanvasRect page{0, 0, kSampleSize, kSampleSize};
    canvas->FillRectColor(RGB(255, 255, 255), &page);
    const int font = canvas->FindFont(u"Arial", 50, 0, RGB(0, 0, 0), 0);
    // A negative number means that no font was found; otherwise it is the handle for SelectFont,
    // which has to succeed before the text is measured.
    if (font < 0 || !canvas->SelectFont(font)) return E_FAIL;
    int width = 0;
    int height = 0;
    const std::u16string sample = kSampleText;
    if (!canvas->CalcTextSize(&width, &height, sample.c_str(), static_cast<int>(sample.size())))
        return E_FAIL;
    // The last two values are a width and a height, not a right and a bottom edge, just as for the
    // page above.
    const CanvasRect box{kSampleAt, kSampleAt, width, height};
    canvas->DrawText(sample.c_str(), static_cast<int>(sample.size()), &box);
    // The text's extent, framed with four lines.
    const LONG right = kSampleAt + width;
    // The edges add the offset to the measured size: a text of 300 by 110 gives right 320 and
    // bottom 130.
    const LONG bottom = kSampleAt + height;
    const POINT corners[] = {
        {kSampleAt, kSampleAt}, {right, kSampleAt}, {right, bottom}, {kSampleAt, bottom}};
    // The modulo closes the frame: for i = 3 the next index is 4 % 4 = 0, so the last line runs
    // back to the first corner.
    for (size_t i = 0; i < std::size(corners); ++i)
        canvas->DrawLine(&corners[i], &corners[(i + 1) % std::size(corners)]);
    // Optional output: the size of the text alone, without the offset. It is written only when all
    // steps that can fail have succeeded.
    if (extent) *extent = SIZE{width, height};
    return S_OK;
}
HRESULT CFamilyTreeTest::configure_Object(const char16_t* path, REFIID kind) {
    ComPtr<IFamilyTree> tree;
    HRESULT hr = open(path, tree);
    if (FAILED(hr)) return hr;
    // The tree shows its own settings; the about box shows no object.
    if (kind == IID_IConfigurable) return call_Configure(tree.Get(), nullptr, tree.Get(), nullptr);
    // Goes straight to the module, since there is no object to pass.
    if (kind == kAboutInfo)
        return core::CCoreModule::get().configure_Object(kind, nullptr, tree.Get(), 0, nullptr);
    // The sources need a branch of their own because the tree is saved after the dialog, which the
    // general path below does not do.
    if (kind == IID_ISource) {
        ComPtr<IPerson> person;
        ComPtr<ISourceable> sources;
        ComPtr<IDocumentFile> file;
        if (SUCCEEDED(hr = first_Person(tree.Get(), person))) hr = person->get_Sources(&sources);
        if (SUCCEEDED(hr)) hr = configure(kind, sources.Get(), tree.Get());
        if (SUCCEEDED(hr)) hr = tree.As(&file);
        // The relative name puts the file into the current directory of the process, whatever path
        // the tree came from.
        return FAILED(hr) ? hr : file->FileSaveAs(u"test.ged", nullptr);
    }
    ComPtr<IUnknown> object;
    // A kind that object_Of does not know ends here with E_INVALIDARG, before any dialog is asked
    // for.
    if (FAILED(hr = object_Of(kind, tree.Get(), object))) return hr;
    return configure(kind, object.Get(), tree.Get());
}

HRESULT CFamilyTreeTest::configure_Event(const char16_t* path, LONG personId, LONG index) {
    ComPtr<IFamilyTree> tree;
    ComPtr<IPerson> person;
    ComPtr<IEvent> event;
    HRESULT hr = open(path, tree);
    if (SUCCEEDED(hr)) hr = person_Of(tree.Get(), personId, person);
    // The index counts from 0 in the person's event list; a position past the end gives E_FAIL and
    // no dialog.
    if (SUCCEEDED(hr)) hr = event_At(person.Get(), index, event);
    return FAILED(hr) ? hr : configure(IID_IEvent, event.Get(), tree.Get());
}
// A new tree's update information, shown in its dialog, then the tree saved (under the path when one is
// given).
HRESULT CFamilyTreeTest::run_Update(const char16_t* path) {
    ComPtr<IFamilyTree> tree;
    ComPtr<IConfigurable> update;
    ComPtr<IDocumentFile> file;
    HRESULT hr = open_With(nullptr, IID_IUpdateInfo, tree, update);
    // S_FALSE is not a failure, so the tree is saved after a dismissed dialog too. The value is
    // then replaced by the later calls and does not reach the caller.
    if (SUCCEEDED(hr)) hr = update->Configure(nullptr, tree.Get(), 0) ? S_OK : S_FALSE;
    if (SUCCEEDED(hr)) hr = tree.As(&file);
    if (FAILED(hr)) return hr;
    return path && *path ? file->FileSaveAs(path, nullptr) : file->FileSave(nullptr);
}
HRESULT CFamilyTreeTest::reserved() {
    return S_OK;
}
HRESULT CFamilyTreeTest::display_Object(REFIID kind, IFamilyTree* tree) {
    ComPtr<IFamilyTree> shown(tree);
    // A null tree is replaced by a new empty one. A given tree gets a further reference for the
    // duration of the call, so the caller keeps its own.
    HRESULT hr = shown ? S_OK : open(nullptr, shown);
    CAppContext* context = core::CCoreModule::get().get_AppContext();
    if (SUCCEEDED(hr)) hr = context ? S_OK : E_FAIL;
    // The tree is passed twice, as the object to show and as the tree it belongs to.
    return FAILED(hr) ? hr : context->display_Object(kind, shown.Get(), shown.Get(), 0, nullptr);
}
HRESULT CFamilyTreeTest::edit_Image(const char16_t* path) {
    CAppContext* context = core::CCoreModule::get().get_AppContext();
    if (!context) return E_FAIL;
    ComPtr<IDisplayImage> image;
    // The macro supplies both the interface id and the output, so the context is asked for the
    // file as an IDisplayImage.
    HRESULT hr = context->load_Object(IID_PPV_ARGS(&image), path);
    return FAILED(hr) ? hr : edit_InViewer(image.Get(), nullptr, static_cast<IAppContext*>(context), nullptr);
}
// The chart object is the first chart tree, made for the person.
HRESULT CFamilyTreeTest::make_ChartObject(IUnknown** out, IFamilyTree* tree, LONG id, BYTE flag) {
    return make_Chart<IGraphTree>(out, tree, id, [flag](IGraphTree* chart, IPerson* person) {
        // The counterpart of the lambda in make_PersonObject: the same steps, but with
        // create_Chart on the first chart type.
        return chart->create_Chart(person, flag);
    });
}

HRESULT CFamilyTreeTest::create_Object(REFIID iid, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Other ids give E_FAIL with a null output.
    if (iid != kAppContextIid) return E_FAIL;
    return get_AppContext(reinterpret_cast<IAppContext**>(out));
}

HRESULT CreateFamilyTreeTestW(IFamilyTreeTest** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto* object = new (std::nothrow) CFamilyTreeTest;
    if (!object) return E_INVALIDARG;
    // The reference handed to the caller, who ends the object's life with Release.
    object->AddRef();
    *out = object;
    return S_OK;
}
