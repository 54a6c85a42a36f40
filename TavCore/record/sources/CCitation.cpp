/*
 * Implements the text, picture and person citations of a source and the base they share. The base
 * reaches the source through a plain owner pointer and finds the tree by climbing from that owner
 * through its parents. Each kind fetches its content differently: the text is a string of its own,
 * pictures go through a manager built over the stored list for the call, and a person is looked up
 * in the tree by number. Captions combine the kind's text with display_Text, which each kind
 * supplies. The factories at the end create the objects, and the owner and tree passed to them
 * must outlive the citation.
 */
#include "TavCore/record/sources/CCitation.h"

#include <string>
#include <vector>

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/notes/CNote.h"
#include "TavCore/record/notes/OwnerTree.h"
#include "TavCore/record/sources/CitationTearOffs.h"
#include "general/IGeneral.h"
#include "model/IFamilyTree.h"
#include "model/IIconSource.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "model/IParentLink.h"
#include "model/IPerson.h"
#include "model/ISource.h"
#include "platform/invariant.h"
#include "platform/resources/resources.h"
#include "platform/win/module.h"

namespace {

// Each icon number serves twice, as the resource that is loaded and as the id reported by
// get_IconId, so icon and id stay in step.
constexpr LONG kTextIcon = 108;
constexpr LONG kPersonIcon = 113;
constexpr UINT kTextKind = 4157;
constexpr UINT kPicturesKind = 4161;
// Parents walked at most in search of the tree: a cycle of parents ends.
constexpr int kMostParents = 32;

// class_Id hands out the addresses of these constants, so they must live as long as the module; a
// local value would leave the caller with a dangling pointer.
constexpr GUID kTextClass = com::make_guid("2D75AF45-7C70-4908-A922-D13E3123D4CC");
constexpr GUID kPicturesClass = com::make_guid("50080ECC-940D-4600-8047-755D731B05DB");

// LoadIconW returns a shared icon, so a receiver must not destroy it. A resource that cannot be
// loaded gives a null icon and E_FAIL.
HRESULT resource_Icon(LONG resource, HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(resource));
    return *icon ? S_OK : E_FAIL;
}

HRESULT resource_Id(LONG resource, LONG* id) {
    if (!id) return E_POINTER;
    *id = resource;
    return S_OK;
}

HRESULT no_Properties(void** properties) {
    if (properties) *properties = nullptr;
    return E_FAIL;
}

// The window comes third here but last in configure_Object. The content id tells which interface
// the dialog is opened for, and callers pass the object cast to that same interface.
bool configure_As(REFIID content, IUnknown* object, HWND parent, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(content, object, other, context, parent));
}

}  // namespace

// The caption texts by kind: text, pictures, publication, person.
HRESULT CCitationCommon::get_Caption(const char16_t** kind, const char16_t** text) {
    // Indexed by the kind number given to the constructors: 0 for text, 1 for pictures, 3 for a
    // person. A new kind needs an entry at its own index and a wider range test below; a number
    // outside the range gives an empty text.
    static const UINT kinds[] = {kTextKind, kPicturesKind, 4156, 4155};
    if (kind) *kind = kind_ >= 0 && kind_ < 4 ? core::load_String(kinds[kind_]) : u"";
    // The display text can cost a lookup or a manager, so it is fetched only when asked for. Its
    // result becomes the result of the call, which means kind may be filled in even when the call
    // fails.
    return text ? display_Text(text) : S_OK;
}

// The owner is held uncounted, but the source handed out carries a reference of its own that the
// caller must release.
HRESULT CCitationCommon::source_Of(ISource** source) const {
    if (!source) return E_POINTER;
    *source = nullptr;
    return owner_ ? owner_->QueryInterface(IID_PPV_ARGS(source)) : E_FAIL;
}

// Starts at the owner and climbs through get_Parent until an object has the class face. The owner
// counts as the first step, so with a limit of 32 the owner and at most 31 parents are asked. An
// object without IParentLink ends the climb with the error of that query.
HRESULT CCitationCommon::get_TreeClass(ITreeClass** tree) const {
    if (!tree) return E_POINTER;
    *tree = nullptr;
    if (!owner_) return E_FAIL;
    com::ComPtr<IUnknown> at(owner_);
    for (int step = 0; step < kMostParents; ++step) {
        if (SUCCEEDED(at->QueryInterface(IID_PPV_ARGS(tree)))) return S_OK;
        com::ComPtr<IParentLink> link;
        HRESULT hr = at->QueryInterface(IID_PPV_ARGS(&link));
        if (FAILED(hr)) return hr;
        com::ComPtr<IUnknown> parent;
        hr = link->get_Parent(&parent);
        if (FAILED(hr)) return hr;
        // A parent link may succeed with no parent, which marks the top of the chain; going on
        // would call through a null pointer.
        if (!parent) return E_FAIL;
        at = std::move(parent);
    }
    return E_FAIL;
}

