/*
 * Searches persons by a text mask, a category and a case option, and shows the hits in a hosted
 * persons page. set_Objects must first find both a person set and a search object; without them
 * the controls stay disabled. Each search stores its result at the current level, and refining
 * searches the hits of the level before, so the stored results form a chain the user can walk with
 * the spin button. Events from the page pass through the finder to its listeners, while the inner
 * face objects let others read the selection, the mask and the levels or drop text.
 */
#include "TavDlgX/persons/CFindPersonDlg.h"

#include <string>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavCommon/settings/IProperties.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/dragdrop/DropTargets.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "model/DialogKind.h"
#include "model/IDialogEvents.h"
#include "model/IFamilyTree.h"
#include "model/IFileDropHost.h"
#include "model/IObjectCollection.h"
#include "model/IObjectList.h"
#include "model/IPerson.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "model/IText.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/MemberFace.h"
#include "platform/com/enum.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/messages.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

// The text of each category, shared with the search object's report texts.
constexpr UINT kCategoryTexts[CFindPersonDlg::kCategories] = {4128, 4123, 4124, 4125, 4150, 4126, 4127, 4131,
                                                              4252, 4168, 4166, 4226, 4227, 4154, 4253, 4224,
                                                              4225, 4158, 4347, 4471, 4472, 4222};
constexpr UINT kTextMaskPrompt = 4500, kTextMenuHint = 4584, kTextRefineHint = 4597, kTextLevelHint = 4598,
               kTextLevelQuestion = 4599, kTextQuestionEnd = 4667;
constexpr int kFindPersonIcon = 8964, kFindPersonIconAway = 8966;
// Yes/No/Cancel with the question icon; the answer can be remembered.
constexpr DWORD kLevelQuestionStyle = 0x1000023;
constexpr LONG kPersonListAll = 4;

