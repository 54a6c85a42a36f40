/*
 * Builds attachment lists from stored attachments, file paths or other sources. Three of the
 * sources pass hand_Out a small reader (SetItems, PathItems, RelinkedItems) that supplies count
 * and items on demand; the joined source copies both its lists into a new one instead. The path
 * source can also be reordered and thinned out, with items matched by their link path. The
 * factories come last: one group takes ready sources or paths, the other takes plain objects, asks
 * them for IAttachments and forwards to the first.
 */
#include "TavCore/record/attachments/AttachmentSources.h"

#include <algorithm>
#include <utility>

#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/attachments/CAttachmentCollector.h"
#include "TavCore/record/attachments/CLinkAttachment.h"
#include "model/IEnumAttachments.h"
#include "platform/com/EnumCursor.h"
#include "platform/invariant.h"
#include "platform/text/text.h"

namespace {

using CreateFailure = com::FailureAs<E_INVALIDARG>;

// The title every re-issued link carries.
constexpr const char16_t* kRelinkedTitle = u"IID_IUriResolver";

// The query gives the caller a reference of its own; a null entry is reported as E_FAIL.
struct AskedAttachment {
    static HRESULT deliver(const ComPtr<IAttachment>& entry, void** out) {
        return entry ? entry->QueryInterface(IID_IAttachment, out) : E_FAIL;
    }
};

// The set's own list, read at each call.
using SetItems = core::NodeItems<std::list<ComPtr<IAttachment>>, AskedAttachment>;

// The object's paths, read at each call; each is handed out as a new link.
struct PathItems {
    // A plain pointer that holds no reference: the object must outlive the reader, and
    // get_Attachments therefore passes it along as the owner.
    const CPathAttachments* source;
    LONG count() const { return static_cast<LONG>(source->paths().size()); }
    HRESULT get(LONG index, void** out) const {
        // The index counts from 0 and is not checked, so it must stay below count(). Because the
        // path is looked up now, a list handed out before a move_Up shows the new order
        // afterwards.
        return create_TitledLink(source->paths()[size_t(index)].c_str(), kRelinkedTitle,
                                 reinterpret_cast<IAttachment**>(out));
    }
};

// The source list's attachments, each re-issued as a link over its path.
struct RelinkedItems {
    ComPtr<IAttachmentList> list;
    LONG count() const {
        LONG count = 0;
        // A missing list or a failed count reads as empty. get uses the list without a check and
        // relies on this.
        return list && SUCCEEDED(list->get_Count(&count)) ? count : 0;
    }
    HRESULT get(LONG index, void** out) const {
        ComPtr<IAttachment> item;
        // The reader counts from 0, the source list from 1: index 0 fetches item 1.
        HRESULT hr = list->get_Item(index + 1, &item);
        if (FAILED(hr)) return hr;
        const char16_t* path = nullptr;
        ComPtr<IFileLink> link;
        // An item without a file link fails here but is still counted: a list of three with one
        // such item reports 3 and gives an error at that position.
        hr = item ? item->QueryInterface(IID_PPV_ARGS(&link)) : E_FAIL;
        if (SUCCEEDED(hr)) hr = link->get_Path(&path);
        if (FAILED(hr)) return hr;
        return create_TitledLink(path, kRelinkedTitle, reinterpret_cast<IAttachment**>(out));
    }
};

// The file link path of an item; null when it has none.
const char16_t* path_Of(IUnknown* item) {
    // The text is borrowed, not copied, so it may be used only while the item keeps it;
    // remove_Item makes its own copy before it changes the paths.
    ComPtr<IFileLink> link;
    const char16_t* path = nullptr;
    if (!item || FAILED(item->QueryInterface(IID_PPV_ARGS(&link))) || FAILED(link->get_Path(&path)))
        return nullptr;
    return path;
}

void append_All(std::vector<ComPtr<IAttachment>>& items, IAttachmentList* list) {
    for (com::CursorOf<IAttachmentList> cursor(list); !cursor.at_End(); cursor.advance())
        items.emplace_back(cursor.get());
}

// The IUnknown slot receives an IAttachmentList pointer. The owner travels with the items because
// SetItems and PathItems point into it.
template <class Items>
HRESULT hand_Out(IUnknown** out, IUnknown* owner, Items items) {
    return core::make_Collection(reinterpret_cast<IAttachmentList**>(out), owner, std::move(items));
}

}  // namespace

