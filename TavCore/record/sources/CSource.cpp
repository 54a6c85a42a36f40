/*
 * Implements a numbered source with an ordered list of citations and an optional parent whose
 * citations it inherits. Creating, moving and removing citations edit the source's own list,
 * citations_, and the collection from get_Citations reads that list live. Lookups that include
 * inherited citations go through walk_Parents, which starts at the source and climbs from parent
 * to parent. Further interfaces, such as text, information and parent link, are small tear-off
 * faces that forward to the source.
 */
#include "TavCore/record/sources/CSource.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/attachments/CAttachmentCollector.h"
#include "TavCore/record/sources/CCitation.h"
#include "TavCore/record/sources/CSourceList.h"
#include "TavCore/record/sources/SourceTexts.h"
#include "general/IGeneral.h"
#include "model/IAttachments.h"
#include "model/IConfigurable.h"
#include "model/IEnumCitations.h"
#include "model/IFeatureCatalog.h"
#include "model/IObjectFactory.h"
#include "model/IObjectInfo.h"
#include "model/IObjectSequence.h"
#include "model/IParentLink.h"
#include "model/IPublication.h"
#include "model/IText.h"
#include "model/ITreeClass.h"
#include "platform/com/EnumCursor.h"
#include "platform/text/text.h"

namespace {

// Texts longer than this are cut in the source's text.
constexpr std::size_t kShownLength = 16;

// The source's own list read at each call by position, so an enumerator never holds a node of it.
struct CitationItems {
    // Borrowed, not owned: get_Citations therefore hands the source itself to make_Collection
    // along with it.
    const std::list<ComPtr<ICitation>>* citations;
    LONG count() const { return static_cast<LONG>(citations->size()); }
    // Walks from the front at each call, so a read at index costs index steps. The index must lie
    // between 0 and count() - 1.
    HRESULT get(LONG index, void** out) const {
        return std::next(citations->begin(), index)->Get()->QueryInterface(com::iid_of<ICitation>, out);
    }
};

// The kinds of which new_Citation makes no second one: 2 is a publication, 3 a person.
bool is_Single(LONG kind) {
    return kind == 2 || kind == 3;
}

// An unreadable kind becomes -1, which matches none of the kinds 0 to 3 that create_Citation
// makes.
LONG kind_Of(ICitation* citation) {
    LONG kind = -1;
    return SUCCEEDED(citation->get_Kind(&kind)) ? kind : -1;
}

// COM gives an object one IUnknown pointer, so equal results mean the same object, whichever
// interfaces were passed in. The reference is dropped before returning: use the result only for
// comparing, and only while the object lives.
const void* identity_Of(IUnknown* object) {
    ComPtr<IUnknown> identity;
    return object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&identity))) ? identity.Get() : nullptr;
}

// The citations of the source's own list, in order.
std::vector<ComPtr<ICitation>> own_Citations(ISource* source) {
    // The copies hold references, so the result stays usable when the list changes. A source that
    // cannot give its list counts as having no citations.
    std::vector<ComPtr<ICitation>> found;
    ComPtr<ICitationList> list;
    if (FAILED(source->get_Citations(&list))) return found;
    for (com::CursorOf<ICitationList> cursor(list.Get()); !cursor.at_End(); cursor.advance())
        found.emplace_back(cursor.get());
    return found;
}

// Reading and writing are not mirror images: get_Text gives the composed text of the whole source,
// while put_Text writes only the citation of kind 0.
class CSourceTextFace final : public com::TearOff<CSource, IText> {
public:
    using TearOff::TearOff;
    HRESULT get_Text(const char16_t** text) override { return owner()->get_String(text); }
    HRESULT put_Text(const char16_t* text) override {
        ComPtr<ICitation> citation;
        // Finds or makes the citation in this source's own list, so writing here does not alter a
        // text inherited from a parent.
        HRESULT hr = owner()->get_or_create_Citation(0, &citation);
        if (FAILED(hr)) return hr;
        ComPtr<IText> target;
        hr = citation->QueryInterface(IID_PPV_ARGS(&target));
        return FAILED(hr) ? hr : target->put_Text(text);
    }
};

