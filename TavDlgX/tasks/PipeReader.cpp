#include "TavDlgX/tasks/PipeReader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "TavDlgX/tasks/TaskRunner.h"
#include "platform/com/ComObject.h"
#include "platform/ui/App.h"
#include "platform/ui/UiDispatcher.h"

namespace tavdlgx {

namespace {

constexpr ULONG kDefaultBuffer = 500;

// The task that runs the job. The two sides meet in the buffer: the writer fills it while there is room,
// the reader empties it while there is data; each waits for the other's hand-over.
class CPipeTask final : public com::ComObject<ITask, IPipeReader>, private IPipeWriter {
public:
    CPipeTask(IPipeJob* job, ULONG size) : job_(job), size_(size ? size : kDefaultBuffer) {}

    HRESULT begin() override {
        std::lock_guard lock(mutex_);
        buffer_.resize(size_);
        count_ = 0;
        finished_ = false;
        room_ = true;
        data_ = false;
        return S_OK;
    }
    HRESULT execute(ITaskHost*) override {
        const HRESULT hr = job_->produce(this);
        finish();
        return hr;
    }
    HRESULT end() override { return S_OK; }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        if (!buffer && count) return E_POINTER;
        std::unique_lock lock(mutex_);
        if (count_ == 0 && finished_) return E_FAIL;
        if (count == 0) return S_OK;
        auto* out = static_cast<unsigned char*>(buffer);
        ULONG copied = 0;
        wait_For(lock, data_);
        while (copied < count) {
            const ULONG step = std::min<ULONG>(count - copied, static_cast<ULONG>(count_));
            std::memcpy(out + copied, buffer_.data(), step);
            // What is left stays at the front for the next Read.
            std::memmove(buffer_.data(), buffer_.data() + step, count_ - step);
            count_ -= step;
            copied += step;
            if (copied == count || finished_) break;
            data_ = false;
            room_ = true;
            changed_.notify_all();
            wait_For(lock, data_);
        }
        if (read) *read = copied;
        return S_OK;
    }

    // The reader went away: a blocked writer returns and writes nothing more.
    void finish() {
        std::lock_guard lock(mutex_);
        finished_ = true;
        data_ = true;
        room_ = true;
        changed_.notify_all();
    }

private:
    HRESULT Write(const void* bytes, ULONG count, ULONG* written) override {
        if (!bytes && count) return E_POINTER;
        const auto* in = static_cast<const unsigned char*>(bytes);
        std::unique_lock lock(mutex_);
        wait_For(lock, room_);
        ULONG done = 0;
        while (done < count && !finished_) {
            const ULONG step = std::min<ULONG>(count - done, static_cast<ULONG>(size_ - count_));
            std::memcpy(buffer_.data() + count_, in + done, step);
            count_ += step;
            done += step;
            if (count_ == size_) {
                room_ = false;
                data_ = true;
                changed_.notify_all();
                wait_For(lock, room_);
            }
        }
        if (written) *written = count;
        return S_OK;
    }

    // On the UI thread, work the other thread sends there runs while this side waits.
    void wait_For(std::unique_lock<std::mutex>& lock, const bool& flag) {
        if (!ui::is_UiThread()) {
            changed_.wait(lock, [&] { return flag; });
            return;
        }
        while (!flag) {
            lock.unlock();
            ui::UiDispatcher::instance().drain();
            lock.lock();
            changed_.wait_for(lock, std::chrono::milliseconds(2), [&] { return flag; });
        }
    }

    ComPtr<IPipeJob> job_;
    const ULONG size_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<unsigned char> buffer_;
    size_t count_ = 0;
    bool finished_ = false;
    bool room_ = false;
    bool data_ = false;
};

class CPipeReader final : public com::ComObject<IPipeReader> {
public:
    CPipeReader(ComPtr<CPipeTask> task, std::unique_ptr<CTaskRunner> runner)
        : task_(std::move(task)), runner_(std::move(runner)) {}
    ~CPipeReader() override {
        task_->finish();
        runner_.reset();  // waits for the worker
    }
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override { return task_->Read(buffer, count, read); }

private:
    ComPtr<CPipeTask> task_;
    std::unique_ptr<CTaskRunner> runner_;
};

}  // namespace

HRESULT create_PipeReader(IPipeReader** out, IPipeJob* job, ULONG bufferSize) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!job) return E_INVALIDARG;
    auto task = com::make_object<CPipeTask>(job, bufferSize);
    auto runner = std::make_unique<CTaskRunner>();
    // A job that cannot start reads as an empty stream.
    if (FAILED(runner->run(task.Get()))) task->finish();
    *out = com::make_object<CPipeReader>(std::move(task), std::move(runner)).Detach();
    return S_OK;
}

}  // namespace tavdlgx
