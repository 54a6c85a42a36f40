// GIF coding of a megapixel (1000 × 1000 indices): encoding into the bytes of a file, and decoding a file
// through the GIF reader (open decodes, read_Indexed copies the lines out). The picture mixes smooth runs
// with detail, as a quantised photograph does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Pixelon/codecs/GifCodec.h"
#include "Pixelon/pixels/Rows.h"

namespace {

// Both benchmarks work on the same computed picture and grey palette, made before the timed loop.
// Encoding stays in memory, and its result is a byte vector made anew in each run. Decoding first
// encodes once and stores the bytes in a temporary file, which each run opens with a new reader
// and copies into one reused target.
constexpr int kSide = 1000;

pixelon::Rows make_Picture() {
    pixelon::Rows rows = pixelon::new_Rows8(kSide, kSide);
    // The products reach 998,001, within an int, and the mask cuts the result to a palette index:
    // x = 500, y = 600 gives (125 + 200) ^ 146, masked to 215.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            rows[y][x] = BYTE(((x / 4 + y / 3) ^ ((x * y) >> 11)) & 255);
    return rows;
}

std::vector<DWORD> grey_Palette() {
    std::vector<DWORD> palette(256);
    // The product repeats i in the three colour bytes and the OR sets the top byte: 128 becomes
    // 0xFF808080.
    for (DWORD i = 0; i < 256; ++i)
        palette[i] = i * 0x010101 | 0xFF000000;
    return palette;
}

void GifEncodeMegapixel(benchmark::State& state) {
    pixelon::RowsHolder rows(make_Picture());
    const std::vector<DWORD> palette = grey_Palette();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<BYTE> file = pixelon::encode_Gif(rows.get(), kSide, kSide, palette.data());
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(GifEncodeMegapixel)->Unit(benchmark::kMillisecond);

void GifDecodeMegapixel(benchmark::State& state) {
    pixelon::RowsHolder rows(make_Picture());
    const std::vector<DWORD> palette = grey_Palette();
    const std::vector<BYTE> file = pixelon::encode_Gif(rows.get(), kSide, kSide, palette.data());
    const std::string path =
        "/tmp/pixelon-bench-" + std::to_string(reinterpret_cast<std::uintptr_t>(&state)) + ".gif";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    // Widening char by char is enough here, as the path is plain ASCII.
    const std::u16string widePath(path.begin(), path.end());
    pixelon::RowsHolder target(pixelon::new_Rows8(kSide, kSide));
    for (auto _ : state) {
        pixelon::CGifReader reader;
        if (!reader.open(widePath.c_str()) || !reader.read_Indexed(kSide, kSide, target.get())) {
            state.SkipWithError("the file did not decode");
            break;
        }
        benchmark::DoNotOptimize(target.get()[kSide - 1][kSide - 1]);
    }
    std::remove(path.c_str());
}
BENCHMARK(GifDecodeMegapixel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