class CSourceConfigFace final : public com::TearOff<CSource, IConfigurable> {
public:
    using TearOff::TearOff;
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    bool Configure(HWND window, IUnknown* object, LONG_PTR context) override {
        return SUCCEEDED(core::CCoreModule::get().configure_Object(
            com::iid_of<ISource>, static_cast<ISource*>(owner()), object, context, window));
    }
};

class CSourceFactoryFace final : public com::TearOff<CSource, IObjectFactory> {
public:
    using TearOff::TearOff;
    HRESULT create_Object(REFIID id, IUnknown** out) override {
        return create_SourceObject(nullptr, id, out);
    }
};

class CSourceInfoFace final : public com::TearOff<CSource, IObjectInfo> {
public:
    using TearOff::TearOff;
    HRESULT query_Object(REFIID iid, void** out) override { return owner()->QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        return owner()->get_Caption(kind, text);
    }
    HRESULT get_Properties(IUnknown** out) override { return owner()->get_Properties(out); }
};

class CSourceParentFace final : public com::TearOff<CSource, IParentLink> {
public:
    using TearOff::TearOff;
    HRESULT get_Parent(IUnknown** out) override { return owner()->get_OwnerIdentity(out); }
    HRESULT get_Root(IFamilyTree** out) override { return owner()->get_Root(out); }
    // The members are the source's own citations, without the inherited ones.
    HRESULT get_Members(IUnknown** out) override {
        return owner()->get_Citations(reinterpret_cast<ICitationList**>(out));
    }
};

// The files of the source's citations: a collector given the source's information, whose properties are the
// citations with their picture lists.
class CSourceAttachmentsFace final : public com::TearOff<CSource, IAttachments> {
public:
    using TearOff::TearOff;
    // Uses a new collector for each call, so the result follows the citations as they are now.
    // Each step runs only if the one before it succeeded.
    HRESULT get_Attachments(IUnknown** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        ComPtr<CAttachmentCollector> collector;
        ComPtr<IObjectInfo> info;
        HRESULT hr = create_AttachmentCollector(&collector);
        if (SUCCEEDED(hr)) hr = owner()->QueryInterface(IID_PPV_ARGS(&info));
        if (SUCCEEDED(hr)) hr = collector->add_Properties(info.Get());
        return FAILED(hr) ? hr : collector->get_Attachments(out);
    }
};

}  // namespace

CSource::CSource(IUnknown* owner, LONG number) : number_(number), owner_(owner) {}

CSource::~CSource() = default;

// A new face must be added to this list, or QueryInterface will not reach it.
HRESULT CSource::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CSourceTextFace, CSourceConfigFace, CSourceFactoryFace, CSourceInfoFace,
                         CSourceParentFace, COrderedListTearOff<CSource>, CSourceAttachmentsFace>(this, iid,
                                                                                                  out);
}

HRESULT CSource::get_Id(LONG* number) {
    if (!number) return E_POINTER;
    *number = number_;
    return S_OK;
}

// Goes through get_Citation, so a source without a publication reports that of its nearest
// ancestor with one. The S_FALSE that marks an inherited citation is not passed on.
HRESULT CSource::get_Publication(IPublication** publication) {
    if (!publication) return E_POINTER;
    *publication = nullptr;
    ComPtr<ICitation> citation;
    HRESULT hr = get_Citation(2, &citation);
    return FAILED(hr) ? hr : citation->QueryInterface(IID_PPV_ARGS(publication));
}

