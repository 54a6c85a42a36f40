// The stream library: wide-text readers and writers, encodings, buffers, lines and streams over the operating
// system's byte sources.
//
// Every object is handed out by an exported factory with one reference taken; a factory that cannot make its
// object stores null and returns E_INVALIDARG (or the failing code where noted). Text units are UTF-16
// (char16_t). Readers deliver S_OK with at least one unit while text remains and S_FALSE with 0 at the end;
// a failure of the source or of the conversion is returned as its code, never as the end of the text.
#pragma once

#include <string>
#include <vector>

#include "platform/com/bindstatuscallback.h"
#include "platform/com/progressnotify.h"
#include "platform/com/stream.h"
#include "platform/win/export.h"
#include "streams/stringable.h"

// A connected socket (a file descriptor here).
using SOCKET = UINT_PTR;

// Reads UTF-16 text: up to count units into buffer, the number in *read.
struct IReader : IUnknown {
    TAV_INTERFACE(IReader, IUnknown, "06CA5CBD-A449-4648-AAE7-47BB2810AC82")
    virtual HRESULT Read(char16_t* buffer, ULONG count, ULONG* read) = 0;
};

// Takes UTF-16 text: up to count units, the number taken in *written (when not null).
struct IWriter : IUnknown {
    TAV_INTERFACE(IWriter, IUnknown, "D9969303-CF3C-4048-8224-BBFD8C0FE059")
    virtual HRESULT Write(const char16_t* text, ULONG count, ULONG* written) = 0;
};

// A writer whose final target can be replaced: reset_Writer binds a new target and starts a new document,
// close_Writer flushes what is pending into the current target and lets it go. Both are repeatable.
struct IResettableWriter : IWriter {
    TAV_INTERFACE(IResettableWriter, IWriter, "50EBF49F-86CB-48BC-B53A-61253BC6E650")
    virtual HRESULT reset_Writer(IStream* target) = 0;
    virtual HRESULT close_Writer() = 0;
};

// A stream whose final target can be replaced; the reset and the close travel down a chain of filters.
struct IResettableStream : IStream {
    TAV_INTERFACE(IResettableStream, IStream, "D0AE7637-00AD-47EC-BF0E-32687BC1FF91")
    virtual HRESULT reset_Stream(IStream* target) = 0;
    virtual HRESULT close_Stream() = 0;
};

// Hands out one line at a time. The line stays valid until the next call.
struct ILineReader : IReader {
    TAV_INTERFACE(ILineReader, IReader, "7C4AC7C2-3743-4520-858B-3CAEEAA323C2")
    virtual HRESULT ReadLn(const char16_t** line, ULONG* length) = 0;
    virtual HRESULT get_LineCount(ULONG* count) = 0;
};

// Appends the line end CR LF.
struct ILineWriter : IWriter {
    TAV_INTERFACE(ILineWriter, IWriter, "C62DFE43-9017-4600-BF0E-73D47244CB28")
    virtual HRESULT WriteLn(const char16_t* text, ULONG count, ULONG* written) = 0;
    virtual HRESULT WriteLnStr(const char16_t* text, ULONG* written) = 0;
};

// Collects text in memory.
struct ICharWriter : IWriter {
    TAV_INTERFACE(ICharWriter, IWriter, "15F7F74F-8B03-4321-8A03-FFD48596766D")
    // The collected text, zero-terminated, valid until the next write.
    virtual HRESULT get_Text(const char16_t** text, ULONG* length) = 0;
    virtual HRESULT clear_Text() = 0;
    virtual HRESULT WriteStr(const char16_t* text, ULONG* written) = 0;
};

// Formatted printing with the platform's wide printf rules (%s is a wide text).
struct IPrintWriter : IUnknown {
    TAV_INTERFACE(IPrintWriter, IUnknown, "8075361D-19F8-4657-A433-5FC5F27F7B57")
    virtual HRESULT print_Formatted(const char16_t* format, ...) = 0;
    virtual HRESULT print_NewLine() = 0;
    virtual HRESULT print_FormattedLine(const char16_t* format, ...) = 0;
};

// Chooses the encoding of a byte stream from its first bytes. S_OK means: use *name and drop *skip bytes;
// any other result means no answer. next is the library's byte-order-mark detection (null when that is the
// one called).
struct ICharsetDetector : IUnknown {
    TAV_INTERFACE(ICharsetDetector, IUnknown, "C5009814-0389-4BBD-B485-0E89400D0051")
    virtual HRESULT detect_Charset(const char16_t** name, ULONG* skip, const BYTE* data, ULONG length,
                                   ICharsetDetector* next) = 0;
};

struct IEnumStrings : IUnknown {
    TAV_INTERFACE(IEnumStrings, IUnknown, "C0D25A0D-37A5-4577-B67D-FCD2A4C56AB6")
    virtual HRESULT Next(ULONG count, IStringable** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumStrings** out) = 0;
};

// A read-only list of texts; items count from 1.
struct IStringList : IUnknown {
    TAV_INTERFACE(IStringList, IUnknown, "31E3F51C-D82D-4F29-9052-87E96B0A06D3")
    virtual HRESULT get_Count(int* count) = 0;
    virtual HRESULT get_Item(int index, IStringable** item) = 0;
    virtual HRESULT get_Enum(IEnumStrings** out) = 0;
};

namespace streams {
// A read-only list of texts (items from 1) over a vector the list keeps.
TAV_EXPORT HRESULT create_TextList(IStringList** out, std::vector<std::u16string> texts);
}  // namespace streams

