// One run of a text converter library with the converter entry points InitConverter32, IsFormatCorrect32,
// ForeignToRtf32 and RtfToForeign32. The conversion runs on a thread of its own; the caller reads the RTF it
// makes or writes the RTF it takes through a 4096-byte transfer block that the two sides hand back and forth.
// The callbacks carry no context, so one conversion runs at a time in the process.
//
// There is no global memory here: each memory handle a converter receives points at the block itself.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/types.h"

namespace pixelon {

inline constexpr size_t CONVERTER_BLOCK_SIZE = 4096;

// Called by the converter with each piece of RTF it made (bytes, percentage), or when it wants RTF (the
// answer is the number of bytes in the block; 0 ends the input). A negative answer stops the converter.
using ConverterCallback = long (*)(long bytes, long percent);
using InitConverterProc = long (*)(HANDLE window, const char* module);
using IsFormatCorrectProc = short (*)(HANDLE fileName, HANDLE className);
using ForeignToRtfProc = short (*)(HANDLE fileName, void* storage, HANDLE buffer, HANDLE description,
                                   HANDLE subset, ConverterCallback callback);
using RtfToForeignProc = short (*)(HANDLE fileName, void* storage, HANDLE buffer, HANDLE description,
                                   ConverterCallback callback);

class CConverterFile {
public:
    // Loads the library and initialises the converter; a library that does not load leaves it unusable.
    explicit CConverterFile(const std::u16string& library);
    ~CConverterFile();
    CConverterFile(const CConverterFile&) = delete;
    CConverterFile& operator=(const CConverterFile&) = delete;

    bool is_Usable() const { return module_ != nullptr; }
    // True exactly when the converter answers 1 for the file.
    bool is_FormatCorrect(const char16_t* path) const;

    // Starts a conversion of the file: foreign to RTF when reading, RTF to foreign when writing.
    bool open(const char16_t* path, bool reading);
    // The next RTF bytes; 0 at the end; -1 when the converter failed.
    long read(void* buffer, size_t size);
    // Hands RTF to the converter; false when it failed or stopped taking input.
    bool write(const void* data, size_t size);
    // Ends the input or stops the conversion, and waits for the converter; false when it failed.
    bool close();
    // The share of the conversion done, as the converter last reported it (100 once it ended).
    long get_Percent();

private:
    enum class Turn { Converter, File };

    void convert();
    long deliver(long bytes, long percent);
    long request();
    static long on_Delivered(long bytes, long percent);
    static long on_Requested(long bytes, long percent);

    HMODULE module_ = nullptr;
    InitConverterProc init_ = nullptr;
    IsFormatCorrectProc isFormatCorrect_ = nullptr;
    ForeignToRtfProc foreignToRtf_ = nullptr;
    RtfToForeignProc rtfToForeign_ = nullptr;

    std::string name_;  // the file name in the OEM code page, zero-terminated
    std::vector<char> block_;
    bool reading_ = false;
    bool running_ = false;
    size_t taken_ = 0;  // bytes of the block the reader has copied

    std::mutex lock_;
    std::condition_variable changed_;
    Turn turn_ = Turn::Converter;
    size_t available_ = 0;
    long percent_ = 0;
    bool done_ = false;
    bool failed_ = false;
    bool stopping_ = false;
    std::thread thread_;
    std::unique_lock<std::mutex> conversion_;  // the process-wide conversion lock while running
};

}  // namespace pixelon
