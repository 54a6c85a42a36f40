// Child processes as stream filters: the child-process stream, the redirected child processes and the
// xsltproc stream.
//
// A child is started from an argument vector, never through a shell: the program (quoted when it holds
// blanks), one blank and the arguments text make a command line that is split by the command-line rules of
// Windows (quotes group, backslashes escape quotes), so every argument arrives verbatim.
#pragma once

#include <string>

#include "platform/com/ComExtension.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/process.h"
#include "streams/StreamBase.h"
#include "streams/streams.h"

// The control face of a child-process stream. The program runs once per reset_Stream/close_Stream pair.
struct IProcessStream : IUnknown {
    TAV_INTERFACE(IProcessStream, IUnknown, "FF3E6BCB-67FF-48FE-A3B0-AA2F5C59F62A")
    // FALSE: the child's standard error becomes the main output, its standard output the side output.
    // Takes effect at the next start.
    virtual HRESULT use_StdOut(BOOL stdOut) = 0;
    // Null stores an empty text. S_OK for a program, S_FALSE for an empty one.
    virtual HRESULT set_Command(const char16_t* program, const char16_t* arguments) = 0;
    // A UTF-16 block of "NAME=value" entries ended by an empty one that replaces the child's environment
    // (null: the caller's). Not copied: the caller keeps it alive until the next start.
    virtual HRESULT set_Environment(void* block) = 0;
    virtual HRESULT get_ExitCode(int* code) = 0;
    // The same as the stream face's reset_Stream and close_Stream.
    virtual HRESULT reset_Stream(IStream* target) = 0;
    virtual HRESULT close_Stream() = 0;
    // The stream that receives the child's other output (null drops it).
    virtual HRESULT set_StdErr(IStream* side) = 0;
};

// The control face of the xsltproc stream.
struct IXsltProc : IUnknown {
    TAV_INTERFACE(IXsltProc, IUnknown, "4F39894F-C9D8-40E8-9970-F2DF25129AFB")
    // Text put before the fixed options (null clears it).
    virtual HRESULT set_Options(const char16_t* text) = 0;
    // A path or URL of the style sheet (null clears it).
    virtual HRESULT set_StyleSheet(const char16_t* path) = 0;
    // Catalog files separated by ';', handed to the program in XML_CATALOG_FILES.
    virtual HRESULT set_Catalogs(const char16_t* paths) = 0;
    virtual HRESULT get_ExitCode(int* code) = 0;
    virtual HRESULT reset_Stream(IStream* target) = 0;
    virtual HRESULT close_Stream() = 0;
    // The stream that receives the program's messages.
    virtual HRESULT set_StdErr(IStream* side) = 0;
};

// The version and location of an installed outside program.
struct IRemoteVersion : IUnknown {
    TAV_INTERFACE(IRemoteVersion, IUnknown, "0E0AE156-2F8C-4AF8-B03C-CDD8F14DB4F1")
    // Each pointer may be null.
    virtual HRESULT get_Version(int* major, int* minor, int* build, bool* beta) = 0;
    // The text stays owned by the object.
    virtual HRESULT get_Path(const char16_t** path) = 0;
};

// Receives a child's outputs on the pump threads, both at once; a null data (length 0, consumed null) ends
// that output. Return false to refuse the data; consumed tells how much was taken. No reference count: the
// sink must outlive whatever it is given to.
class IPipeSink {
public:
    virtual bool write_StdOut(const void* data, ULONG length, ULONG* consumed) = 0;
    virtual bool write_StdErr(const void* data, ULONG length, ULONG* consumed) = 0;

protected:
    ~IPipeSink() = default;
};

extern "C" {

// A stream whose written bytes are the standard input of a child and whose target receives the child's
// standard output (bufferSize 0 means 512). Nothing runs until reset_Stream.
TAV_EXPORT HRESULT CreateResettableProcessStream(IResettableStream** out, IStream* target,
                                                 const char16_t* program, const char16_t* arguments,
                                                 ULONG bufferSize);
// The same over temporary files (the output reaches the target when the child has finished) or over ring
// buffers (the output reaches the target while the child runs).
TAV_EXPORT HRESULT CreateResettableProcessStreamTmp(IResettableStream** out, IStream* target,
                                                    const char16_t* program, const char16_t* arguments,
                                                    ULONG bufferSize);
TAV_EXPORT HRESULT CreateResettableProcessStreamPipes(IResettableStream** out, IStream* target,
                                                      const char16_t* program, const char16_t* arguments,
                                                      ULONG bufferSize);
// Starts `program` (no arguments) and hands out streams over its standard input, output and error; an
// output nobody asked for is read and dropped, an input nobody asked for is closed at once. The caller
// closes both handles of `process`.
TAV_EXPORT HRESULT CreateProcessStreamW(PROCESS_INFORMATION* process, IStream** stdIn, IStream** stdOut,
                                        IStream** stdErr, const char16_t* program);
// Starts the program at once; the returned stream writes its standard input, and the sink receives its
// outputs. The last Release waits for the child and both end calls.
TAV_EXPORT HRESULT CreateRedirectProcessW(IStream** out, const char16_t* program, const char16_t* arguments,
                                          IPipeSink* sink, ULONG bufferSize);
// A stream that runs the outside XSLT processor xsltproc over the document written into it.
TAV_EXPORT HRESULT CreateXSLTProc(REFIID iid, void** out, IStream* target, ULONG bufferSize);

}  // extern "C"

namespace streams {

// Collects what a child writes to its standard output; its standard error is taken and dropped.
class COutputCollector final : public IPipeSink {
public:
    bool write_StdOut(const void* data, ULONG length, ULONG* consumed) override {
        if (data) text.append(static_cast<const char*>(data), length);
        if (consumed) *consumed = length;
        return true;
    }
    bool write_StdErr(const void*, ULONG length, ULONG* consumed) override {
        if (consumed) *consumed = length;
        return true;
    }
    std::string text;
};

// A filter over an inner process stream (normally one of CreateResettableProcessStream) that passes the
// IProcessStream calls on to it. A derived class overrides what it needs. Answers IUnknown, IStream,
// ISequentialStream, IResettableStream and IProcessStream.
class TAV_EXPORT CProcessStreamFilter : public com::ComExtension<CFilterStream, IProcessStream> {
public:
    // Both faces: the inner stream's reset and close.
    HRESULT reset_Stream(IStream* target) override;
    HRESULT close_Stream() override;

    HRESULT use_StdOut(BOOL stdOut) override;
    HRESULT set_Command(const char16_t* program, const char16_t* arguments) override;
    HRESULT set_Environment(void* block) override;
    HRESULT get_ExitCode(int* code) override;
    HRESULT set_StdErr(IStream* side) override;

protected:
    // Throws the failure of asking the target for IProcessStream.
    explicit CProcessStreamFilter(IStream* processStream);
    ~CProcessStreamFilter() override;

    IProcessStream* get_Process() const { return process_.Get(); }

private:
    ComPtr<IProcessStream> process_;
};

}  // namespace streams