// Decimal digits are plain ASCII, so widening them one by one gives correct UTF-16: 12 becomes the
// two characters 1 and 2.
std::u16string number_Text(size_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Two spaces, abc, a space and a tab make 7 characters: first stops at 2, last at 5, and the 3
// characters from 2 are returned. For blank text first runs to the end and the second loop stops
// there at once, which gives an empty string.
std::u16string trimmed(const std::u16string& text) {
    const auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    size_t first = 0, last = text.size();
    while (first < last && space(text[first]))
        ++first;
    while (last > first && space(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

wxCheckBox* check_Box(HWND window) {
    return ui::control_Of<wxCheckBox>(window);
}

// A missing check box counts as not checked.
bool is_Checked(HWND window) {
    wxCheckBox* box = check_Box(window);
    return box && box->GetValue();
}

// Returns a counted reference that the caller must attach or pass on, or null. A result keeps its
// hits as its context; the set it was searched in is its object, which get_LevelSource reads.
IPersonManager* hits_Of(IFindResult* result) {
    ComPtr<IUnknown> hits;
    IPersonManager* persons = nullptr;
    if (result && SUCCEEDED(result->get_Context(&hits)) && hits) hits->QueryInterface(IID_PPV_ARGS(&persons));
    return persons;
}

// The levels as a read-only list. It keeps its own references to the steps as they were when it was made:
// the finder's count of references is only informational, so the list must not point back into it.
class CFindResultList final : public com::ComObject<IFindResultList, IObjectList> {
public:
    explicit CFindResultList(const std::vector<ComPtr<IFindResult>>& levels) : levels_(levels) {}

    HRESULT get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(levels_.size());
        return S_OK;
    }
    // The index counts from 1, while the vector counts from 0. With three levels, 1 to 3 are valid
    // and 1 returns levels_[0]; 0 and 4 give E_FAIL with a null item.
    HRESULT get_Item(LONG index, IFindResult** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        if (index <= 0 || index > static_cast<LONG>(levels_.size())) return E_FAIL;
        return levels_[static_cast<size_t>(index - 1)]->QueryInterface(IID_PPV_ARGS(item));
    }
    // The cast works as long as an IFindResult pointer can be used unchanged as an IUnknown
    // pointer. The same holds for the untyped get_Enum below.
    HRESULT get_Item(LONG index, IUnknown** item) override {
        if (!item) return E_POINTER;
        return get_Item(index, reinterpret_cast<IFindResult**>(item));
    }
    // The plain pointers are borrowed from levels_, which keeps the steps alive during the call.
    HRESULT get_Enum(IEnumFindResults** out) override {
        std::vector<IFindResult*> items;
        for (const ComPtr<IFindResult>& level : levels_)
            items.push_back(level.Get());
        return com::create_Enumerator<IEnumFindResults>(items, out);
    }
    HRESULT get_Enum(IUnknown** out) override { return get_Enum(reinterpret_cast<IEnumFindResults**>(out)); }

protected:
    // The list does not implement the enumerator interface itself. A query for it builds a new
    // enumerator and joins it to the list, which is passed as its owner.
    HRESULT query_TearOff(REFIID iid, void** out) override {
        if (iid != com::iid_of<IEnumFindResults>) return E_NOINTERFACE;
        ComPtr<IEnumFindResults> items;
        const HRESULT hr = get_Enum(items.GetAddressOf());
        return FAILED(hr)
                   ? hr
                   : com::tear_OffEnumerator(static_cast<IFindResultList*>(this), std::move(items), out);
    }

private:
    std::vector<ComPtr<IFindResult>> levels_;
};

}  // namespace

// ---- the faces the finder answers after the edit base

class CFindPersonDlg::CFaces {
public:
    // Each face keeps a plain pointer to the finder. That holds because the finder owns this
    // object through faces_ and so outlives it.
    explicit CFaces(CFindPersonDlg* finder)
        : selection(finder), events(finder), select(finder), text(finder), results(finder), drops(finder) {}

    class Selection final : public com::MemberFace<ISelection> {
    public:
        explicit Selection(CFindPersonDlg* f) : MemberFace(static_cast<IEditDialog*>(f)), f_(f) {}
        // Other interfaces than IPerson are refused. With a window the page is asked each time;
        // without one the person read last is returned.
        HRESULT get_Selected(REFIID iid, void** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            if (iid != com::iid_of<IPerson>) return E_INVALIDARG;
            if (f_->IsWindow()) {
                ComPtr<ISelection> page = f_->page_Face<ISelection>();
                ComPtr<IPerson> person;
                if (page) page->get_Selected(IID_PPV_ARGS(&person));
                // Stored even when it is null, so that a person no longer selected in the page
                // does not come back from an earlier call.
                f_->selected_ = std::move(person);
            }
            return f_->selected_ ? f_->selected_->QueryInterface(iid, out) : E_FAIL;
        }

    private:
        CFindPersonDlg* f_;
    } selection;

    // The persons page's events; each goes on to the finder's own listeners.
    class Events final : public com::MemberFace<IDialogEvents> {
    public:
        explicit Events(CFindPersonDlg* f) : MemberFace(static_cast<IEditDialog*>(f)), f_(f) {}
        // Runs when the page reports its list. With at least one person the focus goes to the
        // list, otherwise back to the mask for another try. A list that cannot be counted leaves
        // count at 0 and is treated as empty. The listeners hear of it after the focus has moved.
        HRESULT OnDialogEvent(IUnknown* list) override {
            ComPtr<IPersonManager> persons;
            ComPtr<IObjectCollection> collection;
            LONG count = 0;
            if (list && SUCCEEDED(list->QueryInterface(IID_PPV_ARGS(&persons))) &&
                SUCCEEDED(persons->get_Persons(&collection)) && collection)
                collection->get_Count(&count);
            if (count > 0)
                f_->focus_List();
            else
                f_->focus_Mask();
            return relay(&IDialogEvents::OnDialogEvent, list);
        }
        HRESULT OnPersonDropped(IDataObject* data) override {
            return relay(&IDialogEvents::OnPersonDropped, data);
        }
        // The one event that ends here; the other five are relayed.
        HRESULT OnDialogNotify(IUnknown*, LONG_PTR) override { return S_OK; }
        HRESULT OnDialogChange(IUnknown* person, LONG_PTR list) override {
            return relay(&IDialogEvents::OnDialogChange, person, list);
        }
        HRESULT OnObjectSelected(IUnknown* person) override {
            return relay(&IDialogEvents::OnObjectSelected, person);
        }
        HRESULT OnDialogMessage(IUnknown* person, LONG_PTR x, LONG_PTR y, LONG_PTR list) override {
            return relay(&IDialogEvents::OnDialogMessage, person, x, y, list);
        }

    private:
        // Calls the given IDialogEvents method, with its arguments unchanged, on the listeners in
        // the finder's own container. A new event needs just a handler that names its method.
        template <class Method, class... Args>
        HRESULT relay(Method method, Args... args) {
            return com::relay_Event(f_->get_Container(), method, args...);
        }
        CFindPersonDlg* f_;
    } events;

    class Select final : public com::MemberFace<ISelectionTarget> {
    public:
        explicit Select(CFindPersonDlg* f) : MemberFace(static_cast<IEditDialog*>(f)), f_(f) {}
        // The finder has no list of its own, so selecting goes to the page and fails with E_FAIL
        // while none is hosted.
        HRESULT set_SelectedId(LONG id) override {
            ComPtr<ISelectionTarget> page = f_->page_Face<ISelectionTarget>();
            return page ? page->set_SelectedId(id) : E_FAIL;
        }
        HRESULT set_Selected(IPerson* person) override {
            ComPtr<ISelectionTarget> page = f_->page_Face<ISelectionTarget>();
            return page ? page->set_Selected(person) : E_FAIL;
        }
        // Just mode 0 is accepted.
        HRESULT set_ListMode(LONG mode) override { return mode ? E_INVALIDARG : S_OK; }

    private:
        CFindPersonDlg* f_;
    } select;

    class Text final : public com::MemberFace<IText> {
    public:
        explicit Text(CFindPersonDlg* f) : MemberFace(static_cast<IEditDialog*>(f)), f_(f) {}
        // With a window the text is copied into maskText_ and a pointer into that string is
        // returned, so it stays valid until the next such call. Without a window the search
        // object's text is returned, and without either E_INVALIDARG.
        HRESULT get_Text(const char16_t** text) override {
            if (!text) return E_POINTER;
            if (f_->IsWindow()) {
                f_->maskText_ = ui::get_WindowText(f_->GetDlgItem(kMask));
                *text = f_->maskText_.c_str();
                return S_OK;
            }
            if (f_->search_) return f_->search_->get_Text(text);
            return E_INVALIDARG;
        }
        // Writes to both places get_Text reads from, the mask first. If the search object refuses
        // the text, the mask already shows it. A null text empties the mask.
        HRESULT put_Text(const char16_t* text) override {
            if (f_->IsWindow()) {
                ui::SetWindowText(f_->GetDlgItem(kMask), text ? text : u"");
                f_->focus_Mask();
            }
            if (f_->search_) {
                const HRESULT hr = f_->search_->put_Text(text);
                if (FAILED(hr)) return hr;
            }
            return S_OK;
        }

    private:
        CFindPersonDlg* f_;
    } text;

    class Results final : public com::MemberFace<IFindResults> {
    public:
        explicit Results(CFindPersonDlg* f) : MemberFace(static_cast<IEditDialog*>(f)), f_(f) {}
        // The list is built from a copy of the levels, so a later search does not change a list
        // already handed out.
        HRESULT get_Results(IFindResultList** out) override {
            return com::create_object<CFindResultList>(out, f_->levels_);
        }

    private:
        CFindPersonDlg* f_;
    } results;

    // The mask edit's drop target reports here; the main window's drop face takes the same.
    class Drops final : public com::MemberFace<IFileDropHost, IDropSink> {
    public:
        explicit Drops(CFindPersonDlg* f) : MemberFace(static_cast<IEditDialog*>(f)), f_(f) {}
        HRESULT get_Formats(const CLIPFORMAT** out) override { return f_->get_DropFormats(out); }
        HRESULT drop(IDataObject* data, DWORD, POINTL, DWORD*) override { return on_Drop(data); }
        HRESULT get_DropFormats(const CLIPFORMAT** out) override { return f_->get_DropFormats(out); }
        HRESULT drop_Data(IDataObject* data, DropInfo*, DWORD*) override { return on_Drop(data); }

    private:
        // Both drop interfaces end here. The dropped data is turned into an object with the help
        // of the finder's tree, and drop_Object then takes the text out of it and searches.
        HRESULT on_Drop(IDataObject* data) {
            ComPtr<IUnknown> tree;
            f_->get_Tree(&tree);
            ComPtr<IObjectLookup> dropped;
            const HRESULT hr = create_DropObject(data, tree.Get(), &dropped);
            if (FAILED(hr)) return hr;
            return f_->drop_Object(dropped.Get());
        }
        CFindPersonDlg* f_;
    } drops;
};

// ---- construction and faces

CFindPersonDlg::CFindPersonDlg(IUnknown* context)
    : CEditDlg(kFindPersonTemplate, context, nullptr), faces_(std::make_unique<CFaces>(this)) {}

// The drop target and the event connection both refer to faces of this object, so they are undone
// in the body, while faces_ still exists.
CFindPersonDlg::~CFindPersonDlg() {
    register_DragDrop(false);
    if (connections_) connections_->clear();
}

// The edit base answers first, so a face here counts just for interfaces the base lacks. IDropSink
// is left out on purpose of the lookup: get_DropRegistrar hands it to the drop target directly.
void* CFindPersonDlg::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&faces_->selection);
    if (iid == com::iid_of<IDialogEvents>) return static_cast<IDialogEvents*>(&faces_->events);
    if (iid == com::iid_of<ISelectionTarget>) return static_cast<ISelectionTarget*>(&faces_->select);
    if (iid == com::iid_of<IText>) return static_cast<IText*>(&faces_->text);
    if (iid == com::iid_of<IFindResults>) return static_cast<IFindResults*>(&faces_->results);
    if (iid == com::iid_of<IFileDropHost>) return static_cast<IFileDropHost*>(&faces_->drops);
    return nullptr;
}