HRESULT CCitationCommon::pictures_Over(CImageList& store, IImageManager** out) const {
    com::ComPtr<ITreeClass> tree;
    // The result is deliberately not tested: without a tree the pointer stays null and the manager
    // is requested for no tree.
    get_TreeClass(&tree);
    return store.make_Manager(tree.Get(), out);
}

// A text citation.

HRESULT CTextCitation::get_Text(const char16_t** text) {
    // The pointer leads into the citation's own string, so it holds until the next put_Text or the
    // end of the citation.
    if (!text) return E_POINTER;
    *text = text_.c_str();
    return S_OK;
}

// Null is stored as an empty text, so get_Text has a valid string to return in either case.
HRESULT CTextCitation::put_Text(const char16_t* text) {
    text_ = text ? text : u"";
    return S_OK;
}

HRESULT CTextCitation::get_Properties(void** properties) {
    return no_Properties(properties);
}

HRESULT CTextCitation::get_Icon(HICON* icon) {
    return resource_Icon(kTextIcon, icon);
}

HRESULT CTextCitation::get_IconId(LONG* id) {
    return resource_Id(kTextIcon, id);
}

bool CTextCitation::configure(HWND parent, IUnknown* other, LONG_PTR context) {
    return configure_As(IID_IText, static_cast<IText*>(this), parent, other, context);
}

const char16_t* CTextCitation::class_Name() {
    return core::load_String(kTextKind);
}

const GUID* CTextCitation::class_Id() {
    return &kTextClass;
}

// The target need not be a text citation: whatever offers IText receives the text through its own
// put_Text. A null target or one without that face gives E_INVALIDARG.
HRESULT CTextCitation::copy_To(IUnknown* target) {
    com::ComPtr<IText> text;
    if (!target || FAILED(target->QueryInterface(IID_PPV_ARGS(&text)))) return E_INVALIDARG;
    return text->put_Text(text_.c_str());
}

// An image citation.

HRESULT CImageCitation::pictures(com::ComPtr<IImageManager>& list) {
    // A list already in the pointer is released before the new one is written, so reusing the
    // variable does not leak a reference. The manager works over pictures_, which is why a change
    // made through a short-lived manager is still there at the next call.
    return pictures_.make_Manager(tree_, list.ReleaseAndGetAddressOf());
}

// Runs one IImageManager operation on a fresh manager, which is released when the call returns.
// The two packs are separate on purpose: Params comes from the member pointer and Args from the
// values passed, so an argument may convert to the parameter type instead of having to match it
// exactly. If no manager can be made, its error is returned and the operation does not run.
template <class... Params, class... Args>
HRESULT CImageCitation::forward(HRESULT (IImageManager::*operation)(Params...), Args... args) {
    com::ComPtr<IImageManager> list;
    const HRESULT hr = pictures(list);
    return FAILED(hr) ? hr : (list.Get()->*operation)(args...);
}

// Differs from get_String for an empty list: here the kind's text stands in, while get_String
// passes on whatever text the manager gives.
HRESULT CImageCitation::display_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    if (pictures_.count() == 0) {
        *text = core::load_String(kPicturesKind);
        return S_OK;
    }
    return get_String(text);
}

HRESULT CImageCitation::get_String(const char16_t** text) {
    com::ComPtr<IImageManager> list;
    com::ComPtr<IStringable> stringable;
    HRESULT hr = pictures(list);
    if (SUCCEEDED(hr)) hr = list->QueryInterface(IID_PPV_ARGS(&stringable));
    if (FAILED(hr)) return hr;
    return stringable->get_String(text);
}

HRESULT CImageCitation::is_Empty() {
    return forward(&IImageManager::is_Empty);
}

HRESULT CImageCitation::has_Images() {
    return forward(&IImageManager::has_Images);
}

HRESULT CImageCitation::rotate_Down(ULONG count) {
    return forward(&IImageManager::rotate_Down, count);
}

HRESULT CImageCitation::rotate_Up(ULONG count) {
    return forward(&IImageManager::rotate_Up, count);
}