// Visits this source, then its parent and so on, until visit returns false, the chain ends or a
// number comes round again. If 5 has parent 8 and 8 has parent 5, the visits are 5 and 8; then 5
// is already in the set and the walk stops. Numbers are compared, not objects, so the sources of
// one chain need different numbers.
template <class Visit>
void CSource::walk_Parents(Visit visit) {
    std::set<LONG> visited;
    // Holds a reference to the source being visited, since the parent links themselves keep
    // nothing alive.
    ComPtr<ISource> source(this);
    while (source) {
        LONG number = 0;
        if (FAILED(source->get_Id(&number)) || !visited.insert(number).second) return;
        if (!visit(source.Get())) return;
        ComPtr<ISource> parent;
        // The result needs no check: without a living parent the pointer stays null and ends the
        // loop.
        source->get_ParentSource(&parent);
        source = std::move(parent);
    }
}

// The nearest citation of the kind wins, and within one source the first in list order. S_OK means
// the source's own, S_FALSE an inherited one, E_FAIL none; SUCCEEDED accepts the first two alike,
// so compare with S_OK where the difference matters.
HRESULT CSource::get_Citation(LONG kind, ICitation** citation) {
    if (!citation) return E_POINTER;
    *citation = nullptr;
    HRESULT result = E_FAIL;
    // Walked here rather than through each parent's get_Citation, so a cycle of parents ends.
    walk_Parents([&](ISource* source) {
        for (const ComPtr<ICitation>& own : own_Citations(source)) {
            if (kind_Of(own.Get()) != kind) continue;
            *citation = ComPtr<ICitation>(own).Detach();
            result = source == static_cast<ISource*>(this) ? S_OK : S_FALSE;
            return false;
        }
        return true;
    });
    return result;
}

// Looks only at the source's own list. An inherited citation does not prevent a new one here, and
// the new one then hides the inherited one from get_Citation.
HRESULT CSource::get_or_create_Citation(LONG kind, ICitation** citation) {
    if (!citation) return E_POINTER;
    *citation = nullptr;
    for (const ComPtr<ICitation>& own : citations_) {
        if (kind_Of(own.Get()) != kind) continue;
        *citation = ComPtr<ICitation>(own).Detach();
        return S_OK;
    }
    ComPtr<ICitation> made;
    HRESULT hr = create_Citation(kind, &made);
    if (FAILED(hr)) return hr;
    // The list takes its own reference before Detach passes the other one to the caller.
    citations_.push_back(made);
    *citation = made.Detach();
    return hr;
}

// Adding a citation that is already listed changes nothing and still succeeds.
HRESULT CSource::add_Citation(ICitation* citation) {
    if (!citation) return E_INVALIDARG;
    if (std::find(citations_.begin(), citations_.end(), citation) == citations_.end())
        citations_.emplace_back(citation);
    return S_OK;
}

// Two calls with kind 2 return the same citation; two calls with kind 1 append two.
HRESULT CSource::new_Citation(LONG kind, ICitation** citation) {
    if (!citation) return E_POINTER;
    *citation = nullptr;
    if (is_Single(kind)) return get_or_create_Citation(kind, citation);
    ComPtr<ICitation> made;
    HRESULT hr = create_Citation(kind, &made);
    if (FAILED(hr)) return hr;
    citations_.push_back(made);
    *citation = made.Detach();
    return hr;
}

HRESULT CSource::remove_Citation(ICitation* citation) {
    return remove_Item(citation);
}

HRESULT CSource::get_Citations(ICitationList** citations) {
    if (!citations) return E_INVALIDARG;
    return core::make_Collection(citations, static_cast<ISource*>(this), CitationItems{&citations_});
}

// Gives a snapshot, own citations first and then each ancestor's, so later changes do not show in
// it. Kinds are not filtered: the publications of a source and of its parent both appear.
HRESULT CSource::get_AllCitations(ICitationList** citations) {
    if (!citations) return E_INVALIDARG;
    *citations = nullptr;
    std::vector<ComPtr<IUnknown>> all;
    walk_Parents([&all](ISource* source) {
        for (const ComPtr<ICitation>& own : own_Citations(source))
            all.emplace_back(own.Get());
        return true;
    });
    // The snapshot must outlive this call, so the vector moves into a counted holder that the
    // collection reads from.
    ComPtr<core::CVectorHolder<ComPtr<IUnknown>>> holder;
    const HRESULT done = core::guard_Logged([&] {
        holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(all));
        return S_OK;
    });
    if (FAILED(done)) return done;
    return core::make_Collection(citations, holder.Get(), core::HeldItems<ICitation>{holder.Get()});
}