HRESULT CFindPersonDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// The finder edits no object. It returns S_OK with a null pointer, so a caller has to test the
// pointer as well as the result.
HRESULT CFindPersonDlg::get_Object(REFIID, void** out) {
    if (out) *out = nullptr;
    return S_OK;
}

// Tries the edit base, then the other object, then the page. Success with a null tree does not
// count in the first two steps, and the search goes on.
HRESULT CFindPersonDlg::get_Tree(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (SUCCEEDED(CEditDlg::get_Tree(out)) && *out) return S_OK;
    if (other_ && SUCCEEDED(find_Tree(other_.Get(), out)) && *out) return S_OK;
    ComPtr<ITreeHolder> page = page_Face<ITreeHolder>();
    return page ? page->get_Tree(out) : E_FAIL;
}

HRESULT CFindPersonDlg::get_DropFormats(const CLIPFORMAT** out) {
    if (!out) return E_POINTER;
    // The list ends with 0 and is static, so the pointer stays valid after the call.
    static const CLIPFORMAT formats[] = {CF_TEXT, CF_UNICODETEXT, 0};
    *out = formats;
    return S_OK;
}

HRESULT CFindPersonDlg::get_DropRegistrar(IDropRegistrar** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The drop target is made for the mask control, which exists just as long as the window.
    if (!IsWindow()) return E_FAIL;
    return create_EditDropTarget(out, hwnd(), GetDlgItem(kMask), static_cast<IDropSink*>(&faces_->drops),
                                 nullptr);
}

