// The DocBook stream: writer of DocBook XML -> xsltproc with the "fo" style sheet and the DocBook XML catalog
// -> the FO stream -> the final target.
#include "Pixelon/services/tools/DocbookStream.h"

#include <string>
#include <vector>

#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/services/tools/QueryFactory.h"
#include "Pixelon/services/tools/ToolLocators.h"
#include "Pixelon/services/tools/ToolStream.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/path.h"
#include "platform/win/url.h"

namespace pixelon {

namespace {

// Logs "<method> failed, reason: <text>" and answers the failure.
HRESULT log_Failure(const char* method, HRESULT hr,
                    tavlog::SourceLocation where = tavlog::SourceLocation::current()) {
    log_Error("Pixelon", std::string(method) + " failed, reason: " + text::to_Utf8(win::get_ResultText(hr)),
              where);
    return hr;
}

HRESULT to_FileUrl(const char16_t* path, std::u16string& url) {
    std::vector<char16_t> buffer(MAX_PATH);
    DWORD size = static_cast<DWORD>(buffer.size());
    HRESULT hr = UrlCreateFromPathW(path, buffer.data(), &size, 0);
    if (hr == E_POINTER && size > buffer.size()) {
        buffer.resize(size);
        hr = UrlCreateFromPathW(path, buffer.data(), &size, 0);
    }
    if (SUCCEEDED(hr)) url.assign(buffer.data(), size);
    return hr;
}

class CDocbookStream final : public com::ComExtension<CToolStream, IDocbookStream> {
public:
    // Without an FO stream, a buffered stream passes the formatting objects into the target of each run.
    CDocbookStream(IResettableStream* foStream, ULONG bufferSize) {
        result_ = com::guard([&] {
            ComPtr<IResettableStream> fo(foStream);
            if (!fo) com::check(CreateBufferedStream(fo.GetAddressOf(), nullptr, 0));
            set_Held(fo.Get());
            com::check(CreateXSLTProc(IID_PPV_ARGS(xslt_.GetAddressOf()), nullptr, bufferSize));
            com::check(xslt_->QueryInterface(IID_PPV_ARGS(xsltStream_.GetAddressOf())));
            com::check(CreateDocbookXml(IID_PPV_ARGS(catalog_.GetAddressOf())));
            com::check(CreateDocbookXslt(IID_PPV_ARGS(styleSheets_.GetAddressOf())));
            return S_OK;
        });
        if (FAILED(result_)) log_Failure("CDocbookStream::CDocbookStream", result_);
    }

    // The document goes to xsltproc; without it there is nothing to feed.
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        return xsltStream_ ? xsltStream_->Write(buffer, count, written) : E_POINTER;
    }

    HRESULT set_OutputType(const char16_t* type) override {
        return com::guard([&] {
            outputType_ = text::view(type);
            return S_OK;
        });
    }
    HRESULT get_OutputType(const char16_t**) override { return E_NOTIMPL; }

    HRESULT reset_Stream(IStream* target) override {
        if (FAILED(result_)) return log_Failure("CDocbookStream::reset_Stream", result_);
        const HRESULT hr = com::guard([&] {
            com::check(get_Held()->reset_Stream(target));
            const char16_t* styleSheet = nullptr;
            com::check(styleSheets_->get_StyleSheet(&styleSheet, u"fo"));
            com::check(xslt_->set_StyleSheet(styleSheet));
            const char16_t* catalog = nullptr;
            com::check(catalog_->get_Catalog(&catalog));
            std::u16string url;
            com::check(to_FileUrl(catalog, url));
            com::check(xslt_->set_Catalogs(url.c_str()));
            return xsltStream_->reset_Stream(get_Held());
        });
        return FAILED(hr) ? log_Failure("CDocbookStream::reset_Stream", hr) : hr;
    }

    // xsltproc finishes first, so its output has reached the FO stream; a run that xsltproc ended with an
    // error fails, the FO stream is closed all the same.
    HRESULT close_Stream() override {
        if (FAILED(result_)) return log_Failure("CDocbookStream::close_Stream", result_);
        HRESULT hr = xsltStream_->close_Stream();
        int code = 0;
        if (SUCCEEDED(hr) && SUCCEEDED(xslt_->get_ExitCode(&code)) && code != 0) hr = E_FAIL;
        const HRESULT closed = get_Held()->close_Stream();
        if (SUCCEEDED(hr)) hr = closed;
        return FAILED(hr) ? log_Failure("CDocbookStream::close_Stream", hr) : hr;
    }

    HRESULT set_StdErr(IStream* side) override {
        if (FAILED(result_)) return log_Failure("CDocbookStream::set_StdErr", result_);
        const HRESULT hr = xslt_->set_StdErr(side);
        return FAILED(hr) ? log_Failure("CDocbookStream::set_StdErr", hr) : hr;
    }

private:
    std::u16string outputType_ = u"application/pdf";
    HRESULT result_ = S_OK;
    ComPtr<IXsltProc> xslt_;
    ComPtr<IResettableStream> xsltStream_;
    ComPtr<IDocbookCatalog> catalog_;
    ComPtr<IDocbookStyleSheets> styleSheets_;
};

}  // namespace

}  // namespace pixelon

extern "C" HRESULT CreateDocbook(REFIID iid, void** out, IResettableStream* foStream, ULONG bufferSize) {
    return pixelon::answer_Query<pixelon::CDocbookStream>(iid, out, foStream, bufferSize);
}
