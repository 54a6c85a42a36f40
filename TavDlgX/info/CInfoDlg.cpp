/*
 * Shows one person in property trees beside a picture pane and lets the user move on to relatives.
 * Display and refresh_Person lead to show_Person, which empties the trees and fills parents,
 * partners and information; the selected partner decides which children appear, and activating a
 * relative shows that person. Tree items carry plain object pointers that held_ keeps alive, so
 * trees are emptied before held_ is. Until OnInitDialog sets ready_, a person is merely stored, to
 * be shown once the window stands.
 */
#include "TavDlgX/info/CInfoDlg.h"

#include <algorithm>
#include <functional>

#include <wx/stattext.h>
#include <wx/window.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/personpages/BirthOrder.h"
#include "TavDlgX/services/TextHelpers.h"
#include "model/IDate.h"
#include "model/IEnumItems.h"
#include "model/IEnumObjectInfo.h"
#include "model/IEnumObjects.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IFamilyTree.h"
#include "model/IImageManager.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IObjectSequence.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/guid.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr GUID kInfoDlgClass = com::make_guid("C3C85103-C166-44BC-88F2-8F64F4A5B86F");
constexpr int kInfoIcon = 8993, kInfoIconAway = 8994;
// Headings of the relation trees.
constexpr UINT kFirstParentText = 4183, kSecondParentText = 4184, kPartnersText = 4175, kChildrenText = 4186;
constexpr int kRelationControls[] = {CInfoDlg::kParentsHeading,  CInfoDlg::kParentsTree,
                                     CInfoDlg::kPartnersHeading, CInfoDlg::kPartnersTree,
                                     CInfoDlg::kChildrenHeading, CInfoDlg::kChildrenTree};

wxString text_Of(const char16_t* text) {
    return ui::to_Wx(text::view(text));
}

HRESULT log_Info(const char* method, HRESULT hr) {
    return log_EditFailure(method, hr);
}

// The packed date of the family's marriage, when there is one.
bool marriage_Date(IFamily* family, LONG* date) {
    ComPtr<IUnknown> events;
    ComPtr<IEventList> list;
    ComPtr<IEvent> marriage;
    ComPtr<IDate> when;
    // The chain stops at the first step that fails or delivers null, so later steps have a valid
    // object, and date is written by the last one alone. is_Empty answers an HRESULT in which S_OK
    // means empty; as S_OK is 0, it has to be compared and cannot be tested like a bool.
    return family && SUCCEEDED(family->get_Events(&events)) && events && SUCCEEDED(events.As(&list)) &&
           SUCCEEDED(list->get_EventByTag(u"MARR", &marriage)) && marriage &&
           SUCCEEDED(marriage->get_Date(&when)) && when && when->is_Empty() != S_OK &&
           SUCCEEDED(when->get_Packed(date));
}

}  // namespace

void sort_ByMarriage(std::vector<ComPtr<IFamily>>& families) {
    // What the comparison needs of a family, read once beforehand, so that sorting makes no COM
    // calls and sees the same values throughout.
    struct Key {
        bool dated = false;
        LONG date = 0;
        IUnknown* identity = nullptr;
    };
    std::vector<Key> keys;
    for (const auto& family : families) {
        Key key;
        key.dated = marriage_Date(family.Get(), &key.date);
        // QueryInterface for IUnknown gives the one pointer that stands for the object's identity
        // in COM, whichever interface the list holds.
        ComPtr<IUnknown> identity;
        family->QueryInterface(IID_PPV_ARGS(&identity));
        key.identity = identity.Get();  // the family keeps it alive
        keys.push_back(key);
    }
    // Sorts indexes instead of the families, since keys and families share their positions. Dates
    // 30, 10, 20 turn the order 0, 1, 2 into 1, 2, 0, and the families are then collected in that
    // order.
    std::vector<std::size_t> order(families.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A merge sort stays within the list whatever a mixed list's comparison answers.
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        // Two dated families compare by date, and equal dates keep their order because the sort is
        // stable. As soon as one of the pair has no date, the identity pointers decide.
        if (keys[a].dated && keys[b].dated) return keys[a].date < keys[b].date;
        // std::less orders pointers to unrelated objects consistently, which the plain < operator
        // does not promise.
        return std::less<IUnknown*>()(keys[a].identity, keys[b].identity);
    });
    std::vector<ComPtr<IFamily>> sorted;
    for (std::size_t index : order)
        sorted.push_back(families[index]);
    families = std::move(sorted);
}

