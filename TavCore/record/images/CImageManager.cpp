/*
 * Offers a picture list through COM interfaces, working on a list the caller gives or on one of
 * its own. An incoming picture is reduced to its file name, brought into the stored path form and
 * matched against the list by that path, never by object identity. Outgoing pictures are new entry
 * objects over the shared links, mostly gathered in a snapshot collection. Paste, drop and links
 * all end in add_Image, which puts the picture in front and so makes it the primary one. The base
 * folder comes from the tree found for the owner.
 */
#include "TavCore/record/images/CImageManager.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/images/BaseFolder.h"
#include "TavCore/record/images/CFileLink.h"
#include "TavCore/record/images/CImageEntry.h"
#include "TavCore/record/images/CImageList.h"
#include "TavCore/record/notes/OwnerTree.h"
#include "general/GuiBridge.h"
#include "general/IGeneral.h"
#include "model/IAttachmentList.h"
#include "model/IConfigurable.h"
#include "model/IDisplayImageList.h"
#include "model/IEnumAttachments.h"
#include "model/IEnumDisplayImages.h"
#include "model/IEnumObjectInfo.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IObjectDropTarget.h"
#include "model/IObjectList.h"
#include "model/IObjectSequence.h"
#include "model/ISelection.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/resources/resources.h"

namespace {

constexpr UINT kTextOneImage = 4161;
constexpr UINT kTextImages = 4162;
constexpr UINT kTextNoImages = 4606;

class CImageConfigFace final : public com::TearOff<CImageManager, IConfigurable> {
public:
    using TearOff::TearOff;
    bool load_Settings(IProperties* store) override { return owner()->load_Settings(store); }
    bool save_Settings(IProperties* store) override { return owner()->save_Settings(store); }
    bool Configure(HWND parent, IUnknown* other, LONG_PTR context) override {
        return owner()->configure(parent, other, context);
    }
};

class CImageDropFace final : public com::TearOff<CImageManager, IObjectDropTarget> {
public:
    using TearOff::TearOff;
    HRESULT drop_Data(IUnknown* data, BOOL* changed) override {
        LONG effect = 0;
        const HRESULT hr = owner()->drop(data, &effect);
        // The caller's flag is written only when the drop reports an effect; otherwise it keeps
        // the value it had.
        if (changed && effect) *changed = TRUE;
        return hr;
    }
    HRESULT can_Drop(IUnknown* data) override { return owner()->can_Drop(data); }
};

using EntryHolder = core::CVectorHolder<ComPtr<IUnknown>>;

// The picture the drop data holds.
HRESULT offered_Picture(IUnknown* data, ComPtr<IDisplayImage>& picture) {
    // The selection may answer success and still leave the picture null, so callers test both the
    // result and the pointer.
    ComPtr<ISelection> selection;
    if (!data) return E_INVALIDARG;
    const HRESULT hr = data->QueryInterface(IID_PPV_ARGS(&selection));
    if (FAILED(hr)) return hr;
    return selection->get_Selected(com::iid_of<IDisplayImage>,
                                   reinterpret_cast<void**>(picture.ReleaseAndGetAddressOf()));
}

// The picture's file name; the display images keep the text, so it is copied, never freed.
HRESULT file_Name(IUnknown* picture, std::u16string& name) {
    // A picture without a name gives an empty string and success; on failure the caller's string
    // is left alone.
    ComPtr<IDisplayImage> image;
    HRESULT hr = picture ? picture->QueryInterface(IID_PPV_ARGS(&image)) : E_INVALIDARG;
    BSTR text = nullptr;
    if (SUCCEEDED(hr)) hr = image->get_FileName(&text);
    if (SUCCEEDED(hr)) name = text ? text : u"";
    return hr;
}

}  // namespace

// Without a store the manager makes and owns an empty list. store_ is set from ownStore_.get(), so
// ownStore_ has to be declared before store_ in the class. A store that is passed in stays the
// caller's and must outlive the manager.
CImageManager::CImageManager(CImageList* store, IUnknown* owner)
    : ownStore_(store ? nullptr : std::make_unique<CImageList>()),
      store_(store ? store : ownStore_.get()),
      baseSource_(owning_Tree(owner)),
      owner_(owner) {}