// Everything the finder wants from the page goes through here. The result is null before the page
// is hosted, after OnDestroy, and for an interface the page lacks, so each caller tests it.
template <class Face>
ComPtr<Face> CFindPersonDlg::page_Face() const {
    ComPtr<Face> face;
    if (page_) page_->QueryInterface(IID_PPV_ARGS(&face));
    return face;
}

// Fetches the context anew and returns a borrowed pointer. context_ holds the reference, so the
// pointer is good until the next call.
IUnknown* CFindPersonDlg::context_Object() {
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

// ---- objects

HRESULT CFindPersonDlg::set_Objects(IUnknown* object, IUnknown* other) {
    if (shows_PersonOfTree(object, other)) return S_OK;
    other_ = other;
    // The pointers that come back are attached below without a further AddRef, so each must carry
    // its own reference.
    const auto of_Either = [&](REFIID iid) { return query_ObjectOrOther(iid, object, other); };
    source_ = nullptr;
    source_.Attach(static_cast<IPersonManager*>(of_Either(com::iid_of<IPersonManager>)));
    search_ = nullptr;
    search_.Attach(static_cast<ISearch*>(of_Either(com::iid_of<ISearch>)));
    ComPtr<IFamilyTree> tree;
    tree.Attach(static_cast<IFamilyTree*>(of_Either(com::iid_of<IFamilyTree>)));
    if (!tree) tree = tree_Of(object, other, search_.Get());
    // An object that offers neither a search nor a person set can still be used if it leads to a
    // tree: the tree's component 1 is asked for the search, and a new person list of the tree
    // becomes the set to search in.
    if (!search_ && tree) {
        ComPtr<IUnknown> component;
        if (SUCCEEDED(tree->get_Component(1, &component)) && component) component.As(&search_);
    }
    if (!source_ && tree) tree->new_PersonList(kPersonListAll, nullptr, 1, &source_);
    tree_ = tree;
    if (source_ && search_) {
        // Read before fill_Categories, which empties the combo and with it the selection.
        const LONG previous = current_Category();
        fill_Categories();
        select_Category(previous, search_.Get());
        // The levels came from the set searched until now and mean nothing for the new one.
        clear_Content();
        return enable_Controls();
    }
    // With one of the two missing, nothing is kept and the controls are disabled. The call still
    // succeeds.
    release_Objects();
    enable_Controls();
    return S_OK;
}

// The object is tried before the other one, and the first that leads to an IFamilyTree wins. The
// search object is the last resort; null is returned if that fails too.
ComPtr<IFamilyTree> CFindPersonDlg::tree_Of(IUnknown* object, IUnknown* other, ISearch* search) {
    ComPtr<IFamilyTree> tree;
    for (IUnknown* given : {object, other}) {
        ComPtr<IUnknown> found;
        if (given && SUCCEEDED(find_Tree(given, &found)) && found && SUCCEEDED(found.As(&tree))) return tree;
    }
    // A search object handed over by a dialog that is not part of the tree (the person editor's pages)
    // still knows the tree it searches.
    ComPtr<ISelection> searched;
    if (search && SUCCEEDED(search->QueryInterface(IID_PPV_ARGS(&searched))))
        searched->get_Selected(IID_PPV_ARGS(&tree));
    return tree;
}

bool CFindPersonDlg::shows_PersonOfTree(IUnknown* object, IUnknown* other) {
    // The main frame hands every bar the person it shows, the first hit too: a person of the tree already
    // searched keeps the search and its hits.
    ComPtr<IPerson> person;
    // Applies just when the finder is fully set up and a single object was given. After
    // release_Objects tree_ is null, so the next person is taken as a new object.
    if (!tree_ || !source_ || !search_ || other || !object ||
        FAILED(object->QueryInterface(IID_PPV_ARGS(&person))))
        return false;
    ComPtr<IUnknown> tree;
    // is_SameObject compares the objects behind the pointers, since the same tree may be reached
    // through different interfaces.
    return SUCCEEDED(find_Tree(object, &tree)) && tree && com::is_SameObject(tree.Get(), tree_.Get());
}

HRESULT CFindPersonDlg::release_Objects() {
    tree_ = nullptr;
    source_ = nullptr;
    lastResult_ = nullptr;
    other_ = nullptr;
    selected_ = nullptr;
    search_ = nullptr;
    clear_Content();
    return S_OK;
}

void CFindPersonDlg::clear_Content() {
    // A list that keeps its persons shows them until it gets others; the dialog holds none of them any more.
    if (ComPtr<IEditDialog> page = page_Face<IEditDialog>()) (void)page->set_Objects(nullptr, nullptr);
    // level_ is an index into levels_, so the two are reset together.
    levels_.clear();
    level_ = 0;
}

// ---- categories and settings

void CFindPersonDlg::fill_Categories() {
    auto* combo = ui::control_Of<wxChoice>(GetDlgItem(kCategory));
    if (!combo) return;
    combo->Clear();
    // The category number is the index into kCategoryTexts and is stored as the item's client
    // data. Reading it back from there keeps it right even if an item's position in the combo
    // differs from its number.
    for (LONG category = 0; category < kCategories; ++category)
        combo->Append(ui::to_Wx(load_String(kCategoryTexts[category])),
                      reinterpret_cast<void*>(static_cast<intptr_t>(category)));
    // The names decide how wide the combo wants to be.
    combo->InvalidateBestSize();
    wx()->Layout();
}

// Returns kNoCategory when nothing is selected, as with an empty combo. select_Category relies on
// that to know that there is no earlier choice.
LONG CFindPersonDlg::current_Category() const {
    auto* combo = ui::control_Of<wxChoice>(GetDlgItem(kCategory));
    if (!combo || combo->GetSelection() == wxNOT_FOUND) return kNoCategory;
    return static_cast<LONG>(
        reinterpret_cast<intptr_t>(combo->GetClientData(static_cast<unsigned>(combo->GetSelection()))));
}

// Looks for the number in the client data; if no item has it, the selection stays as it was.
void CFindPersonDlg::select_CategoryItem(LONG category) {
    auto* combo = ui::control_Of<wxChoice>(GetDlgItem(kCategory));
    if (!combo) return;
    for (unsigned item = 0; item < combo->GetCount(); ++item)
        if (reinterpret_cast<intptr_t>(combo->GetClientData(item)) == category) {
            combo->SetSelection(static_cast<int>(item));
            return;
        }
}

// The search object's own category goes first, then the one selected before the combo was
// refilled, then the stored one. If the search has none and 3 was selected before, 3 is selected
// again and the stored settings are not read.
void CFindPersonDlg::select_Category(LONG previous, ISearch* search) {
    LONG category = kNoCategory;
    if (search && SUCCEEDED(search->get_Field(&category)) && category != kNoCategory) {
        select_CategoryItem(category);
        return;
    }
    if (previous == kNoCategory)
        load_FinderSettings();
    else
        select_CategoryItem(previous);
}

// Sets the match case box as well as the category. Without a settings store both stay as they are;
// a missing value gives the default category and no match case.
void CFindPersonDlg::load_FinderSettings() {
    ComPtr<IProperties> store;
    if (FAILED(open_Settings(&store)) || !store) return;
    store->push_Section(u"CFindPersonDlg");
    int category = kDefaultCategory, matchCase = 0;
    store->read_Int(u"Index", &category, kDefaultCategory);
    store->read_Int(u"Case", &matchCase, 0);
    store->pop_Section();
    select_CategoryItem(category);
    if (wxCheckBox* box = check_Box(GetDlgItem(kMatchCase))) box->SetValue(matchCase != 0);
}

// Reads the values from the controls, so it must run while they still exist.
void CFindPersonDlg::save_FinderSettings() {
    ComPtr<IProperties> store;
    if (FAILED(open_Settings(&store)) || !store) return;
    store->push_Section(u"CFindPersonDlg");
    store->write_Int(u"Index", static_cast<int>(current_Category()));
    store->write_Int(u"Case", is_Checked(GetDlgItem(kMatchCase)) ? 1 : 0);
    store->pop_Section();
}

// ---- window

void CFindPersonDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // The template's menu button is created as a CHoverButton. OnInitDialog casts to that class to
    // set the icon and the menu, and would skip both for a plain button.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CFindPersonDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (wxWindow* label = ui::window_Of(GetDlgItem(kResultLabel))) {
        bold_ = wx()->GetFont().Bold();
        label->SetFont(bold_);
        // Bold text is wider, so the size worked out with the old font must be dropped before the
        // layout below uses it.
        label->InvalidateBestSize();
    }
    // The persons page must be hosted before page_ is queried from its control, and page_ must be
    // set before connect_Events runs, which fails without it.
    host_Dialog(*this, kPage, dialogkind::kPersons, context_Object());
    page_ = nullptr;
    query_Control(GetDlgItem(kPage), com::iid_of<IUnknown>, com::void_pp(&page_));
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kFindPersonIcon, kFindPersonIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    if (wxWindow* spare = ui::window_Of(GetDlgItem(kSpare))) spare->Hide();
    ui::apply_Panes(
        wx(),
        ui::vpane(4) << (ui::hpane(4) << (ui::vpane(2) << ui::item(kMaskLabel) << ui::item(kMask, ui::grow_h))
                                      << (ui::vpane(2) << ui::item(kCategoryLabel)
                                                       << (ui::hpane(2) << ui::item(kCategory, ui::grow_h)
                                                                        << ui::item(kMenuButton))))
                     << (ui::hpane(4) << ui::item(kSearch) << ui::item(0, ui::grow_h) << ui::item(kRefine)
                                      << ui::item(kLevelSpin))
                     << (ui::hpane(4) << ui::item(kResultLabel) << ui::item(kLevelText, ui::grow_h))
                     << ui::item(kPage, ui::grow) << ui::item(kMatchCase),
        0);
    OnInit_Ids({kPage, 0});
    connect_Events();
    enable_Controls();
    // While the combo has no items, this sets just the match case box. When set_Objects fills the
    // combo later, the earlier category is kNoCategory, and select_Category reads the settings
    // again unless the search object brings a category.
    load_FinderSettings();
    maskPrompt_.subclass(GetDlgItem(kMask));
    maskPrompt_.set_HintText(load_String(kTextMaskPrompt));
    register_DragDrop(true);
    add_Commands();
    if (wxWindow* mask = ui::window_Of(GetDlgItem(kMask)))
        mask->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            // Skip lets the text control handle the focus itself as well; without it the control
            // would miss its own focus handling.
            event.Skip();
            on_MaskFocus();
        });
    Bind(
        wxEVT_SPIN,
        [this](wxSpinEvent& event) {
            const auto position = static_cast<size_t>(event.GetPosition() & 0xFFFF);
            // A position equal to the current level is ignored, so the page is not filled again
            // with the same hits.
            if (position != level_) set_Level(position);
        },
        kLevelSpin);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard has no position, so the mouse position is used
        // instead.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    return false;
}