// ---- construction and faces

CInfoDlg::CInfoDlg(IUnknown* context)
    : CEditDlg(kInfoTemplate, context, nullptr), icons_(CTavImageList::create_Small()) {}

CInfoDlg::~CInfoDlg() {
    // The connections go first, so that no event arrives while the pane is being taken apart.
    if (connections_) connections_->clear();
    held_.clear();
}

const GUID* CInfoDlg::CClassFace::get_ClassId() {
    return &kInfoDlgClass;
}

void* CInfoDlg::query_Face(REFIID iid) {
    // The pane's own answers to the busy and picture events come before the base's relays.
    if (iid == com::iid_of<IBusyNotify>) return static_cast<IBusyNotify*>(&busyNotify_);
    if (iid == com::iid_of<IBusyEvents>) return static_cast<IBusyEvents*>(&busyEvents_);
    if (iid == com::iid_of<IImageEvents>) return static_cast<IImageEvents*>(&images_);
    if (iid == com::iid_of<IPersonEvents>) return static_cast<IPersonEvents*>(&personChanges_);
    // The base comes before the two faces below, so they answer only where it has nothing to
    // offer.
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IText>) return static_cast<IText*>(&text_);
    if (iid == com::iid_of<IClassInfo>) return static_cast<IClassInfo*>(&class_);
    return nullptr;
}

