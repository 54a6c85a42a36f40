// The table manager: the built-in configurations, the current one, and its settings section.
#include "TavCore/analysis/tables/CTableManager.h"

#include <array>

#include "TavCore/analysis/tables/TableDeliveries.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "model/ICollectionSource.h"
#include "model/IEnumObjectInfo.h"
#include "model/IEnumTableConfigs.h"
#include "model/IEventTypeMap.h"
#include "model/IObjectSequence.h"
#include "model/ITableConfigList.h"

namespace {

// The manager builds a fixed set of table configurations for one tree, keeps one of them or
// another chosen configuration as current, and saves that one's columns. create_TableManager
// constructs it and runs build, which must come before the configurations are used. Objects passed
// in by callers go through config_Of or field_Source, which decide whether they can be selected or
// copied. set_Objects, get_Selected, validate, reset and save_Settings all work on the shared
// current_, which may be null.
constexpr UINT kTextManager = 4349;
constexpr UINT kTextNewConfig = 4388;
constexpr char16_t kManagerSection[] = u"TableManager";

const GUID kManagerClass = com::make_guid("A5A1CFA3-CF92-458E-883E-1D664C86ACD7");
const GUID kAllFieldsClass = com::make_guid("C711DFBF-52C9-4E08-8D79-99522435FCED");
const GUID kNamesAndAddressesClass = com::make_guid("3A7D8DAF-4170-4C1C-A57E-A97F24DA96C0");
const GUID kNewConfigClass = com::make_guid("76108985-C66D-4BB0-88FE-6CDE52C161E3");

// For Kind::OfInterface the class id must equal the interface id of the wanted fields, because
// CTableConfig::build selects by it. For the other kinds it just identifies the configuration.
struct BuiltIn {
    UINT name;
    GUID classId;
    CTableConfig::Kind kind;
};

using Kind = CTableConfig::Kind;

// The all-fields entry stands first on purpose of build: the entries after it take their
// candidates from it. An entry placed before it would find no such configuration and make a
// catalog of its own.
const std::array<BuiltIn, 9> kBuiltIns = {{
    {4454, kAllFieldsClass, Kind::AllFields},
    {4455, com::make_guid("5E629A9F-B27D-4DF7-8BE0-04E3BC3BE90D"), Kind::NoFields},
    {4294, kNamesAndAddressesClass, Kind::NamesAndAddresses},
    {4142, com::make_guid("BBF71B57-E875-42DD-A851-924363A1B579"), Kind::OfInterface},  // events
    {4161, com::make_guid("AD603037-4144-4F58-8FE9-EFDC94D64658"), Kind::OfInterface},  // images
    {4164, com::make_guid("195BEBD1-2370-4D03-AD0F-406B6C72904E"), Kind::OfInterface},  // dates
    {4456, com::make_guid("2ABB1796-0170-4E1F-BCF1-80A78291F1DF"), Kind::OfInterface},  // features
    {4152, com::make_guid("533B3BD5-DCA3-4513-BC14-A8B642C82F45"), Kind::OfInterface},  // notes
    {4149, com::make_guid("087EC0CB-F14B-4FAB-9524-A39E41DDD8D5"), Kind::OfInterface},  // names
}};

// The configuration behind the object's ITableConfig; null for anything else, such as a field list's
// enumerator, which answers the same id.
ComPtr<CTableConfig> config_Of(IUnknown* object) {
    ComPtr<ITableConfig> face;
    if (!object || FAILED(object->QueryInterface(IID_ITableConfig, &face)) || !face) return nullptr;
    return ComPtr<CTableConfig>(dynamic_cast<CTableConfig*>(face.Get()));
}

// The fields of a new configuration: a configuration of this library, or a field set of another one that
// also hands its fields out as a collection (a dialog's checked fields). A field list's enumerator answers
// the configuration's id too, but nothing else, so it is no source.
ComPtr<ITableConfig> field_Source(IUnknown* object) {
    // A configuration of this library is accepted at once; the ICollectionSource test applies to
    // other objects.
    if (ComPtr<CTableConfig> own = config_Of(object)) return ComPtr<ITableConfig>(own.Get());
    ComPtr<ICollectionSource> provider;
    ComPtr<ITableConfig> fields;
    if (!object || FAILED(object->QueryInterface(IID_ICollectionSource, &provider)) || !provider ||
        FAILED(object->QueryInterface(IID_ITableConfig, &fields)))
        return nullptr;
    return fields;
}

}  // namespace

CTableManager::CTableManager(IUnknown* tree) : tree_(tree) {
    // A null tree, or one without an event-type map, leaves map_ null. build then still succeeds,
    // but its configurations have no fields.
    if (tree_) tree_->QueryInterface(IID_IEventTypeMap, &map_);
}

CTableManager::~CTableManager() = default;

// Meant to run once per manager, since it appends to configs_ and a second run would add every
// entry again.
HRESULT CTableManager::build() {
    for (const BuiltIn& entry : kBuiltIns) {
        auto config = com::make_object<CTableConfig>(entry.name, entry.classId);
        HRESULT hr = config->build(entry.kind, map_.Get(), this, nullptr);
        if (FAILED(hr)) return hr;
        // Added after its own build, so find_AllFields sees finished configurations. For the first
        // entry it finds none, and that entry makes the catalog.
        configs_.push_back(config);
    }
    // The names and addresses configuration is the selection a new manager starts with.
    for (const auto& config : configs_)
        if (*config->get_ClassId() == kNamesAndAddressesClass) {
            current_ = config;
            break;
        }
    return S_OK;
}