CAttachmentSet::CAttachmentSet() = default;

// The base is not named here and so is default constructed: the new object shares the attachments
// but starts with its own COM state.
CAttachmentSet::CAttachmentSet(const CAttachmentSet& other) : attachments_(other.attachments_) {}

CAttachmentSet::~CAttachmentSet() = default;

HRESULT CAttachmentSet::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    return hand_Out(out, get_Unknown(), SetItems{&attachments_});
}

HRESULT CAttachmentSet::add(IUnknown* object) {
    ComPtr<IAttachment> attachment;
    // S_FALSE passes SUCCEEDED, so a caller who needs to know whether something was added must
    // compare with S_OK.
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&attachment)))) return S_FALSE;
    attachments_.push_back(std::move(attachment));
    return S_OK;
}

CJoinedAttachments::CJoinedAttachments(IAttachments* first, IAttachments* second)
    : first_(first), second_(second) {}

CJoinedAttachments::~CJoinedAttachments() = default;

HRESULT CJoinedAttachments::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<ComPtr<IAttachment>> items;
    // Nothing is compared between the two lists: an attachment present in both appears twice. A
    // null source adds nothing.
    append_All(items, attachment_List(first_.Get()).Get());
    append_All(items, attachment_List(second_.Get()).Get());
    return create_AttachmentList(items, reinterpret_cast<IAttachmentList**>(out));
}

CPathAttachments::CPathAttachments(std::vector<std::u16string> paths, IUriResolver* resolver)
    : paths_(std::move(paths)), resolver_(resolver) {}

CPathAttachments::~CPathAttachments() = default;

HRESULT CPathAttachments::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<COrderedListTearOff<CPathAttachments>>(this, iid, out);
}

HRESULT CPathAttachments::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    return hand_Out(out, get_Unknown(), PathItems{this});
}

// Links are created anew at each request, so an item cannot be recognised by its pointer and the
// path serves as key. The first match wins: with "A.jpg" and "a.jpg" stored, both are found at the
// position of "A.jpg".
int CPathAttachments::position_Of(IUnknown* item) const {
    const char16_t* path = path_Of(item);
    if (!path) return -1;
    const auto found = std::find_if(paths_.begin(), paths_.end(),
                                    [&](const std::u16string& p) { return text::equals_NoCase(p, path); });
    return found == paths_.end() ? -1 : int(found - paths_.begin());
}

HRESULT CPathAttachments::move_Up(IUnknown* item) {
    const int at = position_Of(item);
    // Covers both the unknown item (-1) and the first one (0), which has no place to move up to.
    if (at <= 0) return E_FAIL;
    std::swap(paths_[size_t(at)], paths_[size_t(at - 1)]);
    return S_OK;
}

HRESULT CPathAttachments::move_Down(IUnknown* item) {
    const int at = position_Of(item);
    // The sign is tested before the cast to size_t. With three paths the last is at 2, and 2 + 1
    // >= 3 refuses the move.
    if (at < 0 || size_t(at) + 1 >= paths_.size()) return E_FAIL;
    std::swap(paths_[size_t(at)], paths_[size_t(at + 1)]);
    return S_OK;
}

HRESULT CPathAttachments::move_Before(IUnknown* before, IUnknown* item) {
    const int at = position_Of(item);
    if (at < 0) return E_FAIL;
    const int target = position_Of(before);
    // The rotation lifts one path forward and shifts those between back by one: in A B C D, moving
    // D (3) before B (1) rotates positions 1 to 3 and gives A D B C. An unknown `before` is -1 and
    // changes nothing, still with S_OK.
    if (target >= 0 && target < at)
        std::rotate(paths_.begin() + target, paths_.begin() + at, paths_.begin() + at + 1);
    return S_OK;
}

HRESULT CPathAttachments::remove_Item(IUnknown* item) {
    const char16_t* path = path_Of(item);
    if (!path) return E_FAIL;
    // The item may be one of ours: compare with a copy of its path.
    const std::u16string removed(path);
    // The size before and after tells whether a path matched, since several may go at once.
    const size_t before = paths_.size();
    std::erase_if(paths_, [&](const std::u16string& p) { return text::equals_NoCase(p, removed); });
    return paths_.size() < before ? S_OK : E_FAIL;
}