HRESULT CInfoDlg::get_String(const char16_t** text) {
    if (!text) return E_INVALIDARG;
    *text = nullptr;
    ComPtr<IStringable> stringable;
    // A failing step, or a success without a text, leaves the result null and gives E_FAIL, so a
    // caller may rely on a text after S_OK.
    if (!person_ || FAILED(person_.As(&stringable)) || FAILED(stringable->get_String(text)) || !*text) {
        *text = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CInfoDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return log_Info("CInfoDlg::set_Object", hr);
    ComPtr<IPerson> person;
    // Attach takes over the reference that query_ObjectOrOther hands out. When neither object is a
    // person, Display gets null and the pane is emptied.
    person.Attach(static_cast<IPerson*>(query_ObjectOrOther(com::iid_of<IPerson>, object, other)));
    return Display(person.Get());
}

HRESULT CInfoDlg::set_Mode(int mode) {
    const HRESULT hr = CEditDlg::set_Mode(mode);
    if (FAILED(hr)) return log_Info("CInfoDlg::set_Mode", hr);
    update_Layout(true);
    return hr;
}

bool CInfoDlg::has_Mode(int bit) {
    int mode = -1;
    (void)get_Mode(&mode);  // fails only for a null out
    // -1 stands for an unknown mode and must be ruled out first: its bits are all set, so -1 & bit
    // would be non-zero for whichever bit is asked.
    return mode != -1 && (mode & bit) != 0;
}

ui::PropTree* CInfoDlg::prop_Tree(int id) const {
    // Null before the window exists or when the control is no PropTree. The display methods take a
    // null tree to mean that there is nothing to fill.
    return IsWindow() ? dynamic_cast<ui::PropTree*>(ui::window_Of(GetDlgItem(id))) : nullptr;
}

IUnknown* CInfoDlg::item_Object(ui::PropTree* tree, ui::PropTree::Item item) const {
    // The item's data is an untyped pointer. The cast back is right because hold stores an
    // IUnknown*; data set in another way would have to keep to that type.
    return tree ? static_cast<IUnknown*>(tree->data(item)) : nullptr;
}

void CInfoDlg::hold(ui::PropTree* tree, ui::PropTree::Item item, IUnknown* object) {
    if (!object) return;
    // held_ takes a counted reference because the tree item stores a bare pointer. The reference
    // lasts until clear_Trees, even if the item itself is deleted earlier. Without an object the
    // item simply gets no data.
    held_.emplace_back(object);
    tree->set_Data(item, object);
}

void CInfoDlg::show_Status(const char16_t* text) {
    if (IsWindow()) ui::SetWindowText(GetDlgItem(kStatus), text::view(text));
}

// ---- displaying

HRESULT CInfoDlg::Display(IPerson* person) {
    // Showing the same person again would rebuild the trees and lose the user's selection and open
    // branches. Null passes this test, so the pane can be emptied repeatedly.
    if (person && tavdlgx::same_Object(person, person_.Get())) return S_OK;
    const HRESULT hr = show_Person(person);
    if (FAILED(hr)) return log_Info("CInfoDlg::Display", hr);
    // show_Person has dropped the old connections by way of clear_Trees, so they are made anew for
    // the person now shown. Before the window is ready this is left to the later call from
    // OnInitDialog.
    if (person_ && ready_) return Advise();
    return hr;
}

HRESULT CInfoDlg::has_Picture(IPerson* person) {
    if (!person) return E_FAIL;
    // The answer is an HRESULT, and callers compare it with S_OK: a test with SUCCEEDED would take
    // S_FALSE for a yes.
    return person->has_Images();
}

void CInfoDlg::ensure_InfoFilter(IPerson* person) {
    // The filter is made once, by the factory of the first person's tree that can supply it, and
    // kept until OnDestroy. If a step fails, filter_ stays null: get_ObjectInfo then works
    // unfiltered, and the next person shown brings another try.
    if (filter_ || !person) return;
    ComPtr<IUnknown> tree;
    ComPtr<IObjectFactory> factory;
    ComPtr<IUnknown> made;
    if (FAILED(find_Tree(person, &tree)) || !tree || FAILED(tree.As(&factory)) ||
        FAILED(factory->create_Object(com::iid_of<IInfoFilter>, &made)) || !made)
        return;
    ComPtr<IInfoFilter> filter;
    if (FAILED(made.As(&filter))) return;
    (void)filter->put_Filter(nullptr);  // a new book has no selection to clear
    filter_ = filter;
}

void CInfoDlg::clear_Trees() {
    // The order matters: first the connections, so no event comes in between; then the items with
    // their plain pointers; and last held_, which keeps the objects behind those pointers alive.
    if (connections_) connections_->clear();
    connections_ = nullptr;
    for (int id : {kInfoTree, kParentsTree, kPartnersTree, kChildrenTree})
        if (ui::PropTree* tree = prop_Tree(id)) tree->delete_All();
    held_.clear();
}

HRESULT CInfoDlg::show_Person(IPerson* person) {
    if (person && tavdlgx::same_Object(person, person_.Get())) return S_OK;
    if (!ready_) {
        // Kept until the window exists, which shows it then.
        person_ = person;
        return S_OK;
    }
    person_ = person;
    // Forgets the family of the previous person. Otherwise DisplayChildren, when the same family
    // comes up again, would take its children as already shown and leave the emptied tree empty.
    family_ = nullptr;
    // Has to come before the trees are filled, as get_ObjectInfo runs the entries through this
    // filter.
    ensure_InfoFilter(person);
    clear_Trees();
    update_Layout(has_Picture(person) == S_OK);
    // The results of both calls are dropped: in compact mode they answer E_FAIL by design, because
    // the relation trees are hidden then. What this method reports is the result of the
    // information tree.
    DisplayParents(prop_Tree(kParentsTree), person);
    DisplayPartners(prop_Tree(kPartnersTree), person);
    show_Picture(kPicturePane, person);
    const HRESULT hr = show_Information();
    update_Enabling();
    return hr;
}

HRESULT CInfoDlg::CPersonChangeFace::OnPersonChanged(LONG_PTR value) {
    // The value is only compared, never used as an object: senders may pass other values.
    IPerson* shown = owner_->person_.Get();
    return shown && value == reinterpret_cast<LONG_PTR>(static_cast<IUnknown*>(shown))
               ? owner_->refresh_Person()
               : S_OK;
}

HRESULT CInfoDlg::refresh_Person() {
    // OnDestroy has begun to empty the trees; a change reported from then on must not fill them
    // again.
    if (destroying_) return S_OK;
    // person_ is emptied so that show_Person does not stop at its test for the same person. The
    // local reference keeps the person alive until it is stored again.
    ComPtr<IPerson> person = std::move(person_);
    person_ = nullptr;
    return show_Person(person.Get());
}

HRESULT CInfoDlg::get_ObjectInfo(IUnknown* object, IObjectInfo** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!object) return E_INVALIDARG;
    ComPtr<IObjectInfo> info;
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&info));
    if (FAILED(hr)) return hr;
    if (filter_) {
        ComPtr<IObjectInfo> filtered;
        // A filter that succeeds without delivering an object leaves the unfiltered information in
        // use; a filter that fails ends the call, with the result still null.
        if (SUCCEEDED(hr = filter_->filter_Object(&filtered, info.Get())) && filtered) info = filtered;
        if (FAILED(hr)) return hr;
    }
    *out = info.Detach();
    return S_OK;
}

