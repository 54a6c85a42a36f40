// Script 101: the OLE DB provider.
#include "TavOleDB/res/RegistryScripts.h"

namespace oledb_provider {

namespace {

constexpr const char16_t kName[] = u"GEDCOM OLE DB Provider";
constexpr const char16_t kClsid[] = u"{1684874E-3D4A-4529-994E-7058EF7A85FE}";
constexpr const char16_t kTypeLib[] = u"{2ED0CAC8-9CB2-4C1C-8E85-D139E5BD3959}";

// The number stays 0 because write_Value reads it for REG_DWORD values only. A null name writes
// the key's default value.
ScriptValue text(const char16_t* name, const char16_t* value) {
    return {name, REG_SZ, value, 0};
}

// Each ProgID key carries this subkey, which leads from the readable name to the class.
ScriptKey clsid_Key() {
    return {u"CLSID", Removal::normal, {text(nullptr, kClsid)}, {}};
}

}  // namespace

// The versioned ProgID occurs three times, as a key, in CurVer and in the class's ProgID, and the
// three must stay equal. The shared CLSID key is kept, while the class key below it is cleared
// before writing and removed as a whole on unregistering. The tree is built at the first call, and
// the reference stays valid afterwards.
const std::vector<ScriptKey>& script_101() {
    static const std::vector<ScriptKey> script = {
        {u"GEDCOM OLE DB Provider", Removal::normal, {text(nullptr, kName)}, {clsid_Key()}},
        {u"TavOleDB.GEDCOM.1", Removal::normal, {text(nullptr, kName)}, {clsid_Key()}},
        {u"TavOleDB.GEDCOM",
         Removal::normal,
         {text(nullptr, kName)},
         {clsid_Key(), {u"CurVer", Removal::normal, {text(nullptr, u"TavOleDB.GEDCOM.1")}, {}}}},
        {u"CLSID",
         Removal::never,
         {},
         {{kClsid,
           Removal::removedFirst,
           {text(nullptr, kName), {u"OLEDB_SERVICES", REG_DWORD, nullptr, 0xFFFFFFFFu}},
           {
               {u"ProgID", Removal::normal, {text(nullptr, u"TavOleDB.GEDCOM.1")}, {}},
               {u"VersionIndependentProgID", Removal::normal, {text(nullptr, u"TavOleDB.GEDCOM")}, {}},
               {u"InprocServer32",
                Removal::normal,
                {text(nullptr, u"%MODULE%"), text(u"ThreadingModel", u"Apartment")},
                {}},
               {u"OLE DB Provider", Removal::normal, {text(nullptr, kName)}, {}},
               {u"TypeLib", Removal::normal, {text(nullptr, kTypeLib)}, {}},
           }}}},
    };
    return script;
}

// Follows the registry layout of type libraries: library id, version, language, platform. The path
// is the library's own, since %MODULE% is expanded on writing. Removing the id key takes all
// versions below it along.
const std::vector<ScriptKey>& type_LibraryScript() {
    static const std::vector<ScriptKey> script = {
        {u"TypeLib",
         Removal::never,
         {},
         {{kTypeLib,
           Removal::removedFirst,
           {},
           {{u"1.0",
             Removal::normal,
             {text(nullptr, u"TavOleDB 1.0 Type Library")},
             {{u"0", Removal::normal, {}, {{u"linux64", Removal::normal, {text(nullptr, u"%MODULE%")}, {}}}},
              {u"FLAGS", Removal::normal, {text(nullptr, u"0")}, {}}}}}}}},
    };
    return script;
}

}  // namespace oledb_provider
