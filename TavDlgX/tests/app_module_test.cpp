// The dialog library's start-up and shutdown, its texts through the context, and the hand-over of a picture
// to an outside program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TavDlgX/app/CTavDlgXApp.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "appcontext/CAppContext.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"
#include "platform/ui/Keys.h"
#include "platform/ui/menus/AccelTable.h"
#include "platform/win/mimehandler.h"
#include "platform/win/module.h"
#include "streams/processes.h"

namespace {

TEST(DialogLibraryModule, StartsWithItsContextAndEndsWithout) {
    EXPECT_EQ(get_AppContext(), nullptr);
    EXPECT_EQ(std::u16string(load_String(2)), u"");
    EXPECT_EQ(std::u16string(format_String(30002, u"x", 1)), u"");

    const auto old = std::filesystem::current_path();
    // The language library lies in the libraries' folder, apart from this test program.
    std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
    ASSERT_TRUE(dlgx_App().enter());
    CAppContext* context = get_AppContext();
    ASSERT_NE(context, nullptr);
    HMODULE module = nullptr;
    EXPECT_EQ(context->get_Module(&module), S_OK);
    EXPECT_EQ(module, win::this_Module());

    ASSERT_TRUE(dlgx_App().accelerators());
    const ui::Accel* save = dlgx_App().accelerators()->key_Of(57603);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->mods, FCONTROL);
    EXPECT_EQ(save->vk, 'S');
    EXPECT_EQ(dlgx_App().accelerators()->entries().size(), 25u);

    // Texts and formatted texts in the stored language (German by default); the insert types come from the
    // message text, so a text and an int pass through the variable arguments.
    EXPECT_EQ(std::u16string(load_String(2)), u"Abbrechen");
    EXPECT_EQ(std::u16string(format_String(30002, u"stamm.ged", 42)),
              u"stamm.ged von 42 Personen geladen.\r\n");
    EXPECT_EQ(std::u16string(format_String(4445, u"b.ged", 3, 3)),
              u"b.ged ist eine Sicherungskopie (Nummer 3). Soll sie die Datei ersetzen? (Sicherung 3)");
    EXPECT_EQ(std::u16string(load_String(64999)), u"");

    get_ShownHints().insert(u"hint");
    EXPECT_EQ(get_ShownHints().count(u"hint"), 1u);

    ui::ModuleApp::exit_All();
    std::filesystem::current_path(old);
    EXPECT_EQ(get_AppContext(), nullptr);
    EXPECT_EQ(std::u16string(load_String(2)), u"");
    IFamilyTree* tree = reinterpret_cast<IFamilyTree*>(1);
    EXPECT_EQ(create_FamilyTree(&tree), E_FAIL);
    EXPECT_EQ(tree, nullptr);
}

// Every entry of the library starts it first: its dialogs find the texts and the accelerators through the
// context (the program calls nothing else first). The kinds asked for here are unknown, so nothing opens.
// The update dialog asks for the PostScript viewer's version, which this system never has; its program is
// the desktop's viewer of PostScript where the desktop names one.
TEST(DialogLibraryModule, TheViewersVersionSaysItIsNotInstalled) {
    ComPtr<IRemoteVersion> viewer;
    ASSERT_EQ(create_GhostViewVersion(&viewer), S_OK);
    ASSERT_NE(viewer.Get(), nullptr);
    int major = -1, minor = -1;
    EXPECT_EQ(viewer->get_Version(&major, &minor, nullptr, nullptr), S_FALSE);
    EXPECT_EQ(major, 0);
    const char16_t* path = u"unset";
    const std::u16string desktops = win::mime_DefaultProgram(u"application/postscript");
    if (desktops.empty()) {
        EXPECT_TRUE(FAILED(viewer->get_Path(&path)));
        EXPECT_EQ(path, nullptr);
    } else {
        ASSERT_EQ(viewer->get_Path(&path), S_OK);
        EXPECT_EQ(std::u16string(path), desktops);
    }
    EXPECT_EQ(create_GhostViewVersion(nullptr), E_POINTER);
}

TEST(DialogLibraryModule, EveryEntryStartsTheLibrary) {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
    const std::function<void()> entries[] = {
        [] { InitPanelnubW(-1, nullptr, nullptr); },
        [] { ConfigureObjectW(GUID{}, nullptr, nullptr, 0, nullptr); },
        [] { DisplayObjectW(GUID{}, nullptr, nullptr, 0, nullptr); },
    };
    for (const auto& entry : entries) {
        ui::ModuleApp::exit_All();
        ASSERT_EQ(get_AppContext(), nullptr);
        entry();
        CAppContext* context = get_AppContext();
        ASSERT_NE(context, nullptr);
        HMODULE module = nullptr;
        context->get_Module(&module);
        EXPECT_TRUE(ui::AccelTable::load(module, 9043));
    }
    ui::ModuleApp::exit_All();
    std::filesystem::current_path(old);
}

TEST(DialogLibraryModule, PictureGoesToANewFileForTheOutsideProgram) {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    // Someone else's "picture.eps" in the shared folder stays as it is.
    const auto fixed = temp / "picture.eps";
    { std::ofstream(fixed) << "not yours"; }

    std::vector<std::u16string> saved;
    auto save = [&](LPCWSTR path) {
        saved.emplace_back(path);
        std::ofstream(text::to_Utf8(path)) << "%!PS";
        return S_OK;
    };
    // The program removes the file it is given: proof that it ran on that file and was waited for.
    auto remover = [](LPCWSTR* program) {
        *program = u"/bin/rm";
        return S_OK;
    };
    ASSERT_EQ(edit_PictureExternally(save, remover), S_OK);
    ASSERT_EQ(edit_PictureExternally(save, remover), S_OK);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_NE(saved[0], saved[1]);
    for (const auto& path : saved) {
        EXPECT_TRUE(path.ends_with(u".eps"));
        EXPECT_NE(std::filesystem::path(text::to_Utf8(path)), fixed);
        EXPECT_FALSE(std::filesystem::exists(text::to_Utf8(path)));
    }
    std::ifstream in(fixed);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "not yours");
    std::filesystem::remove(fixed);

    // A failed save ends the hand-over with its result; the source's failure is the result.
    bool asked = false;
    auto ask = [&](LPCWSTR* program) {
        asked = true;
        *program = nullptr;
        return E_ABORT;
    };
    EXPECT_EQ(edit_PictureExternally([](LPCWSTR) { return STG_E_ACCESSDENIED; }, ask), STG_E_ACCESSDENIED);
    EXPECT_FALSE(asked);
    EXPECT_EQ(edit_PictureExternally(save, ask), E_ABORT);
    EXPECT_TRUE(asked);
    std::filesystem::remove(text::to_Utf8(last_ExternalPicture()));
    EXPECT_EQ(edit_PictureExternally(nullptr, ask), E_INVALIDARG);
}

}  // namespace
