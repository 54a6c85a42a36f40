// The picture over one enhanced metafile. Windows metafiles, placeable Windows metafiles and enhanced
// metafiles are all held as an enhanced metafile, played back to draw and saved as an .emf file.
#pragma once

#include "Pixelon/pictures/CImagePicture.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/wmf.h"

namespace pixelon {

// A new enhanced metafile of the Windows metafile's records, framed by the picture's extents when given; the
// Windows metafile is left as it is. Null when it cannot be converted.
HENHMETAFILE enhanced_Of(HMETAFILE metafile, const METAFILEPICT* picture);

class CMetafilePicture : public CImagePicture {
public:
    // An enhanced metafile is taken, a Windows metafile converted (and deleted); anything else leaves the
    // picture empty. The name may be null.
    CMetafilePicture(const char16_t* name, HGDIOBJ metafile);
    CMetafilePicture(const char16_t* name, HENHMETAFILE metafile);
    // Reads an enhanced, Windows or placeable Windows metafile; a file that is none of these leaves the
    // picture empty.
    explicit CMetafilePicture(const char16_t* path);

    // The size of the header's bounds rectangle.
    HRESULT get_Size(int* width, int* height) override;
    HRESULT load_File(const char16_t* path) override;
    // Copies the metafile to the path, which becomes the picture's name.
    HRESULT save_File(const char16_t* path) override;

    HRESULT draw(HDC dc, const RECT* bounds) override;
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override;

    HRESULT get_Handle(OLE_HANDLE* handle) override;
    HRESULT get_Type(SHORT* type) override;
    HRESULT get_Attributes(DWORD* attributes) override;

    bool is_Valid() override;
    // Asks for an .emf file to save to.
    HRESULT save_As() override;

    HENHMETAFILE get_Metafile() const { return metafile_; }
    // Whether a picture would keep the enhanced metafile (its header can be read).
    static bool can_Take(HENHMETAFILE metafile);

protected:
    ~CMetafilePicture() override;

private:
    // Replaces the metafile held; a metafile whose header cannot be read is deleted and leaves nothing.
    void take(HENHMETAFILE metafile);
    void take_WinMetafile(HGDIOBJ metafile);
    void read_File(const char16_t* path);

    HENHMETAFILE metafile_ = nullptr;
    RECTL bounds_{};
};

}  // namespace pixelon