CImageManager::~CImageManager() = default;

HRESULT CImageManager::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<COrderedListTearOff<CImageManager>, CCopyTearOff<CImageManager>, CImageConfigFace,
                         CImageDropFace, CEditDialogTearOff<CImageManager>>(this, iid, out);
}

// Null when there is no base folder; the callers pass that null on as the base.
const char16_t* CImageManager::base() const {
    const char16_t* folder = nullptr;
    return SUCCEEDED(images::get_BaseFolder(baseSource_.Get(), &folder)) ? folder : nullptr;
}

// Gives the key for finding a picture in the list: the same stored_Form call with the same base
// that the store applies when add_Image adds a path. Any other form would miss existing entries.
// Empty means that the picture has no usable name.
std::u16string CImageManager::stored_Path(IUnknown* picture) const {
    std::u16string name;
    if (FAILED(file_Name(picture, name)) || name.empty()) return {};
    return images::stored_Form(name.c_str(), base());
}

// Matches by path, so a picture object from another list is found too when it names the same file.
int CImageManager::position_Of(IUnknown* picture) const {
    const std::u16string path = stored_Path(picture);
    return path.empty() ? -1 : store_->find(path.c_str());
}

// Adding the size before the modulo lets small negative counts, passed as ULONG, wrap round to the
// end: with 3 entries, -1 + 3 wraps to 2, the last entry, and 4 gives 7 % 3 = 1. This holds for
// negative counts down to minus the size.
bool CImageManager::position_Of(ULONG n, int& at) const {
    const ULONG size = ULONG(store_->count());
    if (size == 0) return false;
    at = int((n + size) % size);
    return true;
}

// A "no" is the failure code E_FAIL, not S_FALSE. It goes by the count, so a list with one blank
// primary is not empty here, although CImageList::is_Empty says it is.
HRESULT CImageManager::is_Empty() {
    return store_->count() == 0 ? S_OK : E_FAIL;
}

HRESULT CImageManager::has_Images() {
    return store_->count() > 0 ? S_OK : E_FAIL;
}

// With A B C, a count of 1 gives B C A: the entries ahead of that position go to the end.
HRESULT CImageManager::rotate_Down(ULONG count) {
    int at = 0;
    if (!position_Of(count, at)) return E_FAIL;
    store_->rotate(at);
    return S_OK;
}

// Brings one entry to the front and leaves the rest in order, so this is not the reverse of
// rotate_Down: with A B C D, a count of 2 gives C A B D here and C D A B there.
HRESULT CImageManager::rotate_Up(ULONG count) {
    int at = 0;
    if (!position_Of(count, at)) return E_FAIL;
    store_->move_ToFront(at);
    return S_OK;
}

// A path already in the list is not added twice but moved to the front: adding C to A B C gives C
// A B. That move is also why the attachment is made for index 0. If making the attachment fails,
// the picture still stays in the list.
HRESULT CImageManager::add_Image(const char16_t* path, IAttachment** attachment) {
    if (attachment) *attachment = nullptr;
    if (!path) return E_INVALIDARG;
    const int at = store_->add_Image(path, base());
    if (at < 0) return E_FAIL;
    store_->move_ToFront(at);
    if (!attachment) return S_OK;
    ComPtr<IDisplayImage> entry;
    if (FAILED(new_Entry(0, &entry)) || FAILED(entry->QueryInterface(IID_PPV_ARGS(attachment)))) {
        *attachment = nullptr;
        return E_INVALIDARG;
    }
    return S_OK;
}

// Only the file name is taken over; the picture object itself is not kept. An empty name is
// refused by the store and comes back as E_FAIL.
HRESULT CImageManager::add_Link(IUnknown* picture, IAttachment** attachment) {
    if (attachment) *attachment = nullptr;
    if (!picture) return E_INVALIDARG;
    std::u16string name;
    const HRESULT hr = file_Name(picture, name);
    return FAILED(hr) ? hr : add_Image(name.c_str(), attachment);
}