// page_ goes first, so from here on page_Face returns null. The settings are saved before the base
// runs, because they are read from the controls.
void CFindPersonDlg::OnDestroy() {
    page_ = nullptr;
    if (connections_) connections_->clear();
    connections_ = nullptr;
    save_FinderSettings();
    CEditDlg::OnDestroy();
}

bool CFindPersonDlg::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(l);
        // Enter in the mask searches.
        if (header && header->code == NM_RETURN && header->hwndFrom == GetDlgItem(kMask)) {
            on_Search();
            result = 1;
            return true;
        }
    }
    return CEditDlg::WindowProc(message, w, l, result);
}

bool CFindPersonDlg::PreTranslateMessage(ui::KeyMsg& key) {
    if (translate_Keys(key)) return true;
    return CEditDlg::PreTranslateMessage(key);
}

// May be called again: an earlier connection is cut first, so the page's events do not arrive
// twice.
HRESULT CFindPersonDlg::connect_Events() {
    if (connections_) connections_->clear();
    connections_ = nullptr;
    HRESULT hr = common::CreateAdviseList(&connections_);
    if (FAILED(hr) || !connections_ || !page_) return FAILED(hr) ? hr : E_FAIL;
    // The page's busy events already reach the finder through its registration as a sub-dialog: a second
    // advise would relay each of them twice.
    return connections_->advise(page_.Get(), static_cast<IEditDialog*>(this), com::iid_of<IDialogEvents>);
}

