/*
 * Builds file objects in memory that implement the file manager's file interface, so code taking a
 * NautilusFileInfo can run on a chosen path and type. new_FakeFileInfo registers the GObject type
 * on first use and fills the fields; the interface functions read them back. Attributes added
 * through the interface land in a map that added_Attributes exposes for checking.
 */
#include "Sippin/nautilus/tests/FakeFileInfo.h"

namespace sippin::nautilus::fakes {

namespace {

struct FakeFileInfo {
    // Must stay the first member, as GObject treats the instance's address as that of its parent.
    GObject parent;
    GFile* location;
    GFileType type;
    // A pointer, because GObject allocates the instance without running C++ constructors; finalize
    // deletes the map.
    std::map<std::string, std::string>* attributes;
};

GObjectClass* parent_Class = nullptr;

FakeFileInfo* fake_Of(NautilusFileInfo* file) {
    return reinterpret_cast<FakeFileInfo*>(file);
}

// Frees the fields first and chains up last, since the parent's finalize ends the object.
void finalize(GObject* object) {
    auto* fake = reinterpret_cast<FakeFileInfo*>(object);
    g_object_unref(fake->location);
    delete fake->attributes;
    parent_Class->finalize(object);
}

void class_Init(gpointer type, gpointer) {
    // Kept for finalize, which needs the parent's function after the slot below has been
    // overwritten.
    parent_Class = static_cast<GObjectClass*>(g_type_class_peek_parent(type));
    static_cast<GObjectClass*>(type)->finalize = finalize;
}

char* get_Name(NautilusFileInfo* file) {
    return g_file_get_basename(fake_Of(file)->location);
}

char* get_Uri(NautilusFileInfo* file) {
    return g_file_get_uri(fake_Of(file)->location);
}

char* get_UriScheme(NautilusFileInfo* file) {
    return g_file_get_uri_scheme(fake_Of(file)->location);
}

gboolean is_Directory(NautilusFileInfo* file) {
    return fake_Of(file)->type == G_FILE_TYPE_DIRECTORY;
}

GFileType get_FileType(NautilusFileInfo* file) {
    return fake_Of(file)->type;
}

// Returns a new reference, which the caller releases, as family_PathOf does.
GFile* get_Location(NautilusFileInfo* file) {
    return G_FILE(g_object_ref(fake_Of(file)->location));
}

// The caller owns the copy; a name that was not added gives null, unlike one added with an empty
// value.
char* get_StringAttribute(NautilusFileInfo* file, const char* name) {
    const auto found = fake_Of(file)->attributes->find(name);
    return found == fake_Of(file)->attributes->end() ? nullptr : g_strdup(found->second.c_str());
}

void add_StringAttribute(NautilusFileInfo* file, const char* name, const char* value) {
    (*fake_Of(file)->attributes)[name] = value;
}

void file_InfoInit(gpointer face, gpointer) {
    auto* info = static_cast<NautilusFileInfoInterface*>(face);
    info->get_name = get_Name;
    info->get_uri = get_Uri;
    info->get_uri_scheme = get_UriScheme;
    info->is_directory = is_Directory;
    info->get_file_type = get_FileType;
    info->get_location = get_Location;
    info->get_string_attribute = get_StringAttribute;
    info->add_string_attribute = add_StringAttribute;
}

// A type name can be registered only once in a process, so the static keeps the first result for
// later calls.
GType fake_Type() {
    static const GType type = [] {
        static const GTypeInfo info = {sizeof(GObjectClass), nullptr, nullptr, class_Init, nullptr, nullptr,
                                       sizeof(FakeFileInfo), 0,       nullptr, nullptr};
        const GType made =
            g_type_register_static(G_TYPE_OBJECT, "OstrelleTestFileInfo", &info, GTypeFlags(0));
        static const GInterfaceInfo face = {file_InfoInit, nullptr, nullptr};
        g_type_add_interface_static(made, NAUTILUS_TYPE_FILE_INFO, &face);
        return made;
    }();
    return type;
}

}  // namespace

NautilusFileInfo* new_FakeFileInfo(const std::string& path, GFileType type) {
    // Creation leaves the three fields zeroed; they must be set before the object is used or
    // released.
    auto* fake = static_cast<FakeFileInfo*>(g_object_new(fake_Type(), nullptr));
    fake->location = g_file_new_for_path(path.c_str());
    fake->type = type;
    fake->attributes = new std::map<std::string, std::string>;
    return NAUTILUS_FILE_INFO(fake);
}

// The reference lasts only as long as the file object.
const std::map<std::string, std::string>& added_Attributes(NautilusFileInfo* file) {
    return *fake_Of(file)->attributes;
}

}  // namespace sippin::nautilus::fakes
