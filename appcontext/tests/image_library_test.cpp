// The application context beside the built image library: the file name the context asks for is the one the
// build gives the library, so the filter lists come up filled.
#include <gtest/gtest.h>

#include <string>

#include "Pixelon/filters/IImageFilter.h"
#include "TavCommon/settings/IFileFilters.h"
#include "appcontext/CAppContext.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"
#include "platform/win/module.h"
#include "streams/streams.h"

namespace {

using com::ComPtr;

// A library of the build's library folder: the context looks for the image library beside it.
struct SiblingLibrary {
    HMODULE module = win::load_Library(text::from_Utf8(TAV_BINARY_DIR "/bin/general.so"), 0, nullptr);
    ~SiblingLibrary() {
        if (module) FreeLibrary(module);
    }
};

// The number of extensions a filter list offers.
int extension_Count(IImageFilterManager* list) {
    ComPtr<IStringList> extensions;
    int count = 0;
    if (SUCCEEDED(list->get_Extensions(&extensions)) && extensions) extensions->get_Count(&count);
    return count;
}

TEST(ContextImageLibrary, ImportAndExportListsOfBothKindsAreFilled) {
    // The image library stays loaded until the process ends, so what the toolkit libraries it brings keep
    // until then is reported under their names, which the sanitizer suppressions know.
    static const HMODULE kStaysLoaded =
        win::load_Library(text::from_Utf8(TAV_BINARY_DIR "/bin/PixelonU.so"), 0, nullptr);
    ASSERT_NE(kStaysLoaded, nullptr);
    SiblingLibrary library;
    ASSERT_NE(library.module, nullptr);
    CAppContext context;
    context.set_Module(library.module);
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        ComPtr<IImageFilterManager> imports, exports;
        ASSERT_EQ(context.get_ImportFilters(&imports, kind), S_OK);
        ASSERT_EQ(context.get_ExportFilters(&exports, kind), S_OK);
        EXPECT_GT(extension_Count(imports.Get()), 0);
        EXPECT_GT(extension_Count(exports.Get()), 0);
    }
    ComPtr<IImageFilterManager> pictures;
    ASSERT_EQ(context.get_ImportFilters(&pictures, 0), S_OK);
    ComPtr<IImageFilter> jpeg;
    EXPECT_EQ(pictures->find_FilterByExtension(&jpeg, u"jpg"), S_OK);
}

}  // namespace
