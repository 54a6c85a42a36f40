// The codec of files that no image codec reads: a view handler draws the document and the reader turns the
// drawing into rows.
#pragma once

#include <memory>

#include "Pixelon/codecs/CCodec.h"
#include "Pixelon/codecs/documents/ViewHandlers.h"

namespace pixelon {

class CDocumentViewReader : public CCodec {
public:
    CDocumentViewReader();
    ~CDocumentViewReader() override;

    bool open(const char16_t* path) override;
    // Keeps the handler.
    bool close() override { return true; }
    const char16_t* get_Extension() const override { return u".avi"; }
    const char16_t* get_Notice() const override { return u"Media Player"; }
    bool get_Version(int* major, int* minor) const override;
    const char16_t* get_VersionText() const override { return u"Media Player v6.4"; }
    // Renders the document into opaque rows of the given size.
    bool read_Rgba(int width, int height, Rows rows) override;
    bool write_Rgba(int, int, Rows) override { return false; }
    bool read_Typed(int, int, int, Rows) override { return false; }
    bool write_Typed(int, int, int, Rows) override { return false; }
    bool read_Indexed(int, int, Rows) override { return false; }
    bool write_Indexed(int, int, Rows) override { return false; }

private:
    std::unique_ptr<IViewHandler> handler_;
};

}  // namespace pixelon
