// Median-cut quantisation of a megapixel (1000 × 1000 RGBA) to 256 colours: histogram, box splitting, the
// inverse colour map and the error-diffused mapping. The picture has smooth gradients and noise, as a
// photograph.
#include <benchmark/benchmark.h>

#include "Pixelon/codecs/MedianCut.h"
#include "Pixelon/pixels/Rows.h"

namespace {

constexpr int kSide = 1000;

void BM_QuantizeMegapixel(benchmark::State& state) {
    pixelon::RowsHolder source(pixelon::new_Rows32(kSide, kSide));
    pixelon::RowsHolder indices(pixelon::new_Rows8(kSide, kSide));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const DWORD noise = (DWORD(x) * 2654435761u ^ DWORD(y) * 40503u) >> 27;
            pixelon::set_Pixel(source.get()[y], x,
                               DWORD((x / 4 + noise) & 255) | DWORD((y / 4) & 255) << 8 |
                                   DWORD(((x + y) / 8 + noise) & 255) << 16 | 0xFF000000);
        }
    DWORD palette[256];
    for (auto _ : state) {
        bool done = pixelon::quantize_Rows(indices.get(), source.get(), kSide, kSide, palette, 256);
        benchmark::DoNotOptimize(done);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_QuantizeMegapixel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
