// Tasks on the calling thread and on a runner's worker, and the pipe that streams a worker's bytes.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "TavDlgX/tasks/PipeReader.h"
#include "TavDlgX/tasks/TaskRunner.h"
#include "platform/com/ComObject.h"
#include "platform/ui/UiDispatcher.h"

namespace {

using tavdlgx::CTaskRunner;
using tavdlgx::ITask;
using tavdlgx::ITaskHost;

// Records its steps; execute waits for a stop when told to.
class CStepTask final : public com::ComObject<ITask> {
public:
    HRESULT begin() override { return step("begin", beginAnswer); }
    HRESULT execute(ITaskHost* host) override {
        if (untilStopped && host)
            while (!host->stop_Requested())
                std::this_thread::yield();
        return step("execute", executeAnswer);
    }
    HRESULT end() override { return step("end", S_OK); }

    HRESULT beginAnswer = S_OK;
    HRESULT executeAnswer = S_OK;
    bool untilStopped = false;
    std::string steps;

private:
    HRESULT step(const char* name, HRESULT answer) {
        steps += steps.empty() ? name : std::string(",") + name;
        return answer;
    }
};

TEST(Tasks, RunOnTheCallingThreadStopsAtTheFirstFailure) {
    struct Case {
        HRESULT begin, execute, result;
        const char* steps;
    } cases[] = {
        {S_OK, S_OK, S_OK, "begin,execute,end"},
        {E_ACCESSDENIED, S_OK, E_ACCESSDENIED, "begin"},
        {S_OK, E_ABORT, E_ABORT, "begin,execute"},
    };
    for (const Case& c : cases) {
        auto task = com::make_object<CStepTask>();
        task->beginAnswer = c.begin;
        task->executeAnswer = c.execute;
        EXPECT_EQ(tavdlgx::run_Task(task.Get()), c.result);
        EXPECT_EQ(task->steps, c.steps);
    }
}

TEST(Tasks, RunnerStartsStopsAndRestarts) {
    CTaskRunner runner;
    // A task that fails to begin is over when run returns.
    auto refused = com::make_object<CStepTask>();
    refused->beginAnswer = E_ACCESSDENIED;
    EXPECT_EQ(runner.run(refused.Get()), E_ACCESSDENIED);
    EXPECT_FALSE(runner.is_Running());
    EXPECT_EQ(runner.last_Result(), E_ACCESSDENIED);
    EXPECT_EQ(refused->steps, "begin");

    // Starting again while a task runs stops that task first.
    auto first = com::make_object<CStepTask>();
    first->untilStopped = true;
    ASSERT_EQ(runner.run(first.Get()), S_OK);
    EXPECT_TRUE(runner.is_Running());
    auto second = com::make_object<CStepTask>();
    second->untilStopped = true;
    second->executeAnswer = E_ABORT;
    ASSERT_EQ(runner.run(second.Get()), S_OK);
    EXPECT_EQ(first->steps, "begin,execute,end");
    EXPECT_EQ(runner.stop(), S_OK);
    EXPECT_FALSE(runner.is_Running());
    EXPECT_EQ(second->steps, "begin,execute,end");
    EXPECT_EQ(runner.last_Result(), E_ABORT);
    EXPECT_EQ(runner.run(nullptr), E_INVALIDARG);
}

// Writes its bytes in one Write, or waits for a go before returning with nothing.
class CJob final : public com::ComObject<tavdlgx::IPipeJob> {
public:
    explicit CJob(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
    HRESULT produce(tavdlgx::IPipeWriter* writer) override {
        if (go.valid()) go.wait();
        ULONG written = 0;
        HRESULT hr = bytes_.empty() ? S_OK : writer->Write(bytes_.data(), ULONG(bytes_.size()), &written);
        if (written != bytes_.size()) hr = E_UNEXPECTED;
        returned = true;
        return hr;
    }
    std::shared_future<void> go;
    std::atomic<bool> returned = false;

private:
    std::vector<unsigned char> bytes_;
};

std::vector<unsigned char> numbered(size_t count) {
    std::vector<unsigned char> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 256);
    return bytes;
}

TEST(Pipe, EveryByteArrivesInOrderWhateverTheReadSizes) {
    const std::vector<unsigned char> sent = numbered(1234);
    for (ULONG request : {1u, 7u, 500u, 2000u}) {
        auto job = com::make_object<CJob>(sent);
        ComPtr<tavdlgx::IPipeReader> pipe;
        ASSERT_EQ(tavdlgx::create_PipeReader(&pipe, job.Get(), 0), S_OK);
        std::vector<unsigned char> got, chunk(request);
        ULONG read = 0;
        while (got.size() < sent.size() && SUCCEEDED(pipe->Read(chunk.data(), request, &read)))
            got.insert(got.end(), chunk.begin(), chunk.begin() + read);
        EXPECT_EQ(got, sent) << "reading " << request << " at a time";
        EXPECT_EQ(pipe->Read(chunk.data(), request, &read), E_FAIL);
        EXPECT_EQ(read, 0u);
    }
}

TEST(Pipe, AnEmptyOutputAndItsEnd) {
    // A Read made while the job runs waits for it and gets nothing; work queued for the UI thread runs
    // meanwhile (here it lets the job return).
    std::promise<void> go;
    auto job = com::make_object<CJob>(std::vector<unsigned char>{});
    job->go = go.get_future().share();
    ComPtr<tavdlgx::IPipeReader> pipe;
    ASSERT_EQ(tavdlgx::create_PipeReader(&pipe, job.Get(), 16), S_OK);
    ui::UiDispatcher::instance().post([&] { go.set_value(); });
    unsigned char byte = 0;
    ULONG read = 99;
    EXPECT_EQ(pipe->Read(&byte, 1, &read), S_OK);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(pipe->Read(&byte, 1, &read), E_FAIL);

    // Releasing the reader while the job still writes ends the job before the release returns.
    auto writing = com::make_object<CJob>(numbered(100000));
    ASSERT_EQ(tavdlgx::create_PipeReader(&pipe, writing.Get(), 0), S_OK);
    ASSERT_EQ(pipe->Read(&byte, 1, &read), S_OK);
    EXPECT_EQ(read, 1u);
    pipe = nullptr;
    EXPECT_TRUE(writing->returned);

    EXPECT_EQ(tavdlgx::create_PipeReader(&pipe, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(tavdlgx::create_PipeReader(nullptr, writing.Get(), 0), E_INVALIDARG);
}

}  // namespace