HRESULT CFindPersonDlg::enable_Controls() {
    // Both are needed for a search, so one alone leaves everything disabled.
    const bool ready = search_ && source_;
    CEditDlgBase::enable_Controls(
        ready, {kMaskLabel, kMask, kCategoryLabel, kCategory, kSearch, kRefine, kMenuButton, kPage,
                kResultLabel, kMatchCase, kLevelSpin, kLevelText});
    update_Level();
    return S_OK;
}

// searchEnabled_ is more than the look of the buttons: search and show_Persons test it too, which
// keeps them from running while the page is being filled.
void CFindPersonDlg::enable_Search(bool enable) {
    if (enable == searchEnabled_) return;
    searchEnabled_ = enable;
    for (int id : {kSearch, kRefine})
        if (wxWindow* button = ui::window_Of(GetDlgItem(id))) button->Enable(enable);
}

void CFindPersonDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Turns a condition into an update handler, so each command below states in one line when it
    // is enabled.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    map.on(kSearch, [this] { on_Search(); });
    // 1 is IDOK, so the dialog's default command also starts a search.
    map.on(1, [this] { on_Search(); });
    map.on_update(kSearch, when([this] { return search_ && source_; }));
    map.on(kRefine, [this] { on_Refine(); });
    map.on_update(kRefine, when([this] { return search_ && source_ && lastResult_; }));
    map.on(kFiner, [this] { set_Level(level_ + 1); });
    // With three results the command is enabled at levels 0 and 1 and disabled at 2, the last one.
    map.on_update(kFiner, when([this] { return level_ + 1 < levels_.size(); }));
    map.on(kCoarser, [this] {
        // level_ is unsigned, so at 0 the subtraction would wrap round to a huge number.
        if (level_ > 0) set_Level(level_ - 1);
    });
    map.on_update(kCoarser, when([this] { return level_ != 0; }));
    map.on(kSourceSet, [this] {
        // The set a level was searched in can be opened on its own; kResultSet below does the same
        // with the level's hits.
        ComPtr<IPersonManager> persons;
        if (SUCCEEDED(get_LevelSource(&persons)) && persons) display_Persons(persons.Get());
    });
    map.on_update(kSourceSet, when([this] {
                      ComPtr<IPersonManager> persons;
                      return SUCCEEDED(get_LevelSource(&persons)) && persons;
                  }));
    map.on(kResultSet, [this] {
        ComPtr<IPersonManager> persons;
        if (SUCCEEDED(get_LevelResult(&persons)) && persons) display_Persons(persons.Get());
    });
    map.on_update(kResultSet, when([this] {
                      ComPtr<IPersonManager> persons;
                      return SUCCEEDED(get_LevelResult(&persons)) && persons;
                  }));
    map.on(kInformation, [this] {
        ConfigureObjectW(com::iid_of<IFindResults>, static_cast<IEditDialog*>(this), other_.Get(),
                         reinterpret_cast<LONG_PTR>(context_Object()), hwnd());
    });
    map.on_update(kInformation, when([this] { return !levels_.empty(); }));
    map.on(ui::commands::kHelpIndex, [this] { show_Help(); });
}

// ---- searching