HRESULT CInfoDlg::add_InfoItems(ui::PropTree* tree, ui::PropTree::Item item, IObjectInfo* info) {
    ComPtr<IUnknown> properties;
    ComPtr<IObjectSequence> items;
    // An item without properties (a plain value) has nothing under it.
    if (FAILED(info->get_Properties(&properties)) || !properties || FAILED(properties.As(&items)) || !items)
        return S_OK;
    HRESULT hr = S_OK;
    for (com::CEnumCursor<IEnumObjectInfo> cursor(items.Get()); !cursor.at_End(); cursor.advance()) {
        IObjectInfo* property = cursor.get();
        if (!property) continue;
        const char16_t* label = nullptr;
        const char16_t* value = nullptr;
        // Stops at the first property whose caption fails. The items added before it stay in the
        // tree, and the caller learns of the failure.
        if (FAILED(hr = property->get_Caption(&label, &value))) return hr;
        ComPtr<IIconSource> icon;
        // A property without an icon gets -1 and thus no image.
        const int image = SUCCEEDED(property->QueryInterface(IID_PPV_ARGS(&icon))) && icon
                              ? icons_.add_Icon(icon.Get())
                              : -1;
        const ui::PropTree::Item child =
            tree->add_Value(item, text_Of(label), text_Of(value), text_Of(value), image);
        // Keeps the property with its item, so that fill_NextLevel can ask it for its own
        // properties later.
        hold(tree, child, property);
    }
    return S_OK;
}

HRESULT CInfoDlg::fill_NextLevel(ui::PropTree* tree, ui::PropTree::Item item) {
    if (!tree) return E_POINTER;
    // Fills the children's children, one level ahead of what is visible, so that the tree knows
    // which lines can be opened. When a branch A opens, on_Expanding calls this for A, and A's
    // children in turn receive theirs. The tree thus grows as it is opened instead of being read
    // in full at the start.
    for (const ui::PropTree::Item& child : tree->children(item)) {
        // A child that was filled earlier is skipped, or opening a branch a second time would
        // double its lines.
        if (tree->has_Children(child)) continue;
        IUnknown* object = item_Object(tree, child);
        ComPtr<IObjectInfo> info;
        if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&info))) || !info) continue;
        const HRESULT hr = add_InfoItems(tree, child, info.Get());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CInfoDlg::show_Information() {
    ui::PropTree* tree = prop_Tree(kInfoTree);
    if (!tree) return S_OK;
    tree->delete_All();
    if (!person_) return S_OK;
    ComPtr<IObjectInfo> info;
    HRESULT hr = get_ObjectInfo(person_.Get(), &info);
    const char16_t* kind = nullptr;
    const char16_t* text = nullptr;
    if (SUCCEEDED(hr)) hr = info->get_Caption(&kind, &text);
    // A person whose information cannot be read shows an empty tree; the display reports the failure.
    if (FAILED(hr)) return hr;
    const ui::PropTree::Item root = tree->add_Heading(tree->root(), text_Of(kind), text_Of(text));
    // The next level is filled only after the person's own items were added without a failure. The
    // root is opened in either case and shows what there is.
    if (SUCCEEDED(hr = add_InfoItems(tree, root, info.Get()))) hr = fill_NextLevel(tree, root);
    tree->expand(root);
    return hr;
}

HRESULT CInfoDlg::Display(ui::PropTree* tree, ui::PropTree::Item heading, IUnknown* object) {
    if (!object || !tree) return S_OK;
    ComPtr<IObjectInfo> info;
    const HRESULT hr = get_ObjectInfo(object, &info);
    // The failure is logged and not returned, so the caller goes on, for instance with the second
    // parent; the heading then stands without lines below it.
    if (FAILED(hr))
        log_Info("CInfoDlg::Display", hr);
    else
        add_InfoItems(tree, heading, info.Get());
    fill_NextLevel(tree, heading);
    tree->expand(heading);
    return S_OK;
}

