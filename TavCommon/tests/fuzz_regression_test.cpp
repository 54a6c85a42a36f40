// Metafiles found by fuzzing: every one plays to its end through both paths without undefined behaviour (the
// sanitizer build stops on the first report).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TavCommon/tests/image_support.h"

namespace {

std::vector<std::filesystem::path> fuzz_Files() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(tavtest::testdata("emf-fuzz")))
        if (e.path().extension() == ".emf") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzFindings, EveryFilePlaysThroughBothPaths) {
    const auto files = fuzz_Files();
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        HENHMETAFILE emf = GetEnhMetaFileW(text::from_Utf8(file.string()).c_str());
        ASSERT_NE(emf, nullptr);
        tavtest::ImageDc plus(64, 48);
        tavtest::play_GdiPlus(emf, plus, 64, 48);
        tavtest::ImageDc gdi(64, 48);
        RECT r{0, 0, 64, 48};
        PlayEnhMetaFile(gdi.dc, emf, &r);
        DeleteEnhMetaFile(emf);
    }
}

}  // namespace