void CFindPersonDlg::on_Search() {
    // Searches at the current level and does not go back to level 0: the result there is replaced.
    // To search the whole set again the user first returns to level 0.
    if (!search_ || !source_) return;
    ShowRefineHint();
    // Released before the search, so that after a failure no old result is left and refining stays
    // disabled.
    lastResult_ = nullptr;
    search(&lastResult_);
}

void CFindPersonDlg::on_Refine() {
    if (!search_ || !source_ || !lastResult_) return;
    ShowLevelHint();
    // Raised before the search, because level_ decides what is searched and where the result goes.
    // From level 0 with one result it becomes 1, the search runs in the hits of levels_[0], and
    // the new result becomes levels_[1]. A failed search takes the step back.
    ++level_;
    lastResult_ = nullptr;
    if (FAILED(search(&lastResult_))) --level_;
}

HRESULT CFindPersonDlg::search(IFindResult** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!search_ || !source_) return E_POINTER;
    // A mask of nothing but blanks ends here, before the search object or the levels are touched.
    const std::u16string mask = trimmed(ui::get_WindowText(GetDlgItem(kMask)));
    if (mask.empty()) return E_INVALIDARG;
    if (!searchEnabled_) return E_FAIL;
    // A search that refuses a criterion would find by the last one: nothing is searched.
    HRESULT hr = search_->put_Text(mask.c_str());
    if (SUCCEEDED(hr)) hr = search_->put_MatchCase(is_Checked(GetDlgItem(kMatchCase)) ? 1 : 0);
    if (SUCCEEDED(hr)) hr = search_->put_Field(current_Category());
    if (FAILED(hr)) return hr;
    ComPtr<IPersonManager> from;
    // Called after the criteria are accepted, because it already cuts off the finer levels. A
    // refused criterion leaves them all in place.
    get_SearchSource(&from);
    // The busy cursor stays until the function returns, so it covers filling the page too.
    wxBusyCursor wait;
    ComPtr<IFindResult> result;
    hr = search_->find(from.Get(), &result);
    if (FAILED(hr) || !result) {
        // A failed search empties the list, so that old hits are not taken for the answer to the
        // new mask.
        show_Persons(nullptr);
        focus_Mask();
        return FAILED(hr) ? hr : E_FAIL;
    }
    // Searching again at an existing level replaces its result, while a first search or a
    // refinement adds one at the end.
    if (level_ < levels_.size())
        levels_[level_] = result;
    else
        levels_.push_back(result);
    // Shown before Detach, which hands the reference to the caller and leaves result empty.
    const HRESULT shown = show_Result(result.Get());
    *out = result.Detach();
    return shown;
}

// Level 0 searches the whole set in source_. Each higher level searches the hits of the one below
// it.
HRESULT CFindPersonDlg::get_SearchSource(IPersonManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IPersonManager> from = source_;
    if (!levels_.empty()) {
        if (level_ > levels_.size()) level_ = levels_.size();
        // Finer results were found within the hits of this level, which is about to be replaced,
        // so they go. With three results and level_ 1, index 2 is erased while 0 and 1 stay;
        // search then overwrites 1.
        if (level_ < levels_.size())
            levels_.erase(levels_.begin() + static_cast<std::ptrdiff_t>(level_) + 1, levels_.end());
    }
    // Above level 0 the user is asked first, with the level number in the question. At level 2 the
    // search then runs in the hits of levels_[1].
    if (level_ > 0) {
        const std::u16string level = number_Text(level_);
        const int answer = TavMessageBoxW(message_Notify(), GetDlgItem(kLevelSpin), kLevelQuestionStyle,
                                          kTextLevelQuestion, level.c_str(), load_String(kTextQuestionEnd));
        if (answer != IDOK && answer != IDYES) return E_FAIL;
        from = nullptr;
        from.Attach(hits_Of(levels_[level_ - 1].Get()));
    }
    *out = from.Detach();
    return S_OK;
}

HRESULT CFindPersonDlg::show_Result(IFindResult* result) {
    ComPtr<IPersonManager> hits;
    // hits_Of returns a counted reference, so it is attached here and released at the end. A null
    // set empties the page.
    hits.Attach(hits_Of(result));
    return show_Persons(hits.Get());
}

HRESULT CFindPersonDlg::show_Persons(IPersonManager* persons) {
    ComPtr<IEditDialog> page = page_Face<IEditDialog>();
    if (!page) return E_FAIL;
    // Comes before the test below, so the level display is right even when filling the page is
    // refused.
    update_Level();
    if (!searchEnabled_) return E_FAIL;
    // Filling the page can set off further events. A nested search or level change finds the flag
    // cleared and fails instead of replacing the list halfway. The flag is set again whether or
    // not the page took the persons.
    enable_Search(false);
    const HRESULT hr = page->set_Objects(persons, other_.Get());
    enable_Search(true);
    return hr;
}

// Shows a stored result without searching again. The finer levels stay, so the user can go back to
// them; they are dropped when a new search starts from here.
HRESULT CFindPersonDlg::set_Level(size_t level) {
    if (level >= levels_.size()) return E_INVALIDARG;
    level_ = level;
    // show_Persons updates the level too, but returns before that when there is no page.
    update_Level();
    return show_Result(levels_[level_].Get());
}