HRESULT CInfoDlg::add_ObjectItem(ui::PropTree* tree, ui::PropTree::Item parent, IUnknown* object,
                                 ui::PropTree::Item* out) {
    ComPtr<IObjectInfo> info;
    HRESULT hr = get_ObjectInfo(object, &info);
    const char16_t* label = nullptr;
    const char16_t* value = nullptr;
    if (SUCCEEDED(hr)) hr = info->get_Caption(&label, &value);
    if (FAILED(hr)) return hr;
    ComPtr<IIconSource> icon;
    const int image =
        SUCCEEDED(info->QueryInterface(IID_PPV_ARGS(&icon))) && icon ? icons_.add_Icon(icon.Get()) : -1;
    *out = tree->add_Value(parent, text_Of(label), text_Of(value), text_Of(value), image);
    // The item keeps the object itself and not the information its caption came from, because
    // find_Upwards later asks it for IPerson or IFamily.
    hold(tree, *out, object);
    return S_OK;
}

HRESULT CInfoDlg::DisplayParents(ui::PropTree* tree, IPerson* person) {
    // The relation trees are hidden in compact mode, so nothing is read for them. show_Person
    // ignores this E_FAIL.
    if (is_Compact()) return E_FAIL;
    if (!tree) return S_OK;
    tree->delete_All();
    if (!person) return S_OK;
    ComPtr<IPerson> first, second;
    const HRESULT hr = person->get_Parents(&first, &second);
    if (FAILED(hr)) return log_Info("CInfoDlg::DisplayParents", hr);
    const std::pair<IPerson*, UINT> parents[] = {{first.Get(), kFirstParentText},
                                                 {second.Get(), kSecondParentText}};
    for (const auto& [parent, textId] : parents) {
        if (!parent) continue;
        const ui::PropTree::Item heading = tree->add_Heading(tree->root(), text_Of(load_String(textId)));
        Display(tree, heading, parent);
        // With the parent stored at the heading, activating a line below it finds that person by
        // climbing up to the heading.
        hold(tree, heading, parent);
    }
    return S_OK;
}

HRESULT CInfoDlg::DisplayPartners(ui::PropTree* tree, IPerson* person) {
    if (is_Compact()) return E_FAIL;
    if (!tree) return S_OK;
    tree->delete_All();
    if (!person) return S_OK;
    std::vector<ComPtr<IFamily>> families;
    ComPtr<IItemCollection> collection;
    HRESULT hr = person->get_Families(&collection);
    if (SUCCEEDED(hr) && collection)
        for (com::CEnumCursor<IEnumItems> cursor(collection.Get()); !cursor.at_End(); cursor.advance()) {
            ComPtr<IFamily> family;
            // Entries that are null or no families are passed over without a message.
            if (cursor.get() && SUCCEEDED(cursor.get()->QueryInterface(IID_PPV_ARGS(&family))))
                families.push_back(std::move(family));
        }
    sort_ByMarriage(families);
    const ui::PropTree::Item heading = tree->add_Heading(tree->root(), text_Of(load_String(kPartnersText)));
    for (const auto& family : families) {
        ui::PropTree::Item item;
        // The first family that cannot be shown ends the list. The ones before it stay and the
        // failure is logged, but the method still answers S_OK.
        if (FAILED(hr = add_ObjectItem(tree, heading, family.Get(), &item))) break;
    }
    if (FAILED(hr)) log_Info("CInfoDlg::DisplayPartners", hr);
    fill_NextLevel(tree, heading);
    tree->expand(heading);
    const std::vector<ui::PropTree::Item> items = tree->children(heading);
    if (!items.empty()) tree->select(items.front());
    // Called directly, so the children do not depend on the selection in code sending an event.
    // Should the event come as well, DisplayChildren returns early for the same family. Without a
    // partner the family is null and the children tree is emptied.
    on_PartnerSelected();
    return S_OK;
}