// Null until build has added the all-fields entry; CTableConfig::build handles that case.
CTableConfig* CTableManager::find_AllFields() const {
    for (const auto& config : configs_)
        if (*config->get_ClassId() == kAllFieldsClass) return config.Get();
    return nullptr;
}

HRESULT CTableManager::get_Configs(ITableConfigList** configs) {
    return core::make_Collection(configs, get_Unknown(),
                                 core::NodeItems<decltype(configs_), tables::Asked<ITableConfig>>{&configs_});
}

// Looks through the built-in configurations. Those made by new_Config are not added to configs_,
// so their class id gives E_FAIL here.
HRESULT CTableManager::find_Config(REFGUID classId, ITableConfig** config) {
    if (!config) return E_POINTER;
    *config = nullptr;
    for (const auto& entry : configs_)
        if (*entry->get_ClassId() == classId)
            return entry->QueryInterface(IID_ITableConfig, reinterpret_cast<void**>(config));
    return E_FAIL;
}

// Makes a separate configuration with the source's columns and hands it to the caller, without
// listing or selecting it. To make it current, the caller passes it to set_Objects. All
// configurations made here share one name and one class id, so these can't tell them apart.
HRESULT CTableManager::new_Config(ITableConfig** config, IUnknown* source) {
    if (!config) return E_POINTER;
    *config = nullptr;
    ComPtr<ITableConfig> fields;
    if (!source || FAILED(source->QueryInterface(IID_ITableConfig, &fields))) return E_INVALIDARG;
    ComPtr<ITableConfig> origin = field_Source(source);
    if (!origin) return E_INVALIDARG;
    return core::guard_Logged([&] {
        auto made = com::make_object<CTableConfig>(kTextNewConfig, kNewConfigClass);
        HRESULT hr = made->build(Kind::CopyOfSource, map_.Get(), this, origin.Get());
        // Whatever went wrong while copying the fields is reported as an unusable source.
        if (FAILED(hr)) return E_INVALIDARG;
        return made->QueryInterface(IID_ITableConfig, reinterpret_cast<void**>(config));
    });
}

HRESULT CTableManager::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // No selection is a normal state after reset, or after set_Objects with nothing suitable, and
    // gives E_FAIL with a null result.
    if (!current_) return E_FAIL;
    return current_->QueryInterface(iid, out);
}

// The first object wins if it is a configuration of this library, and the second is tried
// otherwise. If neither fits, the selection is cleared and the result is still S_OK; validate then
// tells the caller with S_FALSE.
HRESULT CTableManager::set_Objects(IUnknown* object, IUnknown* other) {
    ComPtr<CTableConfig> chosen = config_Of(object);
    current_ = chosen ? chosen : config_Of(other);
    return S_OK;
}

HRESULT CTableManager::get_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CTableManager::is_Modified() {
    return S_OK;
}

HRESULT CTableManager::validate() {
    // S_FALSE is a success code, so a caller must compare with S_OK to notice a missing selection.
    return current_ ? S_OK : S_FALSE;
}

HRESULT CTableManager::apply() {
    return S_OK;
}

// Leaves nothing selected; it does not return to the configuration that build chose.
HRESULT CTableManager::reset() {
    current_.Reset();
    return S_OK;
}

const char16_t* CTableManager::get_ClassName() {
    return core::load_String(kTextManager);
}

const GUID* CTableManager::get_ClassId() {
    return &kManagerClass;
}

HRESULT CTableManager::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CTableManager::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = get_ClassName();
    if (text) {
        const char16_t* display = nullptr;
        ComPtr<IStringable> tree;
        // The tree's name is copied into caption_, because the reference to the tree's text face
        // ends with this block. The returned pointer lasts until the next call that asks for the
        // text. A tree without a name gives an empty caption.
        if (tree_ && SUCCEEDED(tree_->QueryInterface(com::iid_of<IStringable>, &tree)) && tree &&
            SUCCEEDED(tree->get_String(&display)) && display)
            caption_ = display;
        else
            caption_.clear();
        *text = caption_.c_str();
    }
    return S_OK;
}

HRESULT CTableManager::get_Properties(IUnknown** collection) {
    return core::make_Collection(reinterpret_cast<IObjectSequence**>(collection), get_Unknown(),
                                 core::NodeItems<decltype(configs_), tables::Asked<IObjectInfo>>{&configs_});
}

bool CTableManager::load_Settings(IProperties* store) {
    if (!store || !store->push_Section(kManagerSection)) return false;
    return store->pop_Section();
}

bool CTableManager::save_Settings(IProperties* store) {
    if (!store || !store->push_Section(kManagerSection)) return false;
    // The current configuration writes its own section inside the manager's, so it must run
    // between push and pop. Having no selection counts as saved.
    bool saved = !current_ || current_->save_Settings(store);
    // The section is closed first, whether or not the configuration was written.
    return store->pop_Section() && saved;
}

bool CTableManager::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    // Just S_OK counts as true; another success code such as S_FALSE gives false.
    return core::CCoreModule::get().configure_Object(IID_ITableManager, static_cast<ITableManager*>(this),
                                                     object, context, owner) == S_OK;
}

HRESULT create_TableManager(IUnknown* tree, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // If build fails, the local reference drops the half-built manager and the caller keeps the
    // null set above.
    return core::guard_Logged([&] {
        auto manager = com::make_object<CTableManager>(tree);
        HRESULT hr = manager->build();
        if (FAILED(hr)) return hr;
        return manager->QueryInterface(IID_ITableManager, reinterpret_cast<void**>(out));
    });
}
