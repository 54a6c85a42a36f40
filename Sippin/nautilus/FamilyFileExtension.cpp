/*
 * Answers a file manager's requests for columns, attribute values and property pages of family
 * files with lines printed by a separate program. Values and pages go the same way: the file
 * becomes a local path, the path is looked up in one shared cache, and on a miss a run is started
 * whose callback stores the lines before handing them out. The cache has no lock, so requests and
 * callbacks are expected on one thread. Registration has to come first, as it creates the type
 * whose interface tables lead to the functions here.
 */
#include "Sippin/nautilus/FamilyFileExtension.h"

#include <nautilus-extension.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Sippin/nautilus/InfoLines.h"
#include "Sippin/nautilus/SippinProcess.h"

namespace sippin::nautilus {

namespace {

// Stays 0, GLib's invalid type, until register_FamilyFileExtension has run.
GType extension_Type = 0;

// The most files of one selection that get a page, as many as the shell extension takes.
constexpr std::size_t kMaxPages = 100;

// A file's values as the server gave them, for the version of the file they were read from.
struct CachedInfo {
    time_t changed = 0;
    // Helps to tell apart two writes within the same second that leave the size unchanged.
    long changedNs = 0;
    off_t size = 0;
    InfoLines lines;
};

// Keyed by local path. Entries are replaced but not erased, and a std::map keeps its nodes in
// place, so a pointer to one path's lines survives the storing of another's.
std::map<std::string, CachedInfo>& info_Cache() {
    static std::map<std::string, CachedInfo> cache;
    return cache;
}

// Fills just the three version fields and leaves the lines alone; when stat fails, nothing in info
// is changed.
bool version_Of(const std::string& path, CachedInfo& info) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return false;
    info.changed = status.st_mtim.tv_sec;
    info.changedNs = status.st_mtim.tv_nsec;
    info.size = status.st_size;
    return true;
}

// The pointer leads into the cache and its contents change when store_Info runs for the same path,
// so callers use it at once. A path that can no longer be examined counts as a miss.
const InfoLines* cached_Info(const std::string& path) {
    CachedInfo now;
    const auto found = info_Cache().find(path);
    if (found == info_Cache().end() || !version_Of(path, now)) return nullptr;
    const CachedInfo& kept = found->second;
    // Compared for equality, not for being newer: an older copy put back in place has an earlier
    // time and must be read again too.
    if (kept.changed != now.changed || kept.changedNs != now.changedNs || kept.size != now.size)
        return nullptr;
    return &kept.lines;
}

// A file that cannot be read keeps counts of 0 and an empty title.
const InfoLines& store_Info(const std::string& path, const std::optional<InfoLines>& lines) {
    CachedInfo info;
    (void)version_Of(path, info);
    // The defaults go in first so that each key is present whatever the run gave: a lone
    // "persons=12" yields 12 persons, 0 families, 0 roots and an empty title. Keys outside
    // kInfoKeys are dropped.
    info.lines = {{"persons", "0"}, {"families", "0"}, {"roots", "0"}, {"title", ""}};
    if (lines)
        for (const char* key : kInfoKeys)
            if (const auto value = lines->find(key); value != lines->end()) info.lines[key] = value->second;
    // A failed run is kept like a good one, so an unreadable file does not start the server again
    // at each request, only after its time or size has changed.
    CachedInfo& kept = info_Cache()[path];
    kept = std::move(info);
    return kept.lines;
}

// The server's own limit of 20 seconds is meant to pass before the 30 second timer of run_Sippin,
// which then serves as the backstop. The path stands after "--", by convention the end of the
// options.
void query_Info(const std::string& path, GCancellable* cancellable, RunDone done) {
    run_Sippin({"--time-limit", kServerTimeLimit, "--info", "--", path}, cancellable, std::move(done));
}

// The translated column titles, asked of the server once; the German texts where it cannot answer.
const InfoLines& column_Titles() {
    // The first call blocks until the run has ended; the outcome, German texts included, then
    // holds for the life of the process.
    static const InfoLines titles = [] {
        InfoLines known{
            {"title", "Name"}, {"persons", "Personen"}, {"families", "Familien"}, {"roots", "Stammpersonen"}};
        // Only titles of known keys are replaced, and not by empty ones, so the map keeps exactly
        // its four keys and the callers' at() finds each of them.
        if (const auto asked = run_SippinNow({"--columns"}))
            for (const auto& [key, title] : *asked)
                if (known.count(key) && !title.empty()) known[key] = title;
        return known;
    }();
    return titles;
}

// The location arrives as a reference of our own and is given back here; the returned path is a
// copy that does not depend on it.
std::optional<std::string> family_PathOf(NautilusFileInfo* file) {
    GFile* location = nautilus_file_info_get_location(file);
    if (!location) return std::nullopt;
    auto path = family_FilePath(location, nautilus_file_info_get_file_type(file));
    g_object_unref(location);
    return path;
}

// ---- columns

GList* get_Columns(NautilusColumnProvider*) {
    GList* columns = nullptr;
    for (const char* key : kInfoKeys) {
        const std::string title = column_Titles().at(key);
        // A column finds its values by attribute name, so this must be the name add_Attributes
        // writes; both take it from attribute_Name, for example "ostrelle_persons" for "persons".
        NautilusColumn* column = nautilus_column_new(column_Name(key).c_str(), attribute_Name(key).c_str(),
                                                     title.c_str(), title.c_str());
        // The counts stand right-aligned, the title left.
        if (std::strcmp(key, "title") != 0) g_object_set(column, "xalign", 1.0f, nullptr);
        columns = g_list_append(columns, column);
    }
    return columns;
}

void column_ProviderInit(gpointer face, gpointer) {
    static_cast<NautilusColumnProviderInterface*>(face)->get_columns = get_Columns;
}

// ---- file values

void add_Attributes(NautilusFileInfo* file, const InfoLines& lines) {
    // Each column's attribute is set even if its key is missing, then to an empty text.
    for (const char* key : kInfoKeys) {
        const auto value = lines.find(key);
        nautilus_file_info_add_string_attribute(file, attribute_Name(key).c_str(),
                                                value == lines.end() ? "" : value->second.c_str());
    }
}

// An update the server answers later: the file manager's file and its completion, kept until then.
struct PendingUpdate {
    NautilusInfoProvider* provider;
    NautilusFileInfo* file;
    GClosure* complete;
    GCancellable* cancellable;

