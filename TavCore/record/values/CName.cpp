/*
 * Exposes a person's name as a component whose six parts are addressed by index. A call with an
 * index looks up a row of kParts, whose member pointers lead to the matching reader or setter of
 * the borrowed CNameParts, so the methods need no switch. The optional catalog supplies the
 * feature lists that new texts are stored in and that get_PartValue can hand out. The file also
 * holds the part labels and a surname comparison that ignores a leading particle.
 */
#include "TavCore/record/values/CName.h"

#include <array>
#include <iterator>

#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/values/CNameParts.h"
#include "model/IFeature.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureList.h"
#include "model/IObjectSequence.h"
#include "platform/resources/resources.h"
#include "platform/text/wstring.h"

namespace {

constexpr UINT kFirstPartLabel = 4123;
constexpr UINT kNameKind = 4149;
constexpr LONG kPartCount = 6;

// How each part is read and written, and the feature list it draws its texts from.
struct PartAccess {
    HRESULT (CNameParts::*get_Value)(IFeature**);
    const char16_t* (CNameParts::*get_Text)() const;
    HRESULT (CNameParts::*set_Text)(const char16_t*, IFeatureCatalog*);
    LONG pool;
};

// The position of a row is the public part index and also the offset of its label from
// kFirstPartLabel, so rows must not be reordered alone: index 2 is the surname, with label 4125.
// The last number selects the feature list and follows another order; given name and nickname
// share list 0.
constexpr PartAccess kParts[kPartCount] = {
    {&CNameParts::get_GivenNamePart, &CNameParts::get_GivenName, &CNameParts::set_GivenName, 0},
    {&CNameParts::get_NicknamePart, &CNameParts::get_Nickname, &CNameParts::set_Nickname, 0},
    {&CNameParts::get_SurnamePart, &CNameParts::get_Surname, &CNameParts::set_Surname, 1},
    {&CNameParts::get_PrefixPart, &CNameParts::get_SurnamePrefix, &CNameParts::set_SurnamePrefix, 3},
    {&CNameParts::get_SuffixPart, &CNameParts::get_NameSuffix, &CNameParts::set_NameSuffix, 4},
    {&CNameParts::get_TitlePart, &CNameParts::get_Title, &CNameParts::set_Title, 2},
};

const PartAccess* part_At(LONG index) {
    return index >= 0 && index < kPartCount ? &kParts[index] : nullptr;
}

// Leading particles, tried in this order; only the first that matches is dropped.
constexpr const char16_t* kParticles[] = {u"von ", u"v. ", u"v.",       u"de ",      u"de la ", u"de l'",
                                          u"du ",  u"d'",  u"von dem ", u"von der ", u"van ",   u"van de "};

// The result points into the argument, so it lives no longer than that text. Case is ignored, so
// "Von Berg" gives "Berg", while a surname without a particle comes back whole and null reads as
// an empty text.
const char16_t* without_Particle(const char16_t* surname) {
    if (!surname) return u"";
    for (const char16_t* particle : kParticles) {
        const std::size_t length = wcslen(particle);
        if (_wcsnicmp(surname, particle, length) == 0) return surname + length;
    }
    return surname;
}

}  // namespace

CName::CName(CNameParts* name, IFeatureCatalog* pools) : name_(name), pools_(pools) {}

// The full name is composed anew in the shared text ring, so a caller that keeps it must copy it.
HRESULT CName::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = name_->get_FullName();
    return S_OK;
}

HRESULT CName::get_Text(const char16_t** text) {
    return get_String(text);
}

HRESULT CName::get_PartLabel(LONG index, const char16_t** label) {
    if (!label) return E_POINTER;
    *label = get_FixedLabel(index);
    return index >= 0 && index <= kPartCount ? S_OK : E_FAIL;
}

HRESULT CName::get_Part(LONG index, const char16_t** text) {
    if (!text) return E_POINTER;
    const PartAccess* part = part_At(index);
    *text = part ? (name_->*part->get_Text)() : nullptr;
    return part ? S_OK : E_FAIL;
}

// Both outputs are cleared before the index is checked, so they are null after a bad index. The
// pool is an extra: without a catalog it stays null and the call still succeeds.
HRESULT CName::get_PartValue(LONG index, IFeature** value, IFeatureList** pool) {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (pool) *pool = nullptr;
    const PartAccess* part = part_At(index);
    if (!part) return E_FAIL;
    const HRESULT hr = (name_->*part->get_Value)(value);
    if (FAILED(hr)) return hr;
    if (pool && pools_) pools_->get_List(part->pool, pool);
    return S_OK;
}

HRESULT CName::set_Part(LONG index, const char16_t* text) {
    const PartAccess* part = part_At(index);
    if (!part || !text) return E_FAIL;
    return (name_->*part->set_Text)(text, pools_.Get());
}

HRESULT CName::set_PartFrom(LONG index, IUnknown* source) {
    if (!source) return E_INVALIDARG;
    com::ComPtr<IStringable> stringable;
    HRESULT hr = source->QueryInterface(IID_PPV_ARGS(&stringable));
    if (FAILED(hr)) return hr;
    // The text belongs to the source, which stringable keeps alive until set_Part has stored it. A
    // null text after a successful call is refused there.
    const char16_t* text = nullptr;
    hr = stringable->get_String(&text);
    return FAILED(hr) ? hr : set_Part(index, text);
}

HRESULT CName::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CName::get_Caption(const char16_t** kind, const char16_t** display) {
    if (kind) *kind = core::load_String(kNameKind);
    if (display) get_String(display);
    return S_OK;
}

HRESULT CName::get_Properties(IUnknown** out) {
    if (!out) return E_POINTER;
    return make_InfoCollection(IID_IObjectSequence, *this, reinterpret_cast<void**>(out));
}

HRESULT CName::describe_Properties(CInfoRowSink& rows) {
    for (LONG index = 0; index < kPartCount; ++index) {
        // Declared inside the loop so that each part's reference is released before the next one
        // is fetched.
        com::ComPtr<IFeature> value;
        get_PartValue(index, &value, nullptr);
        add_InfoObject(rows, get_FixedLabel(index), value.Get());
    }
    return S_OK;
}

bool CName::load_Settings(IProperties*) {
    return true;
}

bool CName::save_Settings(IProperties*) {
    return true;
}

// No dialog: nothing was confirmed.
bool CName::Configure(HWND, IUnknown*, LONG_PTR) {
    return false;
}

HRESULT create_NameObject(CNameParts* name, IUnknown* pools, IName** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!name) return E_INVALIDARG;
    com::ComPtr<IFeatureCatalog> catalog;
    // A failed query is no error: the catalog stays null, and the object then works without
    // feature lists to hand out.
    if (pools) pools->QueryInterface(IID_PPV_ARGS(&catalog));
    return com::create_object<CName, com::FailureAs<E_INVALIDARG>>(out, name, catalog.Get());
}

const char16_t* get_FixedLabel(LONG index) {
    // Filled once; the seventh entry stays null.
    static const auto labels = [] {
        std::array<const char16_t*, kPartCount + 1> table{};
        for (LONG i = 0; i < kPartCount; ++i)
            table[std::size_t(i)] = core::load_String(kFirstPartLabel + UINT(i));
        return table;
    }();
    return index >= 0 && index < LONG(labels.size()) ? labels[std::size_t(index)] : nullptr;
}

// Meant for ordering, not identity: "von Berg" and "berg" compare as 0, and a null surname equals
// an empty one.
int compare_Surnames(const char16_t* a, const char16_t* b) {
    return _wcsicmp(without_Particle(a), without_Particle(b));
}