HRESULT CImageManager::new_Entry(int index, IDisplayImage** out) const {
    std::shared_ptr<CImageLink> link = store_->link_At(index);
    if (!link) return E_FAIL;
    // The entry holds the link, so it stays valid when the store drops it; the base source answers every
    // question asked of its owner.
    return create_ImageEntry(std::move(link), baseSource_.Get(), out);
}

// Makes an entry object for each picture at the time of the call. Later additions, removals and
// moves do not show in the collection, but a path changed in the list does, because the entries
// share its links. One entry that cannot be made fails the whole call, with *out left null.
template <class List, class Item>
HRESULT CImageManager::snapshot(List** out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<ComPtr<IUnknown>> entries;
    for (int i = 0; i < store_->count(); ++i) {
        ComPtr<IDisplayImage> entry;
        const HRESULT hr = new_Entry(i, &entry);
        if (FAILED(hr)) return hr;
        entries.emplace_back(std::move(entry));
    }
    auto holder = com::make_object<EntryHolder>(std::move(entries));
    return core::make_Collection(out, holder.Get(), core::HeldItems<Item>{holder.Get()});
}

// Builds a full snapshot just to take its first item, which the collection numbers 1 where the
// store numbers it 0.
HRESULT CImageManager::first_Picture(ComPtr<IDisplayImage>& picture) {
    ComPtr<IDisplayImageList> images;
    HRESULT hr = get_Images(&images);
    return FAILED(hr) ? hr : images->get_Item(1, &picture);
}

HRESULT CImageManager::get_Images(IDisplayImageList** images) {
    return snapshot<IDisplayImageList, IDisplayImage>(images);
}

// The index counts from 0. Dropping the emptied list after the last removal makes get_String
// answer with the no-images text again instead of a count of 0.
HRESULT CImageManager::remove_At(LONG index) {
    if (!store_->erase_At(index)) return E_INVALIDARG;
    store_->drop_IfEmpty();
    return S_OK;
}

// Erases each entry with the picture's path. S_FALSE comes back whether or not an entry went;
// remove_Item tells the two cases apart.
HRESULT CImageManager::remove_Image(IUnknown* picture) {
    if (!picture || !store_->has_List()) return E_INVALIDARG;
    const std::u16string path = stored_Path(picture);
    store_->erase_Path(path.c_str());
    store_->drop_IfEmpty();
    return S_FALSE;
}

HRESULT CImageManager::clear() {
    store_->clear();
    return S_OK;
}

HRESULT CImageManager::get_Attachments(IUnknown** out) {
    return snapshot<IAttachmentList, IAttachment>(reinterpret_cast<IAttachmentList**>(out));
}

// Adds the row only for a sink that does not take objects, and only when there is no list at all.
// A null list counts as none, while an emptied one does not and gives false.
bool add_NoImagesRow(CInfoRowSink& rows, const CImageList* list) {
    if (rows.takes_Objects() || (list && list->has_List())) return false;
    // As get_Caption and get_String read without a list.
    rows.add_Text(core::load_String(kTextImages), core::load_String(kTextNoImages));
    return true;
}

// Without a list the answer is the no-images text with S_FALSE. An emptied list still has a count:
// it gives 0 with the plural text and S_OK.
HRESULT CImageManager::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    if (!store_->has_List()) {
        *text = core::load_String(kTextNoImages);
        return S_FALSE;
    }
    const int count = store_->count();
    *text = core::general().format_String(u"%d %s", count,
                                          core::load_String(count == 1 ? kTextOneImage : kTextImages));
    return S_OK;
}

// *out is written before the owner is tested, so it is null when there is no owner.
HRESULT CImageManager::get_Parent(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = owner_;
    if (!owner_) return E_INVALIDARG;
    owner_->AddRef();
    return S_OK;
}