HRESULT CImageCitation::add_Image(const char16_t* path, IAttachment** attachment) {
    return forward(&IImageManager::add_Image, path, attachment);
}

HRESULT CImageCitation::add_Link(IUnknown* picture, IAttachment** attachment) {
    return forward(&IImageManager::add_Link, picture, attachment);
}

HRESULT CImageCitation::get_Images(IDisplayImageList** images) {
    return forward(&IImageManager::get_Images, images);
}

HRESULT CImageCitation::remove_At(LONG index) {
    return forward(&IImageManager::remove_At, index);
}

HRESULT CImageCitation::remove_Image(IUnknown* picture) {
    return forward(&IImageManager::remove_Image, picture);
}

HRESULT CImageCitation::clear() {
    return forward(&IImageManager::clear);
}

HRESULT CImageCitation::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    com::ComPtr<IImageManager> list;
    com::ComPtr<IAttachments> files;
    HRESULT hr = pictures(list);
    if (SUCCEEDED(hr)) hr = list->QueryInterface(IID_PPV_ARGS(&files));
    return FAILED(hr) ? hr : files->get_Attachments(out);
}

HRESULT CImageCitation::get_Properties(void** properties) {
    return no_Properties(properties);
}

HRESULT CImageCitation::get_Icon(HICON* icon) {
    // Cleared first because making the manager or querying its icon face can fail before get_Icon
    // is reached.
    if (icon) *icon = nullptr;
    com::ComPtr<IImageManager> list;
    com::ComPtr<IIconSource> source;
    HRESULT hr = pictures(list);
    if (SUCCEEDED(hr)) hr = list->QueryInterface(IID_PPV_ARGS(&source));
    return FAILED(hr) ? hr : source->get_Icon(icon);
}

HRESULT CImageCitation::get_IconId(LONG* id) {
    com::ComPtr<IImageManager> list;
    com::ComPtr<IIconSource> source;
    HRESULT hr = pictures(list);
    if (SUCCEEDED(hr)) hr = list->QueryInterface(IID_PPV_ARGS(&source));
    return FAILED(hr) ? hr : source->get_IconId(id);
}

bool CImageCitation::configure(HWND parent, IUnknown* other, LONG_PTR context) {
    return configure_As(IID_IImageManager, static_cast<IImageManager*>(this), parent, other, context);
}

const char16_t* CImageCitation::class_Name() {
    return core::load_String(kPicturesKind);
}

const GUID* CImageCitation::class_Id() {
    return &kPicturesClass;
}

// A person citation.

HRESULT CPersonCitation::display_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    std::u16string shown;
    com::ComPtr<IPerson> person;
    com::ComPtr<IStringable> stringable;
    const char16_t* name = nullptr;
    // A missing person is no error here; each step of the chain must succeed for the name to be
    // added. With the name "Ann" and the comment "letter" the result is "Ann, letter", and without
    // a person it is just "letter".
    if (SUCCEEDED(get_Person(&person)) && SUCCEEDED(person->QueryInterface(IID_PPV_ARGS(&stringable))) &&
        SUCCEEDED(stringable->get_String(&name)) && name)
        shown.append(name).append(u", ");
    // The joined string ends with this call, so the caller is given the copy that format_String
    // makes. Passing it as an argument to a fixed "%s" keeps percent signs in a name or comment
    // from being read as format codes.
    shown += comment_.get_Text();
    *text = core::general().format_String(u"%s", shown.c_str());
    return *text ? S_OK : E_FAIL;
}

HRESULT CPersonCitation::get_Person(IPerson** person) {
    if (!person) return E_POINTER;
    *person = nullptr;
    com::ComPtr<IFamilyTree> tree;
    // The tree is queried at each call. No person set, no tree, or a tree object without
    // IFamilyTree all give E_FAIL; otherwise the outcome is that of the lookup by number.
    if (!hasPerson_ || !tree_ || FAILED(tree_->QueryInterface(IID_PPV_ARGS(&tree)))) return E_FAIL;
    return tree->find_Person(personId_, person);
}

// The number is read before either field changes, so a person whose id cannot be read leaves the
// earlier one in place. Null clears the person; the flag records this, because 0 in personId_
// alone does not say whether a person is set.
HRESULT CPersonCitation::put_Person(IPerson* person) {
    LONG id = 0;
    if (person && FAILED(person->get_Id(&id))) return E_INVALIDARG;
    hasPerson_ = person != nullptr;
    personId_ = id;
    return S_OK;
}

