// The xsltproc stream: the XML document written into it is transformed by the outside program xsltproc, run
// by an inner child-process stream whose target is the caller's target. The program is the one the
// installation key names, or else the one on PATH.
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/registry/registry.h"
#include "platform/text/scan.h"
#include "platform/text/text.h"
#include "platform/win/path.h"
#include "platform/win/url.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"
#include "streams/processes.h"

namespace streams {

namespace {

constexpr char16_t kInstallationKey[] = u"SOFTWARE\\Tarvolin - Ostrelle\\XSLTProc";
constexpr char16_t kCatalogVariable[] = u"XML_CATALOG_FILES";

// "<context of find_XsltProc> <what> <where>" at error level.
void log_Search(int line, const char* what, std::u16string_view where) {
    CLogContext context("CXsltProcStream::find_XsltProc", __FILE__, line);
    log_Error(context.get_Text() + what + tavlog::to_Utf8(where));
}

// A path as a file URL; a text that already is a URL stays as it is (S_FALSE).
HRESULT to_FileUrl(const char16_t* path, std::u16string& url) {
    std::vector<char16_t> buffer(MAX_PATH);
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        HRESULT hr = UrlCreateFromPathW(path, buffer.data(), &size, 0);
        if (hr == E_POINTER && size > buffer.size()) {
            buffer.resize(size);
            continue;
        }
        if (SUCCEEDED(hr)) url.assign(buffer.data(), size);
        return hr;
    }
}

class CXsltProcStream final : public com::ComExtension<CFilterStream, IXsltProc, IRemoteVersion> {
public:
    CXsltProcStream(IStream* target, ULONG bufferSize) : ComExtension(make_Inner(target, bufferSize).Get()) {
        check(get_Target()->QueryInterface(IID_PPV_ARGS(&process_)));
        status_ = find_XsltProc();
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (get_Logger()->isInfoEnabled()) TAV_LOG_INFO(get_Logger(), "CXsltProcStream::Write " << count);
        return CFilterStream::Write(buffer, count, written);
    }

    HRESULT reset_Stream(IStream* target) override;
    HRESULT close_Stream() override;

    HRESULT set_Options(const char16_t* text) override {
        return guard([&] {
            options_ = text::view(text);
            return S_OK;
        });
    }
    HRESULT set_StyleSheet(const char16_t* path) override;
    HRESULT set_Catalogs(const char16_t* paths) override;
    HRESULT get_ExitCode(int* code) override {
        if (FAILED(status_)) return log_Failure(status_);
        return process_->get_ExitCode(code);
    }
    HRESULT set_StdErr(IStream* side) override {
        if (FAILED(status_)) return log_Failure(status_);
        return process_->set_StdErr(side);
    }

    HRESULT get_Version(int* major, int* minor, int* build, bool* beta) override;
    HRESULT get_Path(const char16_t** path) override {
        if (status_ == S_OK && path) *path = programPath_.c_str();
        return status_;
    }

protected:
private:
    static ComPtr<IResettableStream> make_Inner(IStream* target, ULONG bufferSize) {
        ComPtr<IResettableStream> inner;
        if (FAILED(CreateResettableProcessStream(&inner, target, nullptr, nullptr, bufferSize)))
            throw E_OUTOFMEMORY;
        return inner;
    }

    HRESULT find_XsltProc();
    // The version of a program found on PATH, from what it says when asked.
    void ask_Version();

