// The thumbnail resampler on a camera picture: 4000 × 3000 pixels shrunk to 128 × 96 (box averaging over
// every source pixel). The goal is under 40 ms in a Release build.
#include <benchmark/benchmark.h>

#include "Pixelon/pixels/PixelOps.h"

namespace {

void IplThumbnail4000x3000To128x96(benchmark::State& state) {
    constexpr int width = 4000, height = 3000;
    pixelon::RowsHolder source(pixelon::new_Rows32(width, height));
    pixelon::RowsHolder thumbnail(pixelon::new_Rows32(128, 96));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 4 * width; ++x)
            source.get()[y][x] = BYTE(x * 7 + y * 13);
    for (auto _ : state) {
        IplThumbnail(thumbnail.get(), 128, 96, source.get(), width, height);
        benchmark::DoNotOptimize(thumbnail.get()[95][4 * 127]);
    }
}
BENCHMARK(IplThumbnail4000x3000To128x96)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