// Levels count from 0, so the highest is one less than the number of results: three results at
// level 1 show (1/2), none show (0/0). The spin button is enabled from the second result on.
void CFindPersonDlg::update_Level() {
    const size_t highest = levels_.empty() ? 0 : levels_.size() - 1;
    if (auto* spin = ui::control_Of<wxSpinButton>(GetDlgItem(kLevelSpin))) {
        // The range is set first, so that the value after it lies within it.
        spin->SetRange(0, static_cast<int>(highest));
        spin->SetValue(static_cast<int>(level_));
        spin->Enable(highest > 0);
    }
    ui::SetWindowText(GetDlgItem(kLevelText),
                      u"(" + number_Text(level_) + u"/" + number_Text(highest) + u")");
}

// For a stored level this is the set its result was searched in; without one it is source_, the
// set the first search will use. The caller gets its own reference.
HRESULT CFindPersonDlg::get_LevelSource(IPersonManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (level_ < levels_.size()) {
        ComPtr<IUnknown> from;
        const HRESULT hr = levels_[level_]->get_Object(&from);
        if (FAILED(hr) || !from) return FAILED(hr) ? hr : E_FAIL;
        return from->QueryInterface(IID_PPV_ARGS(out));
    }
    if (!source_) return E_INVALIDARG;
    return source_.CopyTo(out);
}

HRESULT CFindPersonDlg::get_LevelResult(IPersonManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Without a stored result at the level the last one found is used. With neither, E_INVALIDARG
    // is returned.
    IFindResult* result = level_ < levels_.size() ? levels_[level_].Get() : lastResult_.Get();
    if (!result) return E_INVALIDARG;
    *out = hits_Of(result);
    return *out ? S_OK : E_FAIL;
}

HRESULT CFindPersonDlg::display_Persons(IPersonManager* persons) {
    return DisplayObjectW(com::iid_of<IPersonManager>, persons, other_.Get(),
                          reinterpret_cast<LONG_PTR>(context_Object()), hwnd());
}

// ---- focus, text and drops

void CFindPersonDlg::focus_Mask() {
    // The whole text is selected, so typing replaces the old mask. Taking the focus also runs
    // on_MaskFocus through the handler bound in OnInitDialog.
    if (auto* mask = ui::control_Of<wxTextCtrl>(GetDlgItem(kMask))) {
        mask->SetFocus();
        mask->SelectAll();
        mask->ShowPosition(mask->GetInsertionPoint());
    }
    // A list that keeps its selection only keeps its highlight: the typing goes to the mask.
    if (ComPtr<ISelectionTarget> page = page_Face<ISelectionTarget>()) (void)page->set_Selected(nullptr);
}

void CFindPersonDlg::focus_List() {
    // A list that cannot select its first row takes the focus with the selection it has.
    if (ComPtr<ISelectionTarget> page = page_Face<ISelectionTarget>()) (void)page->set_SelectedId(0);
}

// Working in the mask means that no person is chosen any more, so both the kept person and the
// page's selection are cleared. Listeners then get the selection face and the searched set, and
// the finder's menu is announced.
void CFindPersonDlg::on_MaskFocus() {
    selected_ = nullptr;
    // The dialog's own choice is cleared above; a list that keeps its selection only keeps its highlight.
    if (ComPtr<ISelectionTarget> page = page_Face<ISelectionTarget>()) (void)page->set_Selected(nullptr);
    // The set travels as a plain number without a reference of its own, so a receiver that wants
    // to keep it has to add one.
    busy_Notify()->set_Progress(static_cast<ISelectionTarget*>(&faces_->select),
                                reinterpret_cast<LONG_PTR>(source_.Get()));
    ShowHint(kMenuButton, kTextMenuHint, get_ClassKey().c_str());
    FireOnMenu(static_cast<int>(kMenu));
}

// Puts the text into the mask and searches at once. The result tells whether the text was
// accepted, not whether the search found anything.
HRESULT CFindPersonDlg::set_MaskText(IUnknown* text) {
    ComPtr<IStringable> stringable;
    const char16_t* value = nullptr;
    if (!text || FAILED(text->QueryInterface(IID_PPV_ARGS(&stringable))) ||
        FAILED(stringable->get_String(&value)))
        return E_INVALIDARG;
    const HRESULT hr = faces_->text.put_Text(value);
    if (SUCCEEDED(hr)) on_Search();
    return hr;
}

// The dropped object is a holder: its selected content is asked for as text. Anything without text
// gives E_INVALIDARG, and the mask keeps what it had.
HRESULT CFindPersonDlg::drop_Object(IUnknown* source) {
    ComPtr<ISelection> dropped;
    ComPtr<IUnknown> text;
    if (!source || FAILED(source->QueryInterface(IID_PPV_ARGS(&dropped))) ||
        FAILED(dropped->get_Selected(com::iid_of<IStringable>, com::void_pp(&text))))
        return E_INVALIDARG;
    return set_MaskText(text.Get());
}

// on_Search calls this before the mask is read, so an empty mask does not hold the hint back.
void CFindPersonDlg::ShowRefineHint() {
    ShowHint(kRefine, kTextRefineHint, u"CFindPersonDlg::ShowRefineHint");
}

// Belongs to refining and points at the spin button, which leads back to the coarser results.
void CFindPersonDlg::ShowLevelHint() {
    ShowHint(kLevelSpin, kTextLevelHint, u"CFindPersonDlg::ShowLevelHint");
}