HRESULT CPersonCitation::get_Note(INote** note) {
    // The note object receives the address of comment_, not a copy, and the citation as its owner.
    // The cast selects one of the citation's several interface bases.
    return new_NoteObject(&comment_, static_cast<ICitation*>(this), note);
}

// A person who is not set or not found gives an empty collection and not an error, so callers can
// walk the result without a special case.
HRESULT CPersonCitation::get_Persons(IObjectCollection** persons) {
    if (!persons) return E_POINTER;
    *persons = nullptr;
    std::vector<com::ComPtr<IUnknown>> found;
    com::ComPtr<IPerson> person;
    if (SUCCEEDED(get_Person(&person))) found.emplace_back(person.Get());
    com::ComPtr<core::CVectorHolder<com::ComPtr<IUnknown>>> holder;
    const HRESULT done = core::guard_Logged([&] {
        // The collection can be used after this function returns, so the vector is moved into a
        // counted holder and not left on the stack.
        holder = com::make_object<core::CVectorHolder<com::ComPtr<IUnknown>>>(std::move(found));
        return S_OK;
    });
    if (FAILED(done)) return done;
    return core::make_Collection(persons, holder.Get(), core::HeldItems<IPerson>{holder.Get()});
}

HRESULT CPersonCitation::put_Comment(const char16_t* text) {
    comment_.put_Text(text);
    return S_OK;
}

// Rows are the person's first, then the note's. Either is left out when it cannot be had, so a
// citation whose person is gone still shows its comment.
HRESULT CPersonCitation::get_Properties(void** properties) {
    InfoRows rows;
    com::ComPtr<IPerson> person;
    if (SUCCEEDED(get_Person(&person))) add_ObjectInfo(rows, person.Get());
    com::ComPtr<INote> note;
    if (SUCCEEDED(get_Note(&note))) add_ObjectInfo(rows, note.Get());
    return make_InfoCollection(IID_IObjectSequence, std::move(rows), properties);
}

HRESULT CPersonCitation::get_Icon(HICON* icon) {
    return resource_Icon(kPersonIcon, icon);
}

HRESULT CPersonCitation::get_IconId(LONG* id) {
    return resource_Id(kPersonIcon, id);
}

bool CPersonCitation::configure(HWND parent, IUnknown* other, LONG_PTR context) {
    return configure_As(IID_IPublisher, static_cast<IPublisher*>(this), parent, other, context);
}

namespace {

// IText of a person citation: the display text, and the comment to write.
class CPersonTextFace final : public com::TearOff<CPersonCitation, IText> {
public:
    using TearOff::TearOff;
    // Reading and writing are not mirror images: after put_Text with "letter", a citation of "Ann"
    // reads "Ann, letter". Writing a text back as it was read would therefore put the name into
    // the comment as well.
    HRESULT get_Text(const char16_t** text) override { return owner()->display_Text(text); }
    HRESULT put_Text(const char16_t* text) override { return owner()->put_Comment(text); }
};

}  // namespace

// The citation's own IText face is tried before the tear-offs shared by all citations.
HRESULT CPersonCitation::query_TearOff(REFIID iid, void** out) {
    const HRESULT hr = com::tear_Off<CPersonTextFace>(this, iid, out);
    // Only E_NOINTERFACE passes the request on; another failure means the face was recognised but
    // could not be made, and it is returned as it is.
    return hr == E_NOINTERFACE ? CCitation::query_TearOff(iid, out) : hr;
}

// The factories.

HRESULT create_TextCitation(const char16_t* text, ISource* owner, ICitation** out) {
    HRESULT hr = com::create_object<CTextCitation, com::FailureAs<E_INVALIDARG>>(out, owner);
    // A null text leaves the new citation's string empty. The downcast is valid because the line
    // above has just created exactly this class.
    if (SUCCEEDED(hr) && text) tav::down_cast<CTextCitation*>(*out)->put_Text(text);
    return hr;
}

HRESULT create_ImageCitation(ISource* owner, IUnknown* tree, ICitation** out) {
    return com::create_object<CImageCitation, com::FailureAs<E_INVALIDARG>>(out, owner, tree);
}

// Takes the tree before the owner, the reverse of create_ImageCitation. The tree is an IUnknown
// pointer, so a source passed in its place could compile unnoticed.
HRESULT create_PersonCitation(IUnknown* tree, ISource* owner, ICitation** out) {
    return com::create_object<CPersonCitation, com::FailureAs<E_INVALIDARG>>(out, tree, owner);
}