    HRESULT status_ = E_FAIL;
    std::u16string programPath_;
    bool versionKnown_ = false;
    std::u16string styleSheetUrl_;
    std::u16string catalogUrls_;
    std::u16string options_;
    int major_ = 0, minor_ = 0, patch_ = 0;
    ComPtr<IProcessStream> process_;
    // "XML_CATALOG_FILES=<urls>" ended by two zeros; empty until set_Catalogs.
    std::u16string environment_;
};

HRESULT CXsltProcStream::find_XsltProc() {
    char16_t version[MAX_PATH / sizeof(char16_t)] = {};
    DWORD size = sizeof version;
    if (SHGetValueW(HKEY_LOCAL_MACHINE, kInstallationKey, u"Version", nullptr, version, &size) !=
        ERROR_SUCCESS) {
        // No installation is registered: the program on PATH, whose version it tells itself.
        programPath_ = win::find_Program(u"xsltproc");
        if (!programPath_.empty()) return S_OK;
        log_Search(__LINE__, " Unable to access key ", kInstallationKey);
        return E_FAIL;
    }
    version[std::size(version) - 1] = 0;
    swscanf(version, u"%d.%d.%d", &major_, &minor_, &patch_);
    versionKnown_ = true;

    const std::u16string subkey = std::u16string(kInstallationKey) + u"\\" + version;
    char16_t folder[MAX_PATH] = {};
    size = sizeof folder;
    if (SHGetValueW(HKEY_LOCAL_MACHINE, subkey.c_str(), u"Path", nullptr, folder, &size) != ERROR_SUCCESS) {
        log_Search(__LINE__, " Unable to access key ", subkey);
        return E_FAIL;
    }
    folder[MAX_PATH - 1] = 0;
    const std::u16string program = std::u16string(folder) + u"/bin/xsltproc";
    if (!PathFileExistsW(program.c_str())) {
        log_Search(__LINE__, " Unable to locate file ", program);
        return STG_E_FILENOTFOUND;
    }
    programPath_ = win::canonicalize_Path(program);
    return S_OK;
}

void CXsltProcStream::ask_Version() {
    versionKnown_ = true;
    COutputCollector output;
    {
        ComPtr<IStream> input;
        if (FAILED(CreateRedirectProcessW(&input, programPath_.c_str(), u"--version", &output, 0))) return;
    }  // the release waits for the program and its output
    // "Using libxml 20914, libxslt 10135 and libexslt 820": 10135 is 1.1.35.
    const std::size_t at = output.text.find("libxslt ");
    int number = 0;
    if (at != std::string::npos && text::scan(output.text.c_str() + at, "libxslt %d", &number) == 1) {
        major_ = number / 10000;
        minor_ = number / 100 % 100;
        patch_ = number % 100;
    }
}

HRESULT CXsltProcStream::get_Version(int* major, int* minor, int* build, bool* beta) {
    if (status_ != S_OK) return status_;
    if (!versionKnown_) ask_Version();
    if (major) *major = major_;
    if (minor) *minor = minor_;
    if (build) *build = patch_;
    if (beta) *beta = false;
    return S_OK;
}

HRESULT CXsltProcStream::set_StyleSheet(const char16_t* path) {
    if (FAILED(status_)) return log_Failure(status_);
    return guard([&] {
        if (!path) {
            styleSheetUrl_.clear();
            return S_OK;
        }
        std::u16string url;
        HRESULT hr = to_FileUrl(path, url);
        if (FAILED(hr)) return log_Failure(hr);
        styleSheetUrl_ = std::move(url);
        return hr;
    });
}

HRESULT CXsltProcStream::set_Catalogs(const char16_t* paths) {
    return guard([&] {
        catalogUrls_.clear();
        std::u16string_view rest = text::view(paths);
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find(u';'), rest.size());
            const std::u16string part(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
            std::u16string url;
            // A part that is no path (an empty one between two ';') is left out.
            if (!part.empty() && SUCCEEDED(to_FileUrl(part.c_str(), url))) {
                if (!catalogUrls_.empty()) catalogUrls_ += u' ';
                catalogUrls_ += url;
            }
        }
        environment_ = std::u16string(kCatalogVariable) + u"=" + catalogUrls_;
        environment_.append(2, u'\0');
        return S_OK;
    });
}

HRESULT CXsltProcStream::reset_Stream(IStream* target) {
    if (FAILED(status_)) return log_Failure(status_);
    return guard([&] {
        // Without catalogs the program inherits the caller's environment.
        HRESULT hr = process_->set_Environment(environment_.empty() ? nullptr : environment_.data());
        if (FAILED(hr)) return log_Failure(hr);
        // The style sheet is one argument, whatever it holds; the options are the caller's own argument text.
        const std::u16string arguments =
            options_ + u" -nonet " + (styleSheetUrl_.empty() ? u"" : win::quote_Argument(styleSheetUrl_)) +
            u" -";
        hr = process_->set_Command(programPath_.c_str(), arguments.c_str());
        if (FAILED(hr)) return log_Failure(hr);
        hr = reset_Target(target);
        if (FAILED(hr)) return log_Failure(hr);
        return hr;
    });
}

HRESULT CXsltProcStream::close_Stream() {
    if (FAILED(status_)) return log_Failure(status_);
    HRESULT hr = close_Target();
    if (FAILED(hr)) return log_Failure(hr);
    return hr;
}

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateXSLTProc(REFIID iid, void** out, IStream* target, ULONG bufferSize) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<CXsltProcStream> stream;
    HRESULT hr = guard([&] {
        stream = com::make_object<CXsltProcStream>(target, bufferSize);
        return S_OK;
    });
    if (FAILED(hr)) return E_OUTOFMEMORY;
    return static_cast<IXsltProc*>(stream.Get())->QueryInterface(iid, out);
}
