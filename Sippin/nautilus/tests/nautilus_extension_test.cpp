// The extension module loaded as the file manager loads it: opened by its path, its entry points called with
// a type module of the host, and its providers asked about real family files.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <nautilus-extension.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Sippin/nautilus/InfoLines.h"
#include "Sippin/nautilus/tests/FakeFileInfo.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

namespace {

using namespace sippin::nautilus;
using fakes::added_Attributes;
using fakes::new_FakeFileInfo;

const std::string kGedcom = std::string(TAV_TESTDATA) + "/gedcom/";

using Initialize = void (*)(GTypeModule*);
using ListTypes = void (*)(const GType**, int*);
using Shutdown = void (*)();

// The host's type module, as the file manager's: loading it opens the library and lets it register its types.
struct HostModule {
    // GObject needs the parent instance as the first member, so that a pointer to this struct is
    // also a valid GTypeModule pointer.
    GTypeModule parent;
};

// Null until load_Module has opened the library. The handle is then kept for the rest of the
// process, and SetUp looks up the type list through it.
void* library = nullptr;

// GTypeModule calls this through the class's load slot when its use count rises from 0 to 1. A
// FALSE return makes g_type_module_use fail, which host_Module turns into a null module.
gboolean load_Module(GTypeModule* module) {
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a later test.
    // RTLD_LOCAL keeps the module's symbols out of the global scope, so its entry points are
    // fetched with dlsym.
    if (!library) library = dlopen(NAUTILUS_EXTENSION_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!library) return FALSE;
    auto initialize = reinterpret_cast<Initialize>(dlsym(library, "nautilus_module_initialize"));
    // All three entry points must be there before the first one is called, so an incomplete module
    // is refused before it has registered a type.
    if (!initialize || !dlsym(library, "nautilus_module_list_types") ||
        !dlsym(library, "nautilus_module_shutdown"))
        return FALSE;
    initialize(module);
    return TRUE;
}

// Extension modules are never unloaded, as in the file manager.
void unload_Module(GTypeModule*) {}

// GTypeModule declares load and unload as class slots for subclasses to fill, so both must be set
// here before the module is first used.
void host_ClassInit(gpointer type, gpointer) {
    static_cast<GTypeModuleClass*>(type)->load = load_Module;
    static_cast<GTypeModuleClass*>(type)->unload = unload_Module;
}

// The static initialiser runs once per process, so a failed load is kept as null and not tried
// again. The use count taken here is never given back, which keeps the library and its registered
// types in place for all tests.
GTypeModule* host_Module() {
    static GTypeModule* module = [] {
        static const GTypeInfo info = {
            sizeof(GTypeModuleClass), nullptr, nullptr, host_ClassInit, nullptr, nullptr,
            sizeof(HostModule),       0,       nullptr, nullptr};
        const GType type =
            g_type_register_static(G_TYPE_TYPE_MODULE, "OstrelleTestHostModule", &info, GTypeFlags(0));
        auto* made = static_cast<GTypeModule*>(g_object_new(type, nullptr));
        // This call runs load_Module, and through it the extension's own initialisation.
        return g_type_module_use(made) ? made : nullptr;
    }();
    return module;
}

// What an update reported, through the closure the file manager hands in.
struct Completion {
    // A count, not a flag, lets a test tell no report from one and one from several. The result
    // starts as failed, so an update that never reports cannot pass for a completed one.
    int calls = 0;
    NautilusOperationResult result = NAUTILUS_OPERATION_FAILED;
};

// The user data comes last because the closure is made with g_cclosure_new. It points to a
// Completion on the test's stack, which must outlive any call of the closure.
void on_Complete(NautilusInfoProvider*, NautilusOperationHandle*, NautilusOperationResult result,
                 gpointer data) {
    auto* completion = static_cast<Completion*>(data);
    ++completion->calls;
    completion->result = result;
}

// Runs the main context until the condition holds or a minute has passed.
template <typename Condition>
bool run_Until(Condition&& condition) {
    // The steady clock keeps the deadline right even if the system time is set during a run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // FALSE keeps the iteration from blocking, so the deadline is still checked when no event
    // arrives. The condition is tested once more after the loop, for the case that the last
    // iteration fulfilled it.
    while (!condition() && std::chrono::steady_clock::now() < end)
        g_main_context_iteration(nullptr, FALSE);
    return condition();
}

// Each test gets its own extension object and temporary folder, while the loaded library and the
// host's type module are shared by the whole process.
class NautilusExtension : public ::testing::Test {
protected:
    void SetUp() override {
        GTypeModule* module = host_Module();
        ASSERT_NE(module, nullptr) << dlerror();
        const GType* types = nullptr;
        int count = 0;
        // This lookup must follow the check of the module: with a null handle, dlsym would search
        // the program's global symbols instead of the extension.
        reinterpret_cast<ListTypes>(dlsym(library, "nautilus_module_list_types"))(&types, &count);
        ASSERT_EQ(count, 1);
        extension_ = g_object_new(types[0], nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when no object has been made yet.
        if (extension_) g_object_unref(extension_);
    }

    // The attributes the info provider gives the file, once its update is complete.
    std::map<std::string, std::string> update(const std::string& path, GFileType type = G_FILE_TYPE_REGULAR,
                                              NautilusOperationResult* first = nullptr) {
        NautilusFileInfo* file = new_FakeFileInfo(path, type);
        Completion completion;
        GClosure* closure = g_cclosure_new(G_CALLBACK(on_Complete), &completion, nullptr);
        // g_cclosure_new sets no marshaller. The generic one builds the C call from the argument
        // values, so on_Complete needs no marshaller of its own.
        g_closure_set_marshal(closure, g_cclosure_marshal_generic);
        // A new closure has one floating reference. The ref makes it two and the sink drops the
        // floating one, which leaves exactly one, released by the unref below.
        g_closure_sink(g_closure_ref(closure));
        NautilusOperationHandle* handle = nullptr;
        const NautilusOperationResult result = nautilus_info_provider_update_file_info(
            NAUTILUS_INFO_PROVIDER(extension_), file, closure, &handle);
        if (first) *first = result;
        // An update may end in two ways: in progress, where the main loop must run until the
        // closure is called, or complete at once, where the attributes are already on the file.
        if (result == NAUTILUS_OPERATION_IN_PROGRESS) {
            EXPECT_NE(handle, nullptr);
            EXPECT_TRUE(run_Until([&] { return completion.calls > 0; })) << path;
            EXPECT_EQ(completion.calls, 1);
            EXPECT_EQ(completion.result, NAUTILUS_OPERATION_COMPLETE);
        } else {
            EXPECT_EQ(result, NAUTILUS_OPERATION_COMPLETE);
        }
        g_closure_unref(closure);
        // Plain auto copies the map out of the returned reference, which must happen before the
        // file is released.
        auto attributes = added_Attributes(file);
        g_object_unref(file);
        return attributes;
    }

    GObject* extension() const { return G_OBJECT(extension_); }

    gpointer extension_ = nullptr;
    tavtest::TempFolder folder_;
};

// These macros test the interfaces of the instance's type, by which a file manager decides what to
// ask it. The absent menu interface is part of the contract as well.
TEST_F(NautilusExtension, AnswersTheFileManagersProviders) {
    EXPECT_TRUE(NAUTILUS_IS_COLUMN_PROVIDER(extension()));
    EXPECT_TRUE(NAUTILUS_IS_INFO_PROVIDER(extension()));
    EXPECT_TRUE(NAUTILUS_IS_PROPERTIES_MODEL_PROVIDER(extension()));
    EXPECT_FALSE(NAUTILUS_IS_MENU_PROVIDER(extension()));
}

TEST_F(NautilusExtension, ColumnsCarryTheServersTranslatedTitles) {
    // The expected titles come from the server program itself, so the test holds in whatever
    // language it answers.
    const auto server = tavtest::run_Tool({SIPPIN_PROGRAM, "--columns"}, {}, 60);
    ASSERT_EQ(server.status, 0) << server.err;
    const InfoLines titles = parse_InfoLines(server.out);
    ASSERT_EQ(titles.size(), 4u) << server.out;
    // Two different titles rule out that one and the same text stands in for every column.
    EXPECT_NE(titles.at("roots"), titles.at("persons"));

    GList* columns = nautilus_column_provider_get_columns(NAUTILUS_COLUMN_PROVIDER(extension()));
    std::vector<std::string> seen;
    for (GList* entry = columns; entry; entry = entry->next) {
        char *name = nullptr, *attribute = nullptr, *label = nullptr;
        float xalign = 0;
        // g_object_get hands out copies of string properties, so each of the three is freed below.
        g_object_get(entry->data, "name", &name, "attribute", &attribute, "label", &label, "xalign", &xalign,
                     nullptr);
        // Cuts the prefix, so "ostrelle_persons" becomes "persons", the key shared by the column's
        // name, the server's titles and the expected order.
        const std::string key = std::string(attribute).substr(std::string("ostrelle_").size());
        seen.push_back(key);
        EXPECT_EQ(std::string(name), "Ostrelle::" + key);
        EXPECT_EQ(label, titles.at(key)) << key;
        // Counts are right-aligned, the title left.
        EXPECT_EQ(xalign, key == "title" ? 0.0f : 1.0f) << key;
        g_free(name);
        g_free(attribute);
        g_free(label);
    }
    // Both the list and a reference to each column belong to the caller.
    g_list_free_full(columns, g_object_unref);
    EXPECT_EQ(seen, (std::vector<std::string>{"persons", "families", "roots", "title"}));
}

TEST_F(NautilusExtension, FamilyFilesGetTheirTitleAndCountsOnce) {
    struct Case {
        std::string file;
        std::map<std::string, std::string> values;
    };
    const Case cases[] = {
        {"kennedy.ged",
         {{"ostrelle_title", "kennedy"},
          {"ostrelle_persons", "208"},
          {"ostrelle_families", "75"},
          {"ostrelle_roots", "79"}}},
        // The extension's case does not matter.
        {"555SAMPLE.GED",
         {{"ostrelle_title", "555Sample"},
          {"ostrelle_persons", "3"},
          {"ostrelle_families", "2"},
          {"ostrelle_roots", "2"}}},
    };
    for (const Case& c : cases) {
        NautilusOperationResult first{};
        // The whole map is compared, so a surplus attribute fails the test just as a missing one
        // does.
        EXPECT_EQ(update(kGedcom + c.file, G_FILE_TYPE_REGULAR, &first), c.values) << c.file;
        EXPECT_EQ(first, NAUTILUS_OPERATION_IN_PROGRESS) << "the server runs apart: " << c.file;
        // The second question is answered at once from what the first one read.
        NautilusOperationResult again{};
        EXPECT_EQ(update(kGedcom + c.file, G_FILE_TYPE_REGULAR, &again), c.values) << c.file;
        EXPECT_EQ(again, NAUTILUS_OPERATION_COMPLETE) << c.file;
    }
}

TEST_F(NautilusExtension, OtherFilesAreLeftAloneAndUnreadableOnesCountNothing) {
    std::ofstream(folder_.path("notes.txt")) << "0 HEAD\n";
    std::filesystem::create_directory(folder_.path("folder.ged"));
    NautilusOperationResult result{};
    // The text file begins like a GEDCOM file, so only its name can rule it out. The folder below
    // has the right name but the wrong type.
    EXPECT_TRUE(update(folder_.path("notes.txt"), G_FILE_TYPE_REGULAR, &result).empty());
    EXPECT_EQ(result, NAUTILUS_OPERATION_COMPLETE);
    EXPECT_TRUE(update(folder_.path("folder.ged"), G_FILE_TYPE_DIRECTORY, &result).empty());
    EXPECT_EQ(result, NAUTILUS_OPERATION_COMPLETE);

    // A family file the server cannot read: its counts are 0 and its title empty.
    std::ofstream(folder_.path("broken.ged")) << "not a family file\n";
    // update() also expects the result to be complete, so an unreadable file counts as answered,
    // not as a failed operation.
    EXPECT_EQ(update(folder_.path("broken.ged")),
              (std::map<std::string, std::string>{{"ostrelle_title", ""},
                                                  {"ostrelle_persons", "0"},
                                                  {"ostrelle_families", "0"},
                                                  {"ostrelle_roots", "0"}}));
}

TEST_F(NautilusExtension, ChangedFileIsReadAgain) {
    const std::string path = folder_.path("small.ged");
    std::ofstream(path) << "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Berg/\n0 TRLR\n";
    EXPECT_EQ(update(path).at("ostrelle_persons"), "1");
    std::ofstream(path) << "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Berg/\n0 @I2@ INDI\n"
                           "1 NAME Carl /Berg/\n0 TRLR\n";
    // Moves the file's time two seconds on, so the change shows even where both writes fall within
    // one tick of the file system's clock.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    NautilusOperationResult result{};
    EXPECT_EQ(update(path, G_FILE_TYPE_REGULAR, &result).at("ostrelle_persons"), "2");
    // In progress shows that the file was read again and not answered from the first count.
    EXPECT_EQ(result, NAUTILUS_OPERATION_IN_PROGRESS);
}

TEST_F(NautilusExtension, CancelledUpdateIsNeverReported) {
    NautilusFileInfo* file = new_FakeFileInfo(kGedcom + "royal92.ged");
    Completion completion;
    GClosure* closure = g_cclosure_new(G_CALLBACK(on_Complete), &completion, nullptr);
    g_closure_set_marshal(closure, g_cclosure_marshal_generic);
    g_closure_sink(g_closure_ref(closure));
    NautilusOperationHandle* handle = nullptr;
    // The handle is only good for cancelling if the update is really under way, hence the
    // assertion.
    ASSERT_EQ(
        nautilus_info_provider_update_file_info(NAUTILUS_INFO_PROVIDER(extension()), file, closure, &handle),
        NAUTILUS_OPERATION_IN_PROGRESS);
    nautilus_info_provider_cancel_update(NAUTILUS_INFO_PROVIDER(extension()), handle);
    // Another file's update passes while the cancelled one ends; what is still pending then runs.
    EXPECT_EQ(update(kGedcom + "bronte.ged").count("ostrelle_persons"), 1u);
    // Without blocking, the iteration returns FALSE once nothing is ready, so this empties the
    // queue of any late report before the count is checked.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_EQ(completion.calls, 0);
    EXPECT_TRUE(added_Attributes(file).empty());
    g_closure_unref(closure);
    g_object_unref(file);
}

TEST_F(NautilusExtension, PropertiesPageOfEachFamilyFile) {
    const auto titles = parse_InfoLines(tavtest::run_Tool({SIPPIN_PROGRAM, "--columns"}, {}, 60).out);
    std::ofstream(folder_.path("notes.txt")) << "text\n";
    GList* files = nullptr;
    // The text file stands between two family files, so the test shows both that it is skipped and
    // that the pages keep the order of the selection.
    files = g_list_append(files, new_FakeFileInfo(kGedcom + "kennedy.ged"));
    files = g_list_append(files, new_FakeFileInfo(folder_.path("notes.txt")));
    files = g_list_append(files, new_FakeFileInfo(kGedcom + "shakespeare.ged"));
    GList* models =
        nautilus_properties_model_provider_get_models(NAUTILUS_PROPERTIES_MODEL_PROVIDER(extension()), files);
    ASSERT_EQ(g_list_length(models), 2u) << "no page for the text file";

    const std::string expected_Title[] = {"kennedy", "shakespeare"};
    int index = 0;
    for (GList* entry = models; entry; entry = entry->next, ++index) {
        auto* model = NAUTILUS_PROPERTIES_MODEL(entry->data);
        EXPECT_EQ(std::string(nautilus_properties_model_get_title(model)), expected_Title[index]);
        GListModel* items = nautilus_properties_model_get_model(model);
        // The rows may arrive after the model has been handed over, so the main loop runs until
        // all four are there.
        ASSERT_TRUE(run_Until([items] { return g_list_model_get_n_items(items) == 4; }));
        std::map<std::string, std::string> page;
        for (guint i = 0; i < 4; ++i) {
            // g_list_model_get_item returns a reference of its own. The name and value are copied
            // into the map before it is dropped.
            auto* item = NAUTILUS_PROPERTIES_ITEM(g_list_model_get_item(items, i));
            page[nautilus_properties_item_get_name(item)] = nautilus_properties_item_get_value(item);
            g_object_unref(item);
        }
        if (index == 0) {
            EXPECT_EQ(page[titles.at("title")], "kennedy");
            EXPECT_EQ(page[titles.at("persons")], "208");
            EXPECT_EQ(page[titles.at("families")], "75");
            EXPECT_EQ(page[titles.at("roots")], "79");
        } else {
            EXPECT_NE(page[titles.at("persons")], "0");
        }
    }
    g_list_free_full(models, g_object_unref);
    g_list_free_full(files, g_object_unref);
}

}  // namespace