HRESULT CInfoDlg::DisplayChildren(ui::PropTree* tree, IFamily* family) {
    // Moving the selection between lines of one family ends here, as find_Upwards leads each of
    // them to the same family.
    if (family && tavdlgx::same_Object(family, family_.Get())) return S_OK;
    if (is_Compact()) return E_FAIL;
    // Remembered even without a tree: on_InfoFocus passes the family on, and the test above needs
    // it.
    family_ = family;
    if (!tree) return S_OK;
    tree->delete_All();
    if (!family) return S_OK;
    ComPtr<IObjectCollection> children;
    HRESULT hr = family->get_Children(&children);
    if (FAILED(hr)) return log_Info("CInfoDlg::DisplayChildren", hr);
    std::vector<ComPtr<IPerson>> found;
    if (children)
        for (com::CEnumCursor<IEnumObjects> cursor(children.Get()); !cursor.at_End(); cursor.advance()) {
            ComPtr<IPerson> child;
            if (cursor.get() && SUCCEEDED(cursor.get()->QueryInterface(IID_PPV_ARGS(&child))))
                found.push_back(std::move(child));
        }
    // birth_Order works on plain pointers; found holds the references and has to live until the
    // loop below is done.
    std::vector<IPerson*> persons;
    for (const auto& child : found)
        persons.push_back(child.Get());
    const ui::PropTree::Item heading = tree->add_Heading(tree->root(), text_Of(load_String(kChildrenText)));
    // The result consists of indexes into persons: 2, 0, 1 would show the third child first.
    for (std::size_t index : birth_Order(persons)) {
        ui::PropTree::Item item;
        const HRESULT added = add_ObjectItem(tree, heading, persons[index], &item);
        // A child that cannot be shown ends the list and is logged, while the returned value
        // remains that of get_Children.
        if (FAILED(added)) {
            log_Info("CInfoDlg::DisplayChildren", added);
            break;
        }
    }
    fill_NextLevel(tree, heading);
    tree->expand(heading);
    return hr;
}

HRESULT CInfoDlg::show_Picture(int controlId, IPerson* person) {
    ComPtr<IImageManager> images;
    // images stays null for no person or a person without an image manager. The pane is still
    // given both, so that it drops the pictures of the person before.
    if (person) person->get_Images(&images);
    ComPtr<IEditDialog> pane;
    if (FAILED(query_Control(GetDlgItem(controlId), com::iid_of<IEditDialog>, com::void_pp(&pane))) || !pane)
        return S_FALSE;
    return pane->set_Objects(images.Get(), person);
}

IUnknown* CInfoDlg::find_Upwards(ui::PropTree* tree, ui::PropTree::Item item, REFIID iid) const {
    // Climbs from the item towards the root and returns the first object that offers the
    // interface. A property line below a family in the partners tree thus leads to that family.
    // The result carries no reference of its own and is valid until clear_Trees empties held_.
    for (; item.IsOk(); item = tree->parent(item)) {
        IUnknown* object = item_Object(tree, item);
        ComPtr<IUnknown> face;
        if (object && SUCCEEDED(object->QueryInterface(iid, com::void_pp(&face))) && face) return object;
    }
    return nullptr;
}

void CInfoDlg::on_PartnerSelected() {
    ui::PropTree* partners = prop_Tree(kPartnersTree);
    ComPtr<IFamily> family;
    // Without a tree, a selection or a family on the way up, family stays null and the children
    // tree is emptied.
    if (partners)
        if (IUnknown* found = find_Upwards(partners, partners->selection(), com::iid_of<IFamily>))
            found->QueryInterface(IID_PPV_ARGS(&family));
    DisplayChildren(prop_Tree(kChildrenTree), family.Get());
}

void CInfoDlg::on_Activated(ui::PropTree* tree, ui::PropTree::Item item) {
    if (!tree) return;
    ComPtr<IPerson> person;
    if (IUnknown* found = find_Upwards(tree, item, com::iid_of<IPerson>)) {
        // show_Person empties the trees and held_, which ends the life of item and perhaps of
        // found. The reference in person is what carries the new person through that.
        if (SUCCEEDED(found->QueryInterface(IID_PPV_ARGS(&person)))) show_Person(person.Get());
        return;
    }
    if (!person_) return;
    ComPtr<IFamily> family;
    ComPtr<IPerson> partner;
    // Reached when no person lies on the way up: the line belongs to a family, and the partner of
    // the person shown is meant. Searching for the person first matters, as a person nearer or
    // further up takes precedence over the family.
    if (IUnknown* found = find_Upwards(tree, item, com::iid_of<IFamily>))
        if (SUCCEEDED(found->QueryInterface(IID_PPV_ARGS(&family))) &&
            SUCCEEDED(family->get_Partner(person_.Get(), &partner)) && partner)
            show_Person(partner.Get());
}

