// Moving bytes through a child process: 16 MB through `cat` with the child-process stream (three worker
// threads and a ring pump) and the streamed pipes (pump threads, a writer thread and a ring pump), for the
// default buffer size (0), a small and a large buffer. The target discards, so the figures measure the
// hand-offs between the threads.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/com/ComPtr.h"
#include "streams/processes.h"

namespace {

constexpr std::size_t kInput = 16u << 20;
constexpr ULONG kPiece = 64u << 10;

using Factory = HRESULT (*)(IResettableStream**, IStream*, const char16_t*, const char16_t*, ULONG);

void run_Cat(benchmark::State& state, Factory factory) {
    const std::string input(kPiece, 'x');
    const auto bufferSize = static_cast<ULONG>(state.range(0));
    ComPtr<IStream> target;
    CreateNullStream(&target);
    ComPtr<IResettableStream> stream;
    if (FAILED(factory(&stream, nullptr, u"cat", nullptr, bufferSize))) {
        state.SkipWithError("no process stream");
        return;
    }
    for (auto _ : state) {
        stream->reset_Stream(target.Get());
        for (std::size_t sent = 0; sent < kInput;) {
            ULONG written = 0;
            if (FAILED(stream->Write(input.data(), kPiece, &written)) || written == 0) break;
            sent += written;
        }
        stream->close_Stream();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kInput));
}

void BM_ProcessStream(benchmark::State& state) {
    run_Cat(state, &CreateResettableProcessStream);
}
void BM_StreamedPipes(benchmark::State& state) {
    run_Cat(state, &CreateResettableProcessStreamPipes);
}

BENCHMARK(BM_ProcessStream)->Arg(0)->Arg(512)->Arg(64 << 10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamedPipes)->Arg(0)->Arg(512)->Arg(64 << 10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
