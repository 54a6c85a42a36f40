// Reading 1,000 valid preview files of 128 x 96 thumbnails, as a list of persons with pictures does. Goal:
// under 100 ms for all of them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "TavCore/record/images/CImage.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/path.h"

namespace {

// Creates the preview files once, then times loading them, each through a new CImageData. Reading
// passes back the same name and number i that creation used, so both loops must stay in step.
constexpr int kPreviews = 1000;
constexpr LONG kWidth = 400, kHeight = 300;

// The previews, written once into a temporary folder of the run.
class Previews {
public:
    // TMPDIR is set before the first preview name is requested, so later lookups that heed it use
    // this folder.
    Previews() : folder_(u"tav-preview-bench") {
        ::setenv("TMPDIR", win::to_NativePath(folder_.get_Path()).c_str(), 1);
        std::vector<BYTE> pixels(std::size_t(4 * kWidth * kHeight), 0x80);
        std::vector<BYTE*> rows;
        // Row y starts 4 * 400 * y bytes in, so row 1 is at 1600 of 480,000. The pointers lead
        // into pixels, which must outlive them.
        for (LONG y = 0; y < kHeight; ++y)
            rows.push_back(pixels.data() + std::size_t(4 * kWidth * y));
        for (int i = 0; i < kPreviews; ++i) {
            std::u16string image = u"/pictures/person" + text::widen(std::to_string(i)) + u".jpg";
            names_.emplace_back(CImageData::get_PreviewFileName(image.c_str()));
            CImageData data;
            data.CreatePreview(names_.back().c_str(), rows.data(), kWidth, kHeight, ULONG(i));
        }
    }
    const std::vector<std::u16string>& names() const { return names_; }

private:
    win::CTempFolder folder_;
    std::vector<std::u16string> names_;
};

void BM_ReadPreviews(benchmark::State& state) {
    // Static, because the library may call this function repeatedly while choosing an iteration
    // count.
    static Previews previews;
    for (auto _ : state) {
        int read = 0;
        for (int i = 0; i < kPreviews; ++i) {
            CImageData data;
            // The && gives 1 or 0, so read counts the previews that loaded and have rows.
            read += data.read_Preview(previews.names()[std::size_t(i)].c_str(), ULONG(i)) && data.rows_;
        }
        if (read != kPreviews) state.SkipWithError("a preview was not read");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ReadPreviews)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