// The link to the parent is weak. Once the parent is gone the lock yields null, and the result is
// E_FAIL just as if no parent had been set.
HRESULT CSource::get_ParentSource(ISource** parent) {
    if (!parent) return E_INVALIDARG;
    *parent = nullptr;
    std::shared_ptr<ISource> living = parent_.lock();
    return living ? living->QueryInterface(IID_PPV_ARGS(parent)) : E_FAIL;
}

// Only sources of this library can be parents: their link expires with them.
HRESULT CSource::set_ParentSource(ISource* parent) {
    auto* source = dynamic_cast<CSource*>(parent);
    // A foreign object is refused before the old link is touched; a null parent passes and clears
    // the link.
    if (parent && !source) return E_INVALIDARG;
    parent_.reset();
    if (source) parent_ = source->alive_;
    return S_OK;
}

// Writes the number and then the text of each own or inherited citation. Source 7 with the single
// text "Parish registers of Bath" gives "7; Parish registers...", as the text is cut after 16
// characters.
HRESULT CSource::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    std::u16string shown = text::from_Utf8(std::to_string(number_));
    ComPtr<ICitationList> all;
    if (SUCCEEDED(get_AllCitations(&all))) {
        for (com::CursorOf<ICitationList> cursor(all.Get()); !cursor.at_End(); cursor.advance()) {
            ComPtr<IStringable> stringable;
            const char16_t* part = nullptr;
            // Skipped before the separator is added, so a citation without a text leaves no empty
            // gap.
            if (FAILED(cursor.get()->QueryInterface(IID_PPV_ARGS(&stringable))) ||
                FAILED(stringable->get_String(&part)) || !part || !*part)
                continue;
            std::u16string_view piece(part);
            shown += u"; ";
            if (piece.size() > kShownLength)
                shown.append(piece.substr(0, kShownLength)).append(u"...");
            else
                shown += piece;
        }
    }
    *text = core::general().format_String(u"%s", shown.c_str());
    return *text ? S_OK : E_FAIL;
}

// Asking for IUnknown yields the owner's COM identity, which can be compared with other
// identities.
HRESULT CSource::get_OwnerIdentity(IUnknown** owner) {
    if (!owner) return E_INVALIDARG;
    *owner = nullptr;
    return owner_ ? owner_->QueryInterface(IID_PPV_ARGS(owner)) : E_INVALIDARG;
}

HRESULT CSource::get_Root(IFamilyTree** tree) {
    if (!tree) return E_INVALIDARG;
    *tree = nullptr;
    return owner_ ? owner_->QueryInterface(IID_PPV_ARGS(tree)) : E_INVALIDARG;
}

// Both outputs are optional, and the text is composed only when asked for.
HRESULT CSource::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(core::kTextSource);
    return text ? get_String(text) : S_OK;
}

// The number comes first, then the citations, inherited ones included. CSourceAttachmentsFace
// collects from the source's information, so citations left out here could lose their attachments
// there.
HRESULT CSource::get_Properties(IUnknown** properties) {
    InfoRows rows;
    add_InfoValue(rows, u"Index", number_);
    ComPtr<ICitationList> all;
    if (SUCCEEDED(get_AllCitations(&all)))
        for (com::CursorOf<ICitationList> cursor(all.Get()); !cursor.at_End(); cursor.advance())
            add_ObjectInfo(rows, cursor.get());
    return make_InfoCollection(com::iid_of<IObjectSequence>, std::move(rows),
                               reinterpret_cast<void**>(properties));
}

