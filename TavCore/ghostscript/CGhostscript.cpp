/*
 * Turns PostScript into an image, a print job or a PDF with a Ghostscript library that is bound at
 * run time. The three output methods each build their own arguments and sink and pass both to run,
 * which makes an interpreter, feeds it the stream and takes it down again. Meanwhile the library
 * calls back into the functions below with the bridge as handle, and they reach the output through
 * sink_, which is set only while run has an interpreter. load must have succeeded before api_ is
 * used, and run sees to that itself.
 */
#include "TavCore/ghostscript/CGhostscript.h"

#include <ghostscript/gdevdsp.h>
#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/ghostscript/BoundingBox.h"
#include "TavCore/ghostscript/CGsConfigInfo.h"
#include "TavCore/ghostscript/DisplaySinks.h"
#include "TavCore/ghostscript/GsErrors.h"
#include "general/IGeneral.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi.h"
#include "platform/invariant.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

namespace TavGraph {

// The entry points of the library, looked up by name.
struct GsApi {
    // Owned: the destructor frees the library, so the pointers below must not be called once this
    // object is gone.
    HMODULE module = nullptr;
    long revision = 0;
    // The pointers have no initial value. load publishes the object in api_ only after each of
    // them was found, so code that goes through api_ needs no null checks.
    decltype(&gsapi_revision) revision_;
    decltype(&gsapi_new_instance) new_Instance;
    decltype(&gsapi_delete_instance) delete_Instance;
    decltype(&gsapi_set_stdio) set_Stdio;
    decltype(&gsapi_set_poll) set_Poll;
    decltype(&gsapi_register_callout) register_Callout;
    decltype(&gsapi_set_arg_encoding) set_ArgEncoding;
    decltype(&gsapi_init_with_args) init_WithArgs;
    decltype(&gsapi_run_string_begin) run_Begin;
    decltype(&gsapi_run_string_continue) run_Continue;
    decltype(&gsapi_run_string_end) run_End;
    decltype(&gsapi_exit) exit;
    // Handed to the interpreter by address, so it has to stay in place for as long as an instance
    // lives; the heap object behind api_ provides that.
    display_callback callback{};
    ~GsApi() {
        if (module) FreeLibrary(module);
    }
};

namespace {

CGhostscript* owner_Of(void* handle) {
    return static_cast<CGhostscript*>(handle);
}

// Translates between the two error conventions: a successful HRESULT becomes 0, a failed one a
// negative code that makes the library stop. A callback that arrives while no sink is set fails in
// the same way.
int forward(void* handle, const std::function<HRESULT(IDisplaySink*)>& call) {
    IDisplaySink* sink = owner_Of(handle)->sink();
    return sink && SUCCEEDED(call(sink)) ? 0 : -100;
}

int on_Open(void* handle, void*) {
    return forward(handle, [](IDisplaySink* s) { return s->open(); });
}
int on_Preclose(void* handle, void*) {
    return forward(handle, [](IDisplaySink* s) { return s->preclose(); });
}
int on_Close(void* handle, void*) {
    return forward(handle, [](IDisplaySink* s) { return s->close(); });
}
int on_Presize(void* handle, void*, int width, int height, int raster, unsigned int format) {
    return forward(handle, [&](IDisplaySink* s) { return s->presize(width, height, raster, format); });
}
int on_Size(void* handle, void*, int width, int height, int raster, unsigned int format,
            unsigned char* image) {
    return forward(handle, [&](IDisplaySink* s) { return s->size(width, height, raster, format, image); });
}
int on_Sync(void* handle, void*) {
    return forward(handle, [](IDisplaySink* s) { return s->sync(); });
}
int on_Page(void* handle, void*, int copies, int flush) {
    return forward(handle, [&](IDisplaySink* s) { return s->page(copies, flush); });
}

// Zero characters mean end of input, so a program that reads standard input finishes its read
// instead of waiting.
int GSDLLCALL on_Input(void*, char*, int) {
    return 0;
}
// Serves both standard output and standard error. Returning the full length tells the library that
// nothing is left to write again.
int GSDLLCALL gs_Output(void* handle, const char* text, int length) {
    owner_Of(handle)->on_Output(text, length);
    return length;
}
// The interpreter polls this while it works; a negative answer makes it give up, so a cancel takes
// effect even inside one long piece of PostScript.
int GSDLLCALL on_Poll(void* handle) {
    return owner_Of(handle)->is_Canceled() ? -100 : 0;
}

// The display device asks for its callbacks by a callout: the bridge's table with the bridge as handle.
int on_Callout(void*, void* handle, const char* device, int id, int size, void* data) {
    // Other devices and other callouts are turned down with -1. The size test comes before the
    // cast because both fields of the answer are written below.
    if (!device || std::strcmp(device, "display") != 0 || id != DISPLAY_CALLOUT_GET_CALLBACK ||
        size < static_cast<int>(sizeof(gs_display_get_callback_t)) || !data)
        return -1;
    auto* answer = static_cast<gs_display_get_callback_t*>(data);
    answer->callback = static_cast<display_callback*>(owner_Of(handle)->display_Callback());
    answer->caller_handle = handle;
    return 0;
}

template <class F>
bool bind(HMODULE module, const char* name, F& function) {
    function = reinterpret_cast<F>(GetProcAddress(module, name));
    return function != nullptr;
}

std::string narrow(const std::u16string& text) {
    return text::to_Utf8(text);
}

// Keeps six decimals, because a resolution is rarely whole: 800 pixels over 612 points give
// 94.117647, and rounding to 94 would make the drawing smaller than the page.
std::u16string format_Real(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return text::widen(buffer);
}

// The display formats: enumerations of the header, combined as numbers.
constexpr unsigned format_Of(std::initializer_list<unsigned> bits) {
    unsigned format = 0;
    for (const unsigned bit : bits)
        format |= bit;
    return format;
}
// Four bytes a pixel in the order blue, green, red, unused, with the bottom row first.
// CImageSink::page relies on exactly this layout, so the two must change together.
constexpr unsigned kImageFormat = format_Of(
    {DISPLAY_COLORS_RGB, DISPLAY_UNUSED_LAST, DISPLAY_DEPTH_8, DISPLAY_LITTLEENDIAN, DISPLAY_BOTTOMFIRST});
// The rows keep the library's own alignment: it refuses one below a pointer's (8 bytes on 64 bits), so
// the printer sink packs them into a bitmap's 4-byte rows itself.
constexpr unsigned kPrinterFormat = format_Of(
    {DISPLAY_COLORS_RGB, DISPLAY_ALPHA_NONE, DISPLAY_DEPTH_8, DISPLAY_LITTLEENDIAN, DISPLAY_BOTTOMFIRST});

}  // namespace

CGhostscript::CGhostscript() = default;

CGhostscript::~CGhostscript() {
    sink_ = nullptr;
}

// Points into the object held by api_, so the address stays valid until the bridge is destroyed.
void* CGhostscript::display_Callback() const {
    return api_ ? &api_->callback : nullptr;
}

long CGhostscript::revision() const {
    return api_ ? api_->revision : 0;
}

// Binds the library at most once per bridge. tried_ remembers a failure, so later calls return
// false at once and do not repeat the messages. The work is done on a local object that moves into
// api_ at the very end; an early return destroys it, and its destructor unloads the library.
bool CGhostscript::load() {
    if (api_) return true;
    if (tried_) return false;
    tried_ = true;
    // The settings come first because they name the library to load as well as the arguments that
    // every run starts with.
    read_GsviewSettings(settings_);
    baseArguments_ = base_GsArguments(settings_);
    const std::u16string path = settings_.library.empty() ? kDefaultGhostscriptLibrary : settings_.library;
    auto api = std::make_unique<GsApi>();
    api->module = LoadLibraryW(path.c_str());
    if (!api->module) {
        log_Error("The Ghostscript library " + narrow(path) + " cannot be loaded.");
        return false;
    }
    // Every missing entry point is told, each in a box of its own; then the library goes again.
    bool bound = true;
    const auto need = [&](const char* name, auto& function) {
        if (bind(api->module, name, function)) return;
        show_GsError(missing_FunctionText(text::widen(name), path));
        bound = false;
    };
    need("gsapi_revision", api->revision_);
    need("gsapi_new_instance", api->new_Instance);
    need("gsapi_delete_instance", api->delete_Instance);
    need("gsapi_set_stdio", api->set_Stdio);
    need("gsapi_set_poll", api->set_Poll);
    need("gsapi_register_callout", api->register_Callout);
    need("gsapi_set_arg_encoding", api->set_ArgEncoding);
    need("gsapi_init_with_args", api->init_WithArgs);
    need("gsapi_run_string_begin", api->run_Begin);
    need("gsapi_run_string_continue", api->run_Continue);
    need("gsapi_run_string_end", api->run_End);
    need("gsapi_exit", api->exit);
    if (!bound) return false;
    gsapi_revision_t revision{};
    // A nonzero result means that the library's structure does not fit the size passed in, so the
    // revision could not be relied on.
    if (api->revision_(&revision, sizeof revision) != 0 || revision.revision < 650) {
        log_Error("The Ghostscript library " + narrow(path) + " is older than the interpreter interface.");
        return false;
    }
    api->revision = revision.revision;
    display_callback& c = api->callback;
    // Size and version tell the library which layout of the table it is given. Callbacks not
    // assigned here stay null, since the table was value-initialised.
    c.size = sizeof(display_callback);
    c.version_major = DISPLAY_VERSION_MAJOR;
    c.version_minor = DISPLAY_VERSION_MINOR;
    c.display_open = on_Open;
    c.display_preclose = on_Preclose;
    c.display_close = on_Close;
    c.display_presize = on_Presize;
    c.display_size = on_Size;
    c.display_sync = on_Sync;
    c.display_page = on_Page;
    api_ = std::move(api);
    return true;
}

// S_FALSE is a success code too, so a caller has to compare with S_OK; SUCCEEDED would be true in
// both cases.
HRESULT CGhostscript::is_Available() {
    return load() ? S_OK : S_FALSE;
}

// Until this is called progress_ is null: output lines are then only collected, and is_Canceled
// stays false.
HRESULT CGhostscript::set_Progress(IProgressSrc* progress) {
    progress_ = std::make_unique<CProgress>(progress);
    return S_OK;
}

// Text arrives in arbitrary pieces, so an unfinished line waits in pending_ for the next call. CR
// and LF both end a line, and empty lines are dropped. With "ab" pending, the piece "c\r\nd" gives
// the line "abc", skips the empty stretch between CR and LF, and leaves "d" waiting.
void CGhostscript::on_Output(const char* text, int length) {
    if (!text || length <= 0) return;
    pending_.append(text, static_cast<std::size_t>(length));
    std::size_t start = 0;
    for (std::size_t at; (at = pending_.find_first_of("\r\n", start)) != std::string::npos; start = at + 1) {
        if (at == start) continue;
        std::string line = pending_.substr(start, at - start);
        if (progress_) progress_->Format(4657, u"GhostScript", text::widen(line).c_str());
        lines_.push_back(std::move(line));
    }
    // start now lies just past the last line break, so only the unfinished tail remains.
    pending_.erase(0, start);
}

// Reads from the stream's current position and looks no further than 8192 bytes. The stream is not
// wound back, so a caller that wants to render it afterwards has to rewind or reopen it, as
// CPsStreamCanvas::print_File does.
HRESULT CGhostscript::read_BoundingBox(IStream* stream, int box[4]) {
    if (!stream) return S_OK;
    if (!box) return E_POINTER;
    std::string block(8192, '\0');
    ULONG read = 0;
    if (FAILED(stream->Read(block.data(), 8192, &read))) return E_FAIL;
    // Cuts off the zero filler after a short read, so that only bytes from the stream are parsed.
    block.resize(read);
    PsBox found;
    if (!parse_BoundingBox(block, found)) return E_FAIL;
    box[0] = found.x1, box[1] = found.y1, box[2] = found.x2, box[3] = found.y2;
    return S_OK;
}

// Performs one complete run. Once the instance exists, failures are recorded in hr instead of
// returned, so that control still reaches exit and delete_Instance below.
HRESULT CGhostscript::run(const std::vector<std::u16string>& own, CDisplaySinkBase* sink, IStream* stream) {
    if (!load()) return E_FAIL;
    if (!stream) return E_INVALIDARG;
    // The output lines and any unfinished rest belong to a single run; the failure log below is
    // built from them.
    lines_.clear();
    pending_.clear();
    // The program name, the settings' arguments, then the run's own; the interpreter never touches files
    // beyond those it is given.
    std::vector<std::u16string> arguments{core::load_String(4096) && *core::load_String(4096)
                                              ? std::u16string(core::load_String(4096))
                                              : std::u16string(u"gs")};
    arguments.insert(arguments.end(), baseArguments_.begin(), baseArguments_.end());
    arguments.push_back(u"-dSAFER");
    arguments.insert(arguments.end(), own.begin(), own.end());
    lastArguments_ = arguments;
    std::vector<std::string> bytes;
    for (const std::u16string& a : arguments)
        bytes.push_back(narrow(a));
    // The pointers lead into the strings of bytes, so that vector must be complete by now: if it
    // grew later, its strings would move and the pointers would dangle.
    std::vector<char*> argv;
    for (std::string& b : bytes)
        argv.push_back(b.data());
    // The closing null follows the C convention for argv and is not part of the count, which is
    // taken from bytes.
    argv.push_back(nullptr);

    void* instance = nullptr;
    // The bridge passed here becomes the handle that the input, output and poll callbacks receive.
    if (api_->new_Instance(&instance, this) < 0 || !instance) {
        log_Error("No Ghostscript interpreter can be made.");
        return E_FAIL;
    }
    // Must be set before init_WithArgs, which can already open the display device and so call
    // on_Open.
    sink_ = sink;
    // Has to precede init_WithArgs, which decodes the arguments; they were converted to UTF-8
    // above.
    api_->set_ArgEncoding(instance, GS_ARG_ENCODING_UTF8);
    api_->set_Stdio(instance, on_Input, gs_Output, gs_Output);
    api_->set_Poll(instance, on_Poll);
    // Registered before the start as well, because the display device asks for its callback table
    // while it is being opened.
    api_->register_Callout(instance, on_Callout, this);
    HRESULT hr = S_OK;
    // The boxes wait until the interpreter is gone.
    std::vector<std::u16string> errors;
    int code = api_->init_WithArgs(instance, static_cast<int>(bytes.size()), argv.data());
    // Quit is the code of an interpreter that ended in an orderly way, so it does not count as an
    // error.
    if (code < 0 && code != gs_error_Quit) {
        hr = E_FAIL;
        errors.push_back(init_ErrorText(code));
    } else {
        int status = 0;
        api_->run_Begin(instance, 0, &status);
        // The PostScript goes in through the output object's stream face.
        tav::down_cast<CDisplaySinkBase*>(sink)->set_Feeder([&](const char* bytes, ULONG count) {
            const int result = api_->run_Continue(instance, bytes, count, 0, &status);
            return result < 0 && result != gs_error_NeedInput ? E_FAIL : S_OK;
        });
        com::ComPtr<IStream> input;
        sink->QueryInterface(IID_PPV_ARGS(&input));
        // The library limits a single string call to 64 KB; a piece of 32768 bytes stays below
        // that.
        char buffer[32768];
        bool copied = false;
        for (;;) {
            ULONG read = 0, written = 0;
            if (FAILED(stream->Read(buffer, sizeof buffer, &read)) || read == 0) break;
            copied = true;
            if (!input || FAILED(input->Write(buffer, read, &written)) || written != read) {
                hr = E_FAIL;
                break;
            }
            // A cancel noticed between two pieces gives E_ABORT. One noticed by on_Poll inside a
            // piece makes the write fail instead and ends as E_FAIL.
            if (is_Canceled()) {
                hr = E_ABORT;
                break;
            }
        }
        // The feeder refers to local variables of this function, so it must not stay in the sink
        // after the loop.
        tav::down_cast<CDisplaySinkBase*>(sink)->set_Feeder({});
        if (SUCCEEDED(hr)) {
            code = api_->run_End(instance, 0, &status);
            if (code < 0 && code != gs_error_Quit) {
                hr = E_FAIL;
                errors.push_back(u"error calling gsdll_execute_end");
            }
        }
        // An empty stream produced no output, so it is reported as a failure rather than as an
        // empty success.
        if (!copied && SUCCEEDED(hr)) hr = E_FAIL;
    }
    // Needed after a failed start too, and before delete_Instance. Devices are closed here: the
    // display device still calls its sink, and pdfwrite completes its file, so sink_ has to be set
    // until this is over.
    if (api_->exit(instance) < 0) {
        hr = E_FAIL;
        errors.push_back(u"error calling gsdll_exit");
    }
    api_->delete_Instance(instance);
    sink_ = nullptr;
    // A last line without a line break is still pending; the added break sends it through the
    // usual path into lines_, where the log below finds it.
    if (!pending_.empty()) on_Output("\n", 1);
    if (FAILED(hr)) {
        std::string reason;
        for (const std::string& line : lines_)
            reason += line + " ";
        log_Error("TavGraph::CGhostscript::run failed, reason: " + reason);
    }
    for (const std::u16string& error : errors)
        show_GsError(error);
    return hr;
}

// Renders into a bitmap of exactly width by height pixels, which the image sink passes to the
// target.
HRESULT CGhostscript::render_Image(IStream* stream, const int box[4], int width, int height,
                                   IUnknown* target) {
    if (!box || width < 1 || height < 1) return E_INVALIDARG;
    // A box without area has no resolution to render it at.
    if (box[2] <= box[0] || box[3] <= box[1]) return E_FAIL;
    com::ComPtr<IDisplaySink> sink;
    if (FAILED(create_ImageSink(target, &sink))) return E_FAIL;
    // -g sets the page size in pixels and -r the dots per inch for each axis. A box 612 points
    // wide drawn 306 pixels wide needs 306 * 72 / 612 = 36 dpi. The axes are scaled separately, so
    // other proportions stretch the picture.
    const std::vector<std::u16string> own{
        u"-sDEVICE=display", u"-dDisplayFormat=" + text::widen(std::to_string(kImageFormat)),
        u"-g" + text::widen(std::to_string(width)) + u"x" + text::widen(std::to_string(height)),
        u"-r" + format_Real(width * 72.0 / (box[2] - box[0])) + u"x" +
            format_Real(height * 72.0 / (box[3] - box[1])),
        u"-dBATCH"};
    return run(own, tav::down_cast<CDisplaySinkBase*>(sink.Get()), stream);
}

// Fills the printable area of the device. The resolution comes from the right and top edges of the
// box, not from its width and height, so the empty margin between the page origin and the box is
// kept on paper. With a right edge of 612 and 5100 printable pixels, 5100 * 72 / 612 gives 600
// dpi.
HRESULT CGhostscript::print_ToDC(IStream* stream, const int box[4], HDC dc, IPageNotify* notify) {
    if (!box || !dc) return E_INVALIDARG;
    if (box[2] <= 0 || box[3] <= 0) return E_FAIL;
    const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
    if (width < 1 || height < 1) return E_FAIL;
    com::ComPtr<IDisplaySink> sink;
    if (FAILED(create_PrinterSink(dc, notify, &sink))) return E_FAIL;
    const std::vector<std::u16string> own{
        u"-sDEVICE=display", u"-dDisplayFormat=" + text::widen(std::to_string(kPrinterFormat)),
        u"-g" + text::widen(std::to_string(width)) + u"x" + text::widen(std::to_string(height)),
        u"-r" + format_Real(width * 72.0 / box[2]) + u"x" + format_Real(height * 72.0 / box[3]), u"-dBATCH"};
    return run(own, tav::down_cast<CDisplaySinkBase*>(sink.Get()), stream);
}

// pdfwrite writes into a temporary file, copied into the target when the run succeeded.
HRESULT CGhostscript::convert_ToPdf(IStream* target, IStream* stream) {
    if (!target) return E_INVALIDARG;
    const char16_t* made = core::general().create_TempFile(u".pdf");
    if (!made || !*made) return E_FAIL;
    const std::u16string temp = made;
    // Deletes the temporary file on each way out. It keeps a reference, so temp has to be declared
    // before it; the input file below is declared after it and is therefore closed before the
    // deletion.
    struct Remove {
        const std::u16string& path;
        ~Remove() { core::general().delete_File(path.c_str()); }
    } remove{temp};
    // pdfwrite does not use the display callbacks, but run still needs a sink, because the
    // PostScript travels through its stream.
    com::ComPtr<IDisplaySink> sink;
    if (FAILED(create_PdfSink(&sink))) return E_FAIL;
    // Pages keep the orientation they were drawn in: a turned chart is not rotated back by its text.
    const std::vector<std::u16string> own{u"-dBATCH", u"-sDEVICE=pdfwrite", u"-dUseFlateCompression=true",
                                          u"-dAutoRotatePages=/None", u"-sOutputFile=" + temp};
    HRESULT hr = run(own, tav::down_cast<CDisplaySinkBase*>(sink.Get()), stream);
    if (FAILED(hr)) return hr;
    // Only opened after run has returned, since the PDF is finished when the interpreter exits.
    std::ifstream in(narrow(temp), std::ios::binary);
    if (!in) return E_FAIL;
    char buffer[32768];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read is usually short and sets the fail state, yet its bytes count. A file of
        // 40000 bytes comes as 32768 and then 7232, and the loop ends after writing both.
        const ULONG n = static_cast<ULONG>(in.gcount());
        if (n == 0) break;
        ULONG written = 0;
        if (FAILED(target->Write(buffer, n, &written)) || written != n) return E_FAIL;
    }
    return S_OK;
}

HRESULT create_Ghostscript(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The configuration as information is an object of its own.
    if (iid == com::iid_of<IObjectInfo> || iid == com::iid_of<IStringable>)
        return create_GsConfigInfo(iid, out);
    // Holds a reference of its own during the query. If the interface is not supported, releasing
    // it at the return destroys the object.
    com::ComPtr<CGhostscript> object;
    try {
        object = com::make_object<CGhostscript>();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return object->QueryInterface(iid, out);
}

}  // namespace TavGraph