// The order of the tests sets the answer: no owner gives E_NOTIMPL even for a null out, then a
// null out gives E_POINTER, and an owner without a tree gives E_FAIL.
HRESULT CImageManager::get_Root(IFamilyTree** out) {
    if (out) *out = nullptr;
    if (!owner_) return E_NOTIMPL;
    if (!out) return E_POINTER;
    // The owner's tree: persons and events answer it through their parent link.
    if (!baseSource_) return E_FAIL;
    return baseSource_->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CImageManager::get_Members(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A generic object list over a snapshot of the entries, as the picture list is.
    ComPtr<IObjectCollection> entries;
    HRESULT hr = snapshot<IObjectCollection, IUnknown>(entries.ReleaseAndGetAddressOf());
    return FAILED(hr) ? hr : entries->QueryInterface(com::iid_of<IObjectList>, com::void_pp(out));
}

HRESULT CImageManager::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

// Either pointer may be null. When the text is asked for, the result is that of get_String, so it
// is S_FALSE without a list.
HRESULT CImageManager::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(store_->count() == 1 ? kTextOneImage : kTextImages);
    return text ? get_String(text) : S_OK;
}

HRESULT CImageManager::get_Properties(IUnknown** out) {
    return make_InfoCollection(IID_IObjectSequence, *this, reinterpret_cast<void**>(out));
}

// A failure at the first entry is reported. A failure at a later one ends the walk with S_OK, so
// the rows already added are kept.
HRESULT CImageManager::describe_Properties(CInfoRowSink& rows) {
    for (int i = 0; i < store_->count(); ++i) {
        ComPtr<IDisplayImage> entry;
        ComPtr<IObjectInfo> info;
        const HRESULT hr = new_Entry(i, &entry);
        if (FAILED(hr)) return i == 0 ? hr : S_OK;
        if (SUCCEEDED(entry.As(&info)) && info) rows.add_Info(info.Get());
    }
    return S_OK;
}

HRESULT CImageManager::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    // The first picture is the icon; a picture has no icon handle of its own.
    ComPtr<IDisplayImage> picture;
    const HRESULT hr = first_Picture(picture);
    return FAILED(hr) ? hr : E_NOTIMPL;
}

// The number is a hash of the first picture's full path, so it changes when another picture comes
// to the front. On failure *id stays -1.
HRESULT CImageManager::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = -1;
    ComPtr<IDisplayImage> picture;
    BSTR path = nullptr;
    if (FAILED(first_Picture(picture)) || FAILED(picture->get_Path(&path)) || !path) return E_FAIL;
    *id = core::hash_StringW(path);
    return S_OK;
}

HRESULT CImageManager::cut() {
    return copy();
}

// Copies the first picture only. An empty list has no first picture and gives E_NOTIMPL.
HRESULT CImageManager::copy() {
    ComPtr<IDisplayImage> picture;
    ComPtr<IClipboardCommands> commands;
    if (FAILED(first_Picture(picture)) || FAILED(picture->QueryInterface(IID_PPV_ARGS(&commands))))
        return E_NOTIMPL;
    return commands->copy();
}

// No answer from the clipboard gives E_FAIL, while an empty set of files gives S_OK. The results
// of the single additions are not looked at, so a refused file does not stop the rest.
HRESULT CImageManager::paste() {
    ui::IGuiServices* gui = general::get_Gui();
    std::optional<std::vector<std::u16string>> files = gui ? gui->paste_Files() : std::nullopt;
    if (!files) return E_FAIL;
    for (const std::u16string& file : *files)
        add_Image(file.c_str(), nullptr);
    return S_OK;
}

// Fetches the files just as paste does, but needs at least one of them. A "no" is S_FALSE, which
// still passes a SUCCEEDED test.
HRESULT CImageManager::can_Paste() {
    ui::IGuiServices* gui = general::get_Gui();
    std::optional<std::vector<std::u16string>> files = gui ? gui->paste_Files() : std::nullopt;
    return files && !files->empty() ? S_OK : S_FALSE;
}

// The test at > 0 turns away both the first picture, which has no place above it, and an unknown
// one, whose position is -1.
HRESULT CImageManager::move_Up(IUnknown* item) {
    const int at = position_Of(item);
    return at > 0 && store_->move_To(at, at - 1) ? S_OK : E_FAIL;
}

// For the last picture, at + 1 equals the count; move_To refuses it and the answer is E_FAIL.
HRESULT CImageManager::move_Down(IUnknown* item) {
    const int at = position_Of(item);
    return at >= 0 && store_->move_To(at, at + 1) ? S_OK : E_FAIL;
}