// Makes a citation without listing it; the callers append it to citations_ once this has
// succeeded.
HRESULT CSource::create_Citation(LONG kind, ICitation** citation) {
    if (!citation) return E_POINTER;
    *citation = nullptr;
    if (kind < 0 || kind > 3) return E_FAIL;
    // Pictures and persons are cited with the tree, a publication with the tree's object container.
    ISource* self = this;
    // A text citation needs nothing from the owner, so this kind works for a source without one,
    // while kinds 1 to 3 then fail.
    if (kind == 0) return create_TextCitation(nullptr, self, citation);
    // Can hold either interface asked for below, because COM interfaces all derive from IUnknown.
    ComPtr<IUnknown> link;
    const IID& needed = kind == 2 ? com::iid_of<IFeatureCatalog> : com::iid_of<ITreeClass>;
    HRESULT hr =
        owner_ ? owner_->QueryInterface(needed, reinterpret_cast<void**>(link.GetAddressOf())) : E_FAIL;
    if (FAILED(hr)) return hr;
    if (kind == 1) return create_ImageCitation(self, link.Get(), citation);
    if (kind == 3) return create_PersonCitation(link.Get(), self, citation);
    ComPtr<IPublication> publication;
    hr = create_PublicationItem(link.Get(), self, &publication);
    return FAILED(hr) ? hr : publication->QueryInterface(IID_PPV_ARGS(citation));
}

HRESULT CSource::is_ValidParent(ISource* candidate) {
    const void* identity = identity_Of(candidate);
    // A null candidate stands for no parent, which is accepted.
    if (!identity) return S_OK;
    HRESULT result = S_OK;
    walk_Parents([&](ISource* source) {
        if (identity_Of(source) != identity) return true;
        result = E_FAIL;
        return false;
    });
    return result;
}

// Gives end() for a null or unlisted item. Plain pointers are compared, so the item must be the
// listed ICitation pointer itself, not another interface of the same citation.
CSource::Citations::iterator CSource::find(IUnknown* item) {
    return std::find_if(citations_.begin(), citations_.end(),
                        [item](const ComPtr<ICitation>& own) { return item && own.Get() == item; });
}

// Splicing relinks the node without touching the citation's reference count. In A, B, C moving B
// up gives B, A, C; the first item cannot move and gives E_FAIL.
HRESULT CSource::move_Up(IUnknown* item) {
    auto found = find(item);
    if (found == citations_.end() || found == citations_.begin()) return E_FAIL;
    citations_.splice(std::prev(found), citations_, found);
    return S_OK;
}

HRESULT CSource::move_Down(IUnknown* item) {
    auto found = find(item);
    if (found == citations_.end() || std::next(found) == citations_.end()) return E_FAIL;
    // Moves the following node in front of the item: in A, B, C moving A down puts B before A.
    citations_.splice(found, citations_, std::next(found));
    return S_OK;
}

// The item goes just before `before`, wherever that lies, or to the end for a null `before`; a `before`
// that is not in the list changes nothing.
HRESULT CSource::move_Before(IUnknown* before, IUnknown* item) {
    auto found = find(item);
    if (found == citations_.end()) return E_FAIL;
    // Comes after the membership test, so an unlisted item still fails even when both pointers are
    // equal.
    if (before == item) return S_OK;
    if (!before) {
        citations_.splice(citations_.end(), citations_, found);
        return S_OK;
    }
    auto target = find(before);
    if (target == citations_.end()) return E_INVALIDARG;
    // In A, B, C placing A before C gives B, A, C.
    citations_.splice(target, citations_, found);
    return S_OK;
}

// The number of removed nodes tells whether the item was listed. The list's reference goes with
// the node, so a caller that still needs the citation must hold its own.
HRESULT CSource::remove_Item(IUnknown* item) {
    return citations_.remove_if([item](const ComPtr<ICitation>& own) { return own.Get() == item; }) ? S_OK
                                                                                                    : E_FAIL;
}

// The new source has no citations and no parent, and it is in no list until the caller stores it.
HRESULT new_SourceObject(IUnknown* owner, LONG number, ISource** out) {
    return com::create_object<CSource, com::FailureAs<E_INVALIDARG>>(out, owner, number);
}