void CInfoDlg::on_Expanding(ui::PropTree* tree, ui::PropTree::Item item) {
    if (tree) fill_NextLevel(tree, item);
}

void CInfoDlg::on_InfoFocus() {
    busyNotify_.set_Progress(person_.Get(), reinterpret_cast<LONG_PTR>(family_.Get()));
    ShowHint(kMenuButton, 4584, get_ClassKey().c_str());
    FireOnMenu(static_cast<int>(kHostMenu));
}

// ---- layout and enabling

void CInfoDlg::enable_Controls(bool enable) {
    CEditDlgBase::enable_Controls(
        enable, {kMenuButton, kInfoHeading, kParentsHeading, kInfoTree, kParentsTree, kPartnersHeading,
                 kPartnersTree, kChildrenHeading, kChildrenTree, kStatus});
}

void CInfoDlg::update_Enabling() {
    enable_Controls(person_ != nullptr);
}

void CInfoDlg::show_Controls(bool show, std::initializer_list<int> ids) {
    if (!IsWindow()) return;
    for (int id : ids) {
        // A 0 ends the list early, so ids after it would be ignored.
        if (id == 0) break;
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Show(show);
    }
}

void CInfoDlg::update_Layout(bool pictureAllowed) {
    if (!IsWindow()) return;
    // The picture needs both: the caller's consent, which show_Person derives from the person's
    // images, and a mode without the kNoPicture bit.
    const bool picture = pictureAllowed && !has_Mode(kNoPicture);
    const bool compact = is_Compact();
    ui::Pane info = ui::vpane(5) << (ui::hpane(5) << ui::item(kInfoHeading, ui::grow_h)
                                                  << ui::item(kMenuButton, ui::centre))
                                 << ui::item(kInfoTree, ui::grow);
    ui::Pane main = ui::hpane(5);
    // Builds the columns from left to right: the picture, or an empty item in its place, then the
    // information, and the relation trees unless the pane is compact.
    main << (picture ? ui::item(kPicturePane, ui::grow) : ui::item(0, ui::grow_v)) << info;
    if (!compact)
        main << (ui::vpane(5) << ui::item(kParentsHeading, ui::grow_h) << ui::item(kParentsTree, ui::grow)
                              << ui::item(kPartnersHeading, ui::grow_h) << ui::item(kPartnersTree, ui::grow)
                              << ui::item(kChildrenHeading, ui::grow_h) << ui::item(kChildrenTree, ui::grow));
    // What the layout leaves out is hidden first, so it takes no room.
    if (wxWindow* pane = ui::window_Of(GetDlgItem(kPicturePane))) pane->Show(picture);
    show_Controls(!compact, {kParentsHeading, kParentsTree, kPartnersHeading, kPartnersTree, kChildrenHeading,
                             kChildrenTree, 0});
    ui::apply_Panes(wx(), ui::vpane(5) << main << ui::item(kStatus, ui::grow_h), 5);
}

// ---- window

void CInfoDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, id, ui::to_Wx(item.text));
    });
}

void CInfoDlg::show_Menu(const POINT& at) {
    track_MenuResource(kMenu, &at);
}

