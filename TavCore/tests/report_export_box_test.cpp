// The RTF and text exports tell the user when their file cannot be written (a folder that takes no file, a
// full disk) and leave nothing of it; a cancel says nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TavCommon/tests/ExportTesting.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/export/TextExport.h"
#include "TavCore/reports/tests/report_fixtures.h"
#include "TavCore/rtf/CExportRTF.h"
#include "model/IExport.h"
#include "platform/testing/TempFolder.h"

namespace {

using com::ComPtr;
using exporttest::BoxRecorder;
using exporttest::FileSizeLimit;

// Each person becomes one fake "Person" item with a numbered name, so the count sets how much the
// export has to write. Any extension but "rtf" gets the text exporter.
ComPtr<IExport> exporter_For(const std::string& extension, int persons) {
    std::vector<ComPtr<IUnknown>> set;
    for (int i = 0; i < persons; ++i)
        set.push_back(ComPtr<IUnknown>(
            reporttest::info(u"Person", text::from_Utf8("Person number " + std::to_string(i)).c_str())));
    auto fake = com::make_object<reporttest::CFakeSet>(std::move(set));
    ComPtr<IExport> exporter;
    EXPECT_EQ(extension == "rtf" ? core::create_RtfExporter(fake.Get(), nullptr, &exporter)
                                 : create_TextExporter(fake.Get(), nullptr, &exporter),
              S_OK);
    return exporter;
}

TEST(ReportExportBox, AFileThatCannotBeWrittenIsShownAndNothingIsLeft) {
    for (const std::string extension : {"rtf", "txt"}) {
        SCOPED_TRACE(extension);
        tavtest::TempFolder folder;
        // "plain" is a file, so a path below it has no folder to hold the report, and this fails
        // for root too, unlike a folder without write permission.
        folder.file("plain", "a file where the folder should be");
        const std::string unwritable = folder.path("plain/report." + extension);
        const std::string full = folder.path("report." + extension);
        // One recorder spans both exports, so the boxes come in export order: the unwritable path
        // first, the full one second.
        BoxRecorder recorder;
        EXPECT_TRUE(
            FAILED(exporter_For(extension, 1)->Export(text::from_Utf8(unwritable).c_str(), 0, nullptr)));
        {
            // The names of 2000 persons alone come to over 28,000 characters, far past the limit
            // of 2048. The block ends the limit object before the checks.
            const FileSizeLimit limit(2048);
            EXPECT_TRUE(
                FAILED(exporter_For(extension, 2000)->Export(text::from_Utf8(full).c_str(), 0, nullptr)));
        }
        ASSERT_EQ(recorder.boxes.size(), 2u);
        EXPECT_NE(recorder.boxes[0].find(unwritable), std::string::npos) << recorder.boxes[0];
        EXPECT_NE(recorder.boxes[1].find(full), std::string::npos) << recorder.boxes[1];
        // Only the file made above remains: neither a partial report nor a scratch file.
        EXPECT_EQ(folder.names(), std::vector<std::string>{"plain"});
    }
}

}  // namespace