// The IID under which lists of the system answer as a generic object list.
inline constexpr IID IID_IObjectList = com::make_guid("C972F14A-08C8-4AA2-AAEC-AA5DCF3A2A53");

// The callback of the line parser. It has no IID of its own: any interface whose first three operations after
// QueryInterface, AddRef and Release are these serves. on_Line returns S_OK to go on, anything else stops the
// current Write.
struct ILineSink : IUnknown {
    virtual HRESULT on_Line(const char16_t* line, ULONG length) = 0;
    virtual HRESULT reset_Lines(IStream* target) = 0;
    virtual HRESULT end_Lines() = 0;
};

extern "C" {

// Readers (a byte-order mark in the data wins over a given encoding; bufferSize 0 means 512).
TAV_EXPORT HRESULT CreateStreamReaderW(IReader** out, IStream* source, const char16_t* encoding,
                                       ULONG bufferSize);
TAV_EXPORT HRESULT CreateStreamReaderCallback(IReader** out, IStream* source, ICharsetDetector* detector,
                                              ULONG bufferSize);
TAV_EXPORT HRESULT CreateStdStreamReader(IReader** out, IStream* source, ULONG bufferSize);
TAV_EXPORT HRESULT CreateAnsiStreamReader(IReader** out, IStream* source, ULONG bufferSize);

// Writers (the encoding's byte-order mark is written first; a null encoding means the ANSI code page).
TAV_EXPORT HRESULT CreateStreamWriterW(IWriter** out, IStream* target, const char16_t* encoding,
                                       ULONG bufferSize);
TAV_EXPORT HRESULT CreateStdStreamWriter(IWriter** out, IStream* target, ULONG bufferSize);
TAV_EXPORT HRESULT CreateResettableStreamWriter(IResettableWriter** out, const char16_t* encoding,
                                                ULONG bufferSize);
TAV_EXPORT HRESULT CreateStdResettableStreamWriter(IResettableWriter** out, ULONG bufferSize);
TAV_EXPORT HRESULT CreateResettableWriterStream(IResettableStream** out, IWriter* target,
                                                const char16_t* encoding, ULONG bufferSize);

// Every encoding name the library accepts.
TAV_EXPORT HRESULT EnumCodePages(IStringList** out);

// Buffers and copying.
TAV_EXPORT HRESULT CopyReaderToWriter(IWriter* to, IReader* from, ULONG count);
TAV_EXPORT HRESULT CopyStreamToStreamBuffer(IStream* to, IStream* from, void* buffer, ULONG size);
TAV_EXPORT HRESULT CopyStreamToStream(IStream* to, IStream* from, ULONG size);
TAV_EXPORT HRESULT CreateBufferedStream(IResettableStream** out, IStream* target, ULONG size);
TAV_EXPORT HRESULT CreateBufferedWriter(IWriter** out, IWriter* target, ULONG size);

// Lines.
TAV_EXPORT HRESULT CreateLineReader(ILineReader** out, IReader* source, ULONG initialSize);
TAV_EXPORT HRESULT CreateLineWriter(ILineWriter** out, IWriter* target);
TAV_EXPORT HRESULT CreateLineParser(IResettableWriter** out, ILineSink* sink);

// Simple streams and writers.
TAV_EXPORT HRESULT CreateNullStream(IStream** out);
TAV_EXPORT HRESULT CreateRandomStream(IStream** out, ULONG length);
TAV_EXPORT HRESULT CreateByteInputStream(IStream** out, const void* data, ULONG length);
TAV_EXPORT HRESULT CreateStringReaderW(IReader** out, const char16_t* text, ULONG length);
TAV_EXPORT HRESULT CreateCharWriter(ICharWriter** out, ULONG initialCapacity);
TAV_EXPORT HRESULT CreateTeeInputStream(IResettableStream** out, IStream* source, IStream* copy);
TAV_EXPORT HRESULT CreateTeeOutputStream(IResettableStream** out, IStream* target, IStream* copy);
TAV_EXPORT HRESULT CreateDemuxStream(IStream** out, IStream** targets, ULONG count);
TAV_EXPORT HRESULT CreateProgressStream(IResettableStream** out, IStream* target,
                                        IProgressNotify* readProgress, IProgressNotify* writeProgress);
TAV_EXPORT HRESULT CreateXmlEscapeWriter(IWriter** out, IWriter* target);
TAV_EXPORT HRESULT CreateResettablePrintWriter(IPrintWriter** out, IResettableWriter* target,
                                               ULONG bufferChars);

// Streams over the operating system's byte sources.
TAV_EXPORT HRESULT CreateStreamOnFileW(IStream** out, const char16_t* path, DWORD access);
TAV_EXPORT HRESULT CreateStreamOnHandle(IStream** out, HANDLE handle, BOOL own);
TAV_EXPORT HRESULT CreateInstancePipe(IStream** out, ULONG size);
TAV_EXPORT HRESULT CreateStreamOnResourceW(IStream** out, HMODULE module, const char16_t* name,
                                           const char16_t* type);
TAV_EXPORT HRESULT CreateStreamOnURLW(IStream** out, const char16_t* url, IBindStatusCallback* callback);
TAV_EXPORT HRESULT CreateStreamOnSocket(IStream** out, SOCKET socket, BOOL own);
TAV_EXPORT HRESULT CreateStdStream(IStream** out);
TAV_EXPORT HRESULT CreateHTTPStream();

}  // extern "C"
