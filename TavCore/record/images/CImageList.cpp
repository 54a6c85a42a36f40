/*
 * Holds an ordered list of shared image links, made on first need, whose front entry is the
 * primary image. Calls that must have a primary use primary(), which puts in a blank entry when
 * there is none, and add_Image later fills that blank entry. A missing list and an emptied one
 * both count 0, but has_List tells them apart until drop_IfEmpty removes the emptied one.
 * Reordering splices list nodes, so the links themselves stay the same objects.
 */
#include "TavCore/record/images/CImageList.h"

#include <string>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/images/BaseFolder.h"
#include "TavCore/record/images/CImageManager.h"
#include "general/IGeneral.h"
#include "platform/text/text.h"

CImageList::CImageList() = default;

// The nodes are copied but the links are shared: moving or erasing entries in one list leaves the
// order of the other alone.
CImageList::CImageList(const CImageList& other)
    : entries_(other.entries_ ? std::make_unique<Entries>(*other.entries_) : nullptr) {}

CImageList& CImageList::operator=(const CImageList& other) {
    if (this != &other) entries_ = other.entries_ ? std::make_unique<Entries>(*other.entries_) : nullptr;
    return *this;
}

CImageList::~CImageList() = default;

bool CImageList::copy_PrimaryAndRelease(const char16_t* base) {
    return primary().copy_AndRelease(base);
}

bool CImageList::copy_PrimaryToClipboard(const char16_t* base) {
    return primary().copy_ToClipboard(base);
}

bool CImageList::paste_PrimaryFromClipboard(const char16_t* base) {
    return primary().paste_FromClipboard(base);
}

// Looks at the front entry only, so a blank primary makes this true while count() is 1.
bool CImageList::is_Empty() const {
    return !entries_ || entries_->empty() || entries_->front()->is_Empty();
}

int CImageList::count() const {
    return entries_ ? int(entries_->size()) : 0;
}

void CImageList::ensure_Primary() {
    if (entries_) return;
    entries_ = std::make_unique<Entries>();
    entries_->push_back(std::make_shared<CImageLink>());
}

CImageLink& CImageList::primary() {
    ensure_Primary();
    // The image manager may have removed every entry: a new primary comes first then.
    if (entries_->empty()) entries_->push_back(std::make_shared<CImageLink>());
    return *entries_->front();
}

void CImageList::set_PrimaryPath(const char16_t* path) {
    primary().set_Path(path);
}

const char16_t* CImageList::get_PrimaryPath() const {
    if (!entries_ || entries_->empty()) return nullptr;
    return entries_->front()->path_.c_str();
}

const char16_t* CImageList::get_PrimaryFullPath(const char16_t* base) const {
    if (!entries_ || entries_->empty()) return nullptr;
    return entries_->front()->get_FullPath(base);
}

CImageHandle* CImageList::load_Primary(const char16_t* base) {
    return primary().load(base);
}

// Refused paths return before primary() runs and so leave no blank entry behind. Starting without
// a list, a first path fills the blank primary and gives 0, a second one is appended and gives 1,
// and the first again in other letter case gives 0.
int CImageList::add_Image(const char16_t* path, const char16_t* base) {
    if (!path || !*path || core::general().is_Folder(path)) return -1;
    CImageLink& first = primary();
    std::u16string stored = images::stored_Form(path, base);
    int found = find(stored.c_str());
    if (found >= 0) return found;
    if (first.is_Empty()) {
        first.set_Path(stored.c_str());
        return 0;
    }
    auto entry = std::make_shared<CImageLink>();
    entry->set_Path(stored.c_str());
    entries_->push_back(std::move(entry));
    return count() - 1;
}

int CImageList::add_ImageFrom(const char16_t* path, IUnknown* object) {
    const char16_t* base = nullptr;
    if (FAILED(images::get_BaseFolder(object, &base))) return -1;
    return add_Image(path, base);
}

int CImageList::find(const char16_t* path) const {
    if (!path || !entries_) return -1;
    int index = 0;
    for (const auto& entry : *entries_) {
        if (text::equals_NoCase(entry->path_, text::view(path))) return index;
        ++index;
    }
    return -1;
}

// The second modulo is there for negative n, because % keeps the sign: with 3 entries, -1 becomes
// (-1 + 3) % 3 = 2, the last entry, and 4 becomes 1.
bool CImageList::position_Of(int n, Entries::iterator& at) {
    if (!entries_ || entries_->empty()) return false;
    const int size = count();
    at = std::next(entries_->begin(), ((n % size) + size) % size);
    return true;
}

// With A B C, n = 2 gives C A B: the others keep their order.
bool CImageList::move_ToFront(int n) {
    Entries::iterator at;
    if (!position_Of(n, at)) return false;
    entries_->splice(entries_->begin(), *entries_, at);
    return true;
}

// With A B C D, n = 1 gives B C D A. A multiple of the count moves an empty range and changes
// nothing.
bool CImageList::rotate(int n) {
    Entries::iterator at;
    if (!position_Of(n, at)) return false;
    // The entries before k go to the end in their order.
    entries_->splice(entries_->end(), *entries_, entries_->begin(), at);
    return true;
}

void CImageList::clear() {
    entries_.reset();
}

bool CImageList::has_List() const {
    return entries_ != nullptr;
}

const char16_t* CImageList::path_At(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return (*std::next(entries_->begin(), index))->path_.c_str();
}

std::shared_ptr<CImageLink> CImageList::link_At(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return *std::next(entries_->begin(), index);
}

// With A B C D, moving 0 to 2 splices A before D and gives B C A D; moving 3 to 1 splices D before
// B and gives A D B C. For the last place, to + 1 is end(). Equal places leave the list as it is.
bool CImageList::move_To(int from, int to) {
    if (from < 0 || to < 0 || from >= count() || to >= count()) return false;
    auto source = std::next(entries_->begin(), from);
    // The entry lands at position to: past the target when it moves back.
    auto target = std::next(entries_->begin(), to > from ? to + 1 : to);
    entries_->splice(target, *entries_, source);
    return true;
}

// May leave a list without entries, which has_List still reports; calling drop_IfEmpty afterwards
// is up to the caller.
bool CImageList::erase_At(int index) {
    if (index < 0 || index >= count()) return false;
    entries_->erase(std::next(entries_->begin(), index));
    return true;
}

int CImageList::erase_Path(const char16_t* path) {
    if (!path || !entries_) return 0;
    const auto before = entries_->size();
    entries_->remove_if(
        [path](const auto& entry) { return text::equals_NoCase(entry->path_, text::view(path)); });
    return int(before - entries_->size());
}

void CImageList::drop_IfEmpty() {
    if (entries_ && entries_->empty()) entries_.reset();
}

// The manager works on this list in place, so the list must outlive it.
HRESULT CImageList::make_Manager(IUnknown* owner, IImageManager** out) {
    return com::create_object<CImageManager, com::FailureAs<E_INVALIDARG>>(out, this, owner);
}
