// A picture of any file, embedded as an OLE object and drawn through it. The picture's size is the object's
// extent in screen pixels; as an OLE picture it answers an enhanced metafile of its drawing. An office
// document that LibreOffice converts draws its first page instead, at the size of an upright A4 page.
#pragma once

#include <memory>

#include "Pixelon/codecs/documents/ViewHandlers.h"
#include "Pixelon/pictures/CImagePicture.h"
#include "platform/gdi/olepackage.h"

namespace pixelon {

class COleDocumentPicture : public CImagePicture {
public:
    // Embeds the file; a file that cannot be embedded gives a picture that is not valid.
    explicit COleDocumentPicture(const char16_t* path);

    HRESULT get_Size(int* width, int* height) override;
    HRESULT load_File(const char16_t* path) override;
    HRESULT save_File(const char16_t* path) override;
    HRESULT draw(HDC dc, const RECT* bounds) override;

    // The metafile of the drawing, rendered on the first request and kept; a failed rendering keeps nothing.
    HRESULT get_Handle(OLE_HANDLE* handle) override;
    HRESULT get_Type(SHORT* type) override;
    HRESULT get_Attributes(DWORD* attributes) override;

    bool is_Valid() override;
    // Whether the picture draws the document's first page.
    bool shows_Page() const { return page_ != nullptr; }
    // S_OK for a valid picture; otherwise logs that the image is not valid and answers E_INVALIDARG.
    HRESULT check_Valid();

protected:
    ~COleDocumentPicture() override;

private:
    // The embedded object with its extent and its rendered metafile. The private container document of the
    // Windows picture holds only this one object, so the object stands for both.
    struct OleRecord {
        ComPtr<IOleObject> item;
        SIZE extent{0, 0};
        HENHMETAFILE metafile = nullptr;
    };

    void embed(const char16_t* path);
    void clear_Record();

    OleRecord record_;
    // The first page of the converted document; null for other files or when the conversion failed.
    std::unique_ptr<IViewHandler> page_;
    bool loaded_ = false;
};

}  // namespace pixelon