// With A B C D, moving D before B finds 3 and 1 and gives A D B C. When the other picture is
// unknown or already behind this one, nothing moves and the answer is still S_OK.
HRESULT CImageManager::move_Before(IUnknown* before, IUnknown* item) {
    const int at = position_Of(item);
    if (at < 0) return E_FAIL;
    // Only a place ahead of the picture moves it.
    const int target = position_Of(before);
    if (target >= 0 && target < at) store_->move_To(at, target);
    return S_OK;
}

// The test for an empty path keeps erase_Path from matching a blank entry, whose own path is empty
// too.
HRESULT CImageManager::remove_Item(IUnknown* item) {
    const std::u16string path = stored_Path(item);
    return !path.empty() && store_->erase_Path(path.c_str()) > 0 ? S_OK : E_FAIL;
}

HRESULT CImageManager::set_Objects(IUnknown*, IUnknown*) {
    return E_NOTIMPL;
}

HRESULT CImageManager::get_Object(REFIID iid, void** object) {
    return QueryInterface(iid, object);
}

HRESULT CImageManager::is_Modified() {
    return E_NOTIMPL;
}

HRESULT CImageManager::validate() {
    return is_Empty();
}

HRESULT CImageManager::apply() {
    return E_NOTIMPL;
}

HRESULT CImageManager::reset() {
    return clear();
}

// The effect is set only once a picture has been found, so a refusal leaves the caller's value as
// it was.
HRESULT CImageManager::drop(IUnknown* data, LONG* effect) {
    ComPtr<IDisplayImage> picture;
    const HRESULT hr = offered_Picture(data, picture);
    if (FAILED(hr)) return hr;
    if (!picture) return E_FAIL;
    if (effect) *effect = 1;
    return add_Link(picture.Get(), nullptr);
}

// Makes the same test as drop without changing the list; each refusal, a null data pointer
// included, is S_FALSE.
HRESULT CImageManager::can_Drop(IUnknown* data) {
    ComPtr<IDisplayImage> picture;
    return SUCCEEDED(offered_Picture(data, picture)) && picture ? S_OK : S_FALSE;
}

// Replaces the target's pictures with the files of this list. For A B C the additions run C, B, A,
// each going in front of the one before, which ends as A B C.
HRESULT CImageManager::copy_To(IUnknown* target) {
    ComPtr<IImageManager> into;
    if (!target || FAILED(target->QueryInterface(IID_PPV_ARGS(&into)))) return E_INVALIDARG;
    // Collected first: the target may be this list.
    std::vector<std::u16string> files;
    const char16_t* folder = base();
    for (int i = 0; i < store_->count(); ++i)
        files.emplace_back(store_->path_At(i));
    // Kept pictures would mix with the copied ones.
    HRESULT hr = into->clear();
    if (FAILED(hr)) return hr;
    // Each addition goes in front: the last first keeps the order. The target chooses the files it takes (a
    // dialog only those that exist): the others go on.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        // The stored path may be relative to this list's folder, which need not be the target's. A
        // temporary link resolves it to a full path first; if that gives null, the stored path is
        // passed as it is.
        CFileLink link;
        link.put_Path(file->c_str());
        const char16_t* full = link.get_FullPath(folder);
        (void)into->add_Image(full ? full : file->c_str(), nullptr);
    }
    return S_OK;
}

BOOL CImageManager::load_Settings(IProperties*) {
    return FALSE;
}

BOOL CImageManager::save_Settings(IProperties*) {
    return FALSE;
}

// The cast picks the IImageManager face, matching the interface id passed with it. The caller
// learns only success or failure, not the HRESULT.
BOOL CImageManager::configure(HWND parent, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        IID_IImageManager, static_cast<IImageManager*>(this), other, context, parent));
}

// With no store given, the manager owns its list, and the pictures live as long as the manager
// does. The tree takes the owner's part, so get_Parent answers it too.
HRESULT create_ImageManager(IUnknown* tree, IUnknown** out) {
    return com::create_object<CImageManager, com::FailureAs<E_INVALIDARG>>(
        reinterpret_cast<IImageManager**>(out), nullptr, tree);
}
