/*
 * Runs a converter library's blocking call on a thread of its own and passes RTF through one
 * shared block, with turn_ telling which side may use it. A successful open takes the process-wide
 * lock, publishes the object in current and starts convert; the library then calls back into
 * deliver or request, which wait while the caller's read or write handles the block. Each handover
 * is made under lock_ and signalled through changed_. A close must follow, as it joins the thread
 * and lets the next conversion in the process start.
 */
#include "Pixelon/formats/documents/ConverterFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/text/text.h"
#include "platform/win/module.h"

namespace pixelon {

namespace {

constexpr size_t CLASS_NAME_SIZE = 256;
constexpr const char16_t* MODULE_NAME = u"Velmor Morav";

// Only one conversion at a time: the callbacks find their file through this pointer.
std::mutex conversionLock;
// Set by open and cleared by close, both while conversionLock is held.
CConverterFile* current = nullptr;

template <class Proc>
Proc bind(HMODULE module, const char* name) {
    return reinterpret_cast<Proc>(GetProcAddress(module, name));
}

// The path with only characters the OEM code page carries, in that code page, zero-terminated.
std::optional<std::string> oem_Name(const char16_t* path) {
    std::optional<std::string> ansi = text::to_CodePage(path, text::CP_ACP);
    if (!ansi) return std::nullopt;
    std::optional<std::u16string> wide = text::from_CodePage(*ansi, text::CP_ACP);
    if (!wide) return std::nullopt;
    std::optional<std::string> oem = text::to_CodePage(*wide, text::CP_OEMCP);
    if (!oem) return std::nullopt;
    oem->push_back('\0');
    return oem;
}

HANDLE handle_Of(void* block) {
    return static_cast<HANDLE>(block);
}

}  // namespace

CConverterFile::CConverterFile(const std::u16string& library) {
    module_ = LoadLibraryW(library.c_str());
    // The entry points stay null, and the other methods test for that before they call the
    // library.
    if (!module_) return;
    init_ = bind<InitConverterProc>(module_, "InitConverter32");
    isFormatCorrect_ = bind<IsFormatCorrectProc>(module_, "IsFormatCorrect32");
    foreignToRtf_ = bind<ForeignToRtfProc>(module_, "ForeignToRtf32");
    rtfToForeign_ = bind<RtfToForeignProc>(module_, "RtfToForeign32");
    if (init_) {
        std::optional<std::string> name = text::to_CodePage(text::to_Upper(MODULE_NAME), text::CP_ACP);
        init_(nullptr, name ? name->c_str() : "");
    }
}

CConverterFile::~CConverterFile() {
    // The conversion thread runs code of the library, so it must have ended before the library is
    // freed.
    close();
    if (module_) FreeLibrary(module_);
}

bool CConverterFile::is_FormatCorrect(const char16_t* path) const {
    if (!module_ || !isFormatCorrect_ || !path) return false;
    std::optional<std::string> name = oem_Name(path);
    if (!name) return false;
    // Room for a class name the converter may store; it is dropped, since only the return value
    // counts.
    std::vector<char> className(CLASS_NAME_SIZE, '\0');
    return isFormatCorrect_(handle_Of(name->data()), handle_Of(className.data())) == 1;
}

bool CConverterFile::open(const char16_t* path, bool reading) {
    if (running_ || !module_ || !path) return false;
    // Only the entry point for the wanted direction is needed, so a library that converts one way
    // can still be used for that way.
    if (!(reading ? foreignToRtf_ != nullptr : rtfToForeign_ != nullptr)) return false;
    std::optional<std::string> name = oem_Name(path);
    if (!name) return false;
    name_ = std::move(*name);
    reading_ = reading;
    block_.assign(CONVERTER_BLOCK_SIZE, '\0');
    turn_ = Turn::Converter;
    available_ = taken_ = 0;
    done_ = failed_ = stopping_ = false;
    percent_ = 0;
    // Waits until any other object's conversion has been closed. A thread must therefore close its
    // own running file before it opens another.
    conversion_ = std::unique_lock<std::mutex>(conversionLock);
    // The converter may call back as soon as the thread starts, so the pointer and the reset state
    // above have to be in place first.
    current = this;
    running_ = true;
    thread_ = std::thread([this] { convert(); });
    return true;
}

void CConverterFile::convert() {
    // Description and subset are passed as empty zero-terminated strings.
    std::vector<char> description(1, '\0');
    std::vector<char> subset(1, '\0');
    const short result =
        reading_ ? foreignToRtf_(handle_Of(name_.data()), nullptr, handle_Of(block_.data()),
                                 handle_Of(description.data()), handle_Of(subset.data()), &on_Delivered)
                 : rtfToForeign_(handle_Of(name_.data()), nullptr, handle_Of(block_.data()),
                                 handle_Of(description.data()), &on_Requested);
    std::lock_guard<std::mutex> guard(lock_);
    failed_ = result != 0;
    done_ = true;
    percent_ = 100;
    available_ = 0;
    // The caller may be waiting for its turn in read, write or close. Giving it the turn wakes it,
    // and done_ tells it that no further block follows.
    turn_ = Turn::File;
    changed_.notify_all();
}

long CConverterFile::on_Delivered(long bytes, long percent) {
    // Without a running conversion the answer is negative, which tells the converter to stop.
    return current ? current->deliver(bytes, percent) : -9;
}

long CConverterFile::on_Requested(long, long) {
    return current ? current->request() : -8;
}

long CConverterFile::deliver(long bytes, long percent) {
    std::unique_lock<std::mutex> guard(lock_);
    percent_ = percent;
    // A call without bytes only reports progress, so the block is not handed over.
    if (bytes <= 0) return 0;
    changed_.wait(guard, [this] { return turn_ == Turn::Converter || stopping_; });
    if (stopping_) return -1;
    // A count above the block size is cut, for example 5000 to 4096, so that the reader never
    // copies past the block.
    available_ = std::min(static_cast<size_t>(bytes), block_.size());
    turn_ = Turn::File;
    changed_.notify_all();
    // The block is the converter's again once the reader has taken every byte.
    changed_.wait(guard, [this] { return turn_ == Turn::Converter || stopping_; });
    return stopping_ ? -1 : 0;
}

// Gives the block to the writer and sleeps until it is filled. The answer is the size of the
// piece, or 0 once close has handed over an empty block.
long CConverterFile::request() {
    std::unique_lock<std::mutex> guard(lock_);
    turn_ = Turn::File;
    changed_.notify_all();
    changed_.wait(guard, [this] { return turn_ == Turn::Converter || stopping_; });
    return stopping_ ? 0 : static_cast<long>(available_);
}

long CConverterFile::read(void* buffer, size_t size) {
    if (!running_ || !reading_) return -1;
    char* out = static_cast<char*>(buffer);
    size_t copied = 0;
    while (copied < size) {
        if (taken_ == available_) {
            std::unique_lock<std::mutex> guard(lock_);
            if (done_) {
                // A failed conversion gives -1 even if this call has already copied some bytes; a
                // successful end gives the count so far.
                if (failed_) return -1;
                break;
            }
            available_ = taken_ = 0;
            turn_ = Turn::Converter;
            changed_.notify_all();
            changed_.wait(guard, [this] { return turn_ == Turn::File; });
            if (failed_) return -1;
            if (done_) break;
        }
        // A request may span blocks or take part of one: with full blocks, 6000 bytes are copied
        // as 4096 and 1904, and taken_ keeps the place for the next read.
        const size_t piece = std::min(size - copied, available_ - taken_);
        std::memcpy(out + copied, block_.data() + taken_, piece);
        taken_ += piece;
        copied += piece;
    }
    return static_cast<long>(copied);
}

bool CConverterFile::write(const void* data, size_t size) {
    if (!running_ || reading_) return false;
    const char* in = static_cast<const char*>(data);
    for (size_t offset = 0; offset < size;) {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [this] { return turn_ == Turn::File; });
        // A converter that ended takes nothing more: the rest would be lost.
        if (failed_ || done_) return false;
        // Data larger than the block goes over in pieces, each awaiting the converter's request:
        // 10000 bytes go as 4096, 4096 and 1808. The call returns once the last piece is handed
        // over, so an error in converting it shows only in close.
        const size_t piece = std::min(size - offset, block_.size());
        std::memcpy(block_.data(), in + offset, piece);
        available_ = piece;
        offset += piece;
        turn_ = Turn::Converter;
        changed_.notify_all();
    }
    return true;
}

long CConverterFile::get_Percent() {
    std::lock_guard<std::mutex> guard(lock_);
    return percent_;
}

bool CConverterFile::close() {
    if (!running_) return true;
    {
        std::unique_lock<std::mutex> guard(lock_);
        if (reading_) {
            // A reader that stops early stops the converter.
            stopping_ = !done_;
        } else if (!done_) {
            // The empty block ends the converter's input.
            changed_.wait(guard, [this] { return turn_ == Turn::File; });
            available_ = 0;
            turn_ = Turn::Converter;
        }
        changed_.notify_all();
    }
    // Joined without holding lock_, because convert needs that lock to record its result.
    thread_.join();
    // Cleared before the unlock; afterwards another open may already have stored its own object
    // here.
    current = nullptr;
    // A std::mutex must be unlocked by the thread that locked it, so close, and with it the
    // destructor of a running file, belongs on the thread that called open.
    conversion_.unlock();
    running_ = false;
    block_.clear();
    return !failed_;
}

}  // namespace pixelon