    // Gives back the three references taken in update_FileInfo and the cancellable created there.
    ~PendingUpdate() {
        g_object_unref(cancellable);
        g_closure_unref(complete);
        g_object_unref(file);
        g_object_unref(provider);
    }
};

// Completes at once for other files and for cached values. Otherwise a PendingUpdate is allocated
// whose address doubles as the handle, and the answer follows through the completion closure.
NautilusOperationResult update_FileInfo(NautilusInfoProvider* provider, NautilusFileInfo* file,
                                        GClosure* complete, NautilusOperationHandle** handle) {
    const auto path = family_PathOf(file);
    if (!path) return NAUTILUS_OPERATION_COMPLETE;
    if (const InfoLines* known = cached_Info(*path)) {
        add_Attributes(file, *known);
        return NAUTILUS_OPERATION_COMPLETE;
    }
    auto* pending = new PendingUpdate{NAUTILUS_INFO_PROVIDER(g_object_ref(provider)),
                                      NAUTILUS_FILE_INFO(g_object_ref(file)), g_closure_ref(complete),
                                      g_cancellable_new()};
    *handle = reinterpret_cast<NautilusOperationHandle*>(pending);
    // The handle is set before this call, and run_Sippin does not call back before it returns, so
    // the file manager has its handle before the completion names it. The callback owns the
    // PendingUpdate and frees it on both ways out, after the completion has used it.
    query_Info(*path, pending->cancellable, [pending, path = *path](std::optional<InfoLines> lines) {
        std::unique_ptr<PendingUpdate> update(pending);
        // A cancelled update is not reported: the file manager has forgotten its handle.
        if (g_cancellable_is_cancelled(update->cancellable)) return;
        add_Attributes(update->file, store_Info(path, lines));
        nautilus_info_provider_update_complete_invoke(update->complete, update->provider,
                                                      reinterpret_cast<NautilusOperationHandle*>(pending),
                                                      NAUTILUS_OPERATION_COMPLETE);
    });
    return NAUTILUS_OPERATION_IN_PROGRESS;
}

void cancel_Update(NautilusInfoProvider*, NautilusOperationHandle* handle) {
    // This only signals. The run's callback still comes and frees the PendingUpdate, so freeing it
    // here would release it twice.
    g_cancellable_cancel(reinterpret_cast<PendingUpdate*>(handle)->cancellable);
}

void info_ProviderInit(gpointer face, gpointer) {
    auto* provider = static_cast<NautilusInfoProviderInterface*>(face);
    provider->update_file_info = update_FileInfo;
    provider->cancel_update = cancel_Update;
}

// ---- properties page

// The page lists the title and the counts under the columns' titles.
void fill_Page(GListStore* items, const InfoLines& lines) {
    // The title leads on the page, whereas kInfoKeys puts it last for the columns.
    for (const char* key : {"title", "persons", "families", "roots"}) {
        const auto value = lines.find(key);
        NautilusPropertiesItem* item = nautilus_properties_item_new(
            column_Titles().at(key).c_str(), value == lines.end() ? "" : value->second.c_str());
        g_list_store_append(items, item);
        // The store holds its own reference to the item, so the one from creation is dropped.
        g_object_unref(item);
    }
}

// The page's title: the file's name without its folder and extension.
std::string page_Title(const std::string& path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    std::string name = path.substr(path.rfind('/') + 1);
    // Only the last extension goes: "smith.old.ged" becomes "smith.old". A name whose only dot
    // comes first, such as ".ged", stays whole rather than becoming empty.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// Returns one model for each family file, in the order of the selection, without waiting for the
// server; a page without cached values starts empty.
GList* get_Models(NautilusPropertiesModelProvider*, GList* files) {
    GList* models = nullptr;
    std::size_t pages = 0;
    for (GList* entry = files; entry && pages < kMaxPages; entry = entry->next) {
        const auto path = family_PathOf(NAUTILUS_FILE_INFO(entry->data));
        if (!path) continue;
        // Counted after the check, so files of other kinds in the selection do not use up the
        // limit.
        ++pages;
        GListStore* items = g_list_store_new(NAUTILUS_TYPE_PROPERTIES_ITEM);
        models = g_list_append(models,
                               nautilus_properties_model_new(page_Title(*path).c_str(), G_LIST_MODEL(items)));
        if (const InfoLines* known = cached_Info(*path)) {
            fill_Page(items, *known);
        } else {
            // The page fills when the server has answered; the store lives as long as the page or the run.
            g_object_ref(items);
            // No cancellable is passed, so the callback comes when the run ends, by itself or by
            // the timer, and gives back the reference taken above.
            query_Info(*path, nullptr, [items, path = *path](std::optional<InfoLines> lines) {
                fill_Page(items, store_Info(path, lines));
                g_object_unref(items);
            });
        }
        g_object_unref(items);
    }
    return models;
}

void properties_ProviderInit(gpointer face, gpointer) {
    static_cast<NautilusPropertiesModelProviderInterface*>(face)->get_models = get_Models;
}

void class_Init(gpointer, gpointer) {}
void instance_Init(GTypeInstance*, gpointer) {}

}  // namespace

std::string attribute_Name(const char* key) {
    return std::string("ostrelle_") + key;
}

std::string column_Name(const char* key) {
    return std::string("Ostrelle::") + key;
}

std::optional<std::string> family_FilePath(GFile* location, GFileType type) {
    if (type == G_FILE_TYPE_DIRECTORY) return std::nullopt;
    char* local = g_file_get_path(location);
    if (!local) return std::nullopt;
    std::string path = local;
    g_free(local);
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "/data/v1.ged/notes" has no extension of
    // its own.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    const std::string extension = path.substr(dot + 1);
    if (g_ascii_strcasecmp(extension.c_str(), "ged") != 0 &&
        g_ascii_strcasecmp(extension.c_str(), "gdf") != 0)
        return std::nullopt;
    return path;
}

GType family_FileExtensionType() {
    return extension_Type;
}

// The instance size is that of a bare GObject because the type keeps no state of its own. The type
// must be registered before the interfaces, which are added to the id it returns.
void register_FamilyFileExtension(GTypeModule* module) {
    static const GTypeInfo info = {sizeof(GObjectClass), nullptr, nullptr,       class_Init, nullptr, nullptr,
                                   sizeof(GObject),      0,       instance_Init, nullptr};
    extension_Type = g_type_module_register_type(module, G_TYPE_OBJECT, "OstrelleFamilyFileExtension", &info,
                                                 GTypeFlags(0));
    static const GInterfaceInfo columns = {column_ProviderInit, nullptr, nullptr};
    static const GInterfaceInfo values = {info_ProviderInit, nullptr, nullptr};
    static const GInterfaceInfo pages = {properties_ProviderInit, nullptr, nullptr};
    g_type_module_add_interface(module, extension_Type, NAUTILUS_TYPE_COLUMN_PROVIDER, &columns);
    g_type_module_add_interface(module, extension_Type, NAUTILUS_TYPE_INFO_PROVIDER, &values);
    g_type_module_add_interface(module, extension_Type, NAUTILUS_TYPE_PROPERTIES_MODEL_PROVIDER, &pages);
}

}  // namespace sippin::nautilus