CRelinkedAttachments::CRelinkedAttachments(IAttachments* source, IUriResolver* resolver)
    : source_(source), resolver_(resolver) {}

CRelinkedAttachments::~CRelinkedAttachments() = default;

HRESULT CRelinkedAttachments::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    // The source's list is fetched once, at this call, while the links are made at each request
    // for an item. Without a source the list is empty.
    return hand_Out(out, get_Unknown(), RelinkedItems{attachment_List(source_.Get())});
}

HRESULT create_AttachmentSet(IAttachments** out, IUnknown* object) {
    const HRESULT hr = com::create_object<CAttachmentSet, CreateFailure>(out);
    // Runs only after a successful creation, when *out is known to be a CAttachmentSet. The
    // gathering reports no result, so an object without attachments still gives a valid, empty
    // set.
    if (SUCCEEDED(hr)) gather_TreeAttachments(tav::down_cast<CAttachmentSet*>(*out), object);
    return hr;
}

HRESULT create_JoinedAttachments(IAttachments** out, IAttachments* first, IAttachments* second) {
    return com::create_object<CJoinedAttachments, CreateFailure>(out, first, second);
}

HRESULT create_PathAttachments(IAttachments** out, const std::vector<std::u16string>& paths,
                               IUriResolver* resolver) {
    return com::create_object<CPathAttachments, CreateFailure>(out, paths, resolver);
}

// A literal nullptr as last argument would be ambiguous between this overload and the one taking a
// resolver. When the resolver cannot be made, out is not touched.
HRESULT create_PathAttachments(IAttachments** out, const std::vector<std::u16string>& paths,
                               const char16_t* base) {
    ComPtr<IUriResolver> resolver;
    const HRESULT hr = CreateStdUriResolverW(&resolver, base);
    return FAILED(hr) ? hr : create_PathAttachments(out, paths, resolver.Get());
}

HRESULT create_RelinkedAttachments(IAttachments** out, IAttachments* source, IUriResolver* resolver) {
    return com::create_object<CRelinkedAttachments, CreateFailure>(out, source, resolver);
}

HRESULT create_RelinkedAttachments(IAttachments** out, IAttachments* source, const char16_t* base) {
    ComPtr<IUriResolver> resolver;
    const HRESULT hr = CreateStdUriResolverW(&resolver, base);
    return FAILED(hr) ? hr : create_RelinkedAttachments(out, source, resolver.Get());
}

// The data model's names for the same sources; objects are asked for their attachment source.

namespace {

// Null for a null object as well as for one that is no attachment source; the sources built on it
// then treat that part as empty.
ComPtr<IAttachments> source_Of(IUnknown* object) {
    ComPtr<IAttachments> source;
    if (object) object->QueryInterface(IID_PPV_ARGS(&source));
    return source;
}

}  // namespace

HRESULT create_AttachmentCollection(IAttachments** out, IUnknown* object) {
    return create_AttachmentSet(out, object);
}

HRESULT create_AttachmentPair(IAttachments** out, IUnknown* first, IUnknown* second) {
    // Both temporaries live until the call returns, by which time the new object holds its own
    // references.
    return create_JoinedAttachments(out, source_Of(first).Get(), source_Of(second).Get());
}

HRESULT create_ResolverAttachments(IAttachments** out, const std::vector<std::u16string>& paths,
                                   IUriResolver* resolver) {
    return create_PathAttachments(out, paths, resolver);
}

HRESULT create_ResolvedAttachments(IAttachments** out, IUnknown* object, IUriResolver* resolver) {
    return create_RelinkedAttachments(out, source_Of(object).Get(), resolver);
}

// Despite its name this returns an attachment source over the paths; the resolver is made on the
// way from basePath.
HRESULT new_UriResolver(IAttachments** out, const std::vector<std::u16string>& paths,
                        const char16_t* basePath) {
    return create_PathAttachments(out, paths, basePath);
}

HRESULT new_UriResolverAttachments(IAttachments** out, IUnknown* object, const char16_t* basePath) {
    return create_RelinkedAttachments(out, source_Of(object).Get(), basePath);
}