bool CInfoDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    for (int id : {kInfoTree, kChildrenTree, kPartnersTree, kParentsTree}) {
        // The trees are made here and not by the template. They take over the control ids, by
        // which prop_Tree finds them later, and the small starting size is replaced by the layout.
        auto* tree = new ui::PropTree(wx(), id, id == kInfoTree, wxDefaultPosition, wxSize(100, 10));
        tree->set_Images(icons_.images());
        tree->Bind(wxEVT_TREELIST_ITEM_EXPANDING,
                   [this, tree](wxTreeListEvent& event) { on_Expanding(tree, event.GetItem()); });
        // Activation is bound for the relation trees alone: the information tree describes the
        // person already shown, so there is nobody to move on to.
        if (id != kInfoTree)
            tree->Bind(wxEVT_TREELIST_ITEM_ACTIVATED,
                       [this, tree](wxTreeListEvent& event) { on_Activated(tree, event.GetItem()); });
        if (id == kPartnersTree)
            tree->Bind(wxEVT_TREELIST_SELECTION_CHANGED, [this](wxTreeListEvent& event) {
                event.Skip();
                on_PartnerSelected();
            });
        // Bound to the view inside the control, since that is the window which takes the keyboard
        // focus.
        if (id == kInfoTree)
            tree->tree()->GetView()->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
                event.Skip();
                on_InfoFocus();
            });
    }
    if (create_DerivedFont(headingFont_, hwnd(), true, false, false, 1, 1))
        for (int id : {kInfoHeading, kParentsHeading, kPartnersHeading, kChildrenHeading})
            if (wxWindow* heading = ui::window_Of(GetDlgItem(id))) heading->SetFont(headingFont_);
    // The menu button opens the pane's menu below itself.
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kInfoIcon, kInfoIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    // Expanding and collapsing from the menu reach the pane and change nothing.
    commands().on(kExpand, [] {});
    commands().on(kCollapse, [] {});
    commands().on(kHelp, [this] { show_Help(); });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // Called from the keyboard, the event has no position, and the menu opens at the mouse
        // pointer.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        show_Menu(POINT{at.x, at.y});
    });
    // Set once the trees exist and before OnInit, so that a person arriving from here on is shown
    // at once and not merely stored.
    ready_ = true;
    // The picture pane joins as the pane's sub-dialog; the objects given so far are shown then.
    ComPtr<IUnknown> context;
    get_Context(&context);
    host_Dialog(*this, kPicturePane, kPictureKind, context.Get());
    // The stored person is moved out of person_, because Display would otherwise find the same
    // person there and do nothing.
    ComPtr<IPerson> waiting = std::move(person_);
    person_ = nullptr;
    OnInit({});
    // A control whose pane could not be made answers for itself, not with an edit dialog: it stays out.
    ComPtr<IEditDialog> picture;
    if (SUCCEEDED(
            query_Control(GetDlgItem(kPicturePane), com::iid_of<IEditDialog>, com::void_pp(&picture))) &&
        picture)
        OnInitSubItem(picture.Get());
    // A person set since then takes precedence over the waiting one.
    if (waiting && !person_) Display(waiting.Get());
    // Repeated for the case that nobody was waiting: the pane needs its layout without a person
    // too.
    update_Layout(person_ && has_Picture(person_.Get()) == S_OK);
    update_Enabling();
    return true;
}

void CInfoDlg::OnDestroy() {
    // Set before the trees are emptied, so that refresh_Person ignores a change reported during
    // the teardown. The trees go before the base's part, since prop_Tree finds them only while the
    // window exists.
    destroying_ = true;
    clear_Trees();
    CEditDlg::OnDestroy();
    filter_ = nullptr;
}

HRESULT CInfoDlg::Advise() {
    // The old list is cleared before the new one is made, or a change in the tree would be heard
    // twice.
    if (connections_) connections_->clear();
    connections_ = nullptr;
    HRESULT hr = common::CreateAdviseList(&connections_);
    if (FAILED(hr)) return log_Info("CInfoDlg::Advise", hr);
    ComPtr<IUnknown> tree;
    if (!person_ || FAILED(hr = find_Tree(person_.Get(), &tree)) || !tree) {
        // hr may still be a success here, with no person or a null tree, so E_FAIL is logged in
        // its place. The method answers S_OK, because the person is shown all the same and merely
        // does not follow changes.
        log_Info("CInfoDlg::Advise", FAILED(hr) ? hr : E_FAIL);
        return S_OK;
    }
    // The tree is the source and the pane the receiver: its person changes arrive at
    // OnPersonChanged, which rebuilds the pane if the person shown is meant.
    connections_->advise(tree.Get(), static_cast<IEditDialog*>(this), com::iid_of<IPersonEvents>);
    // The picture pane hears the tree's picture changes, and the tree the pane's (a pane that cannot be
    // reached is logged there; without it only its events are missed).
    (void)add_ConnectionFromCtrl(connections_.Get(), kPicturePane, tree.Get(), com::iid_of<IImageEvents>);
    ComPtr<IUnknown> pane;
    if (SUCCEEDED(query_Control(GetDlgItem(kPicturePane), com::iid_of<IUnknown>, com::void_pp(&pane))) &&
        pane)
        connections_->advise(tree.Get(), pane.Get(), com::iid_of<IImageEvents>);
    return S_OK;
}
