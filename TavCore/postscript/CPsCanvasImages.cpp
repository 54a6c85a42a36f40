// Pictures of the PostScript surface: saved as a temporary JPEG file whose bytes go, base-85 encoded, behind
// an image operator that decodes them with the DCT filter. And the surface's device.
#include <fstream>
#include <iterator>

#include "Pixelon/model/ImageObject.h"
#include "Pixelon/pixels/IImage.h"
#include "TavCore/canvas/CCanvasDevice.h"
#include "TavCore/canvas/CStyledText.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/postscript/Ascii85.h"
#include "TavCore/postscript/CPsCanvas.h"
#include "TavCore/record/images/CImage.h"
#include "TavCore/record/images/JpegWriter.h"
#include "general/IGeneral.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/text/text.h"

namespace TavGraph {

// The shared path of the picture methods: they differ only in the callback that saves the JPEG.
// Failures up to reading the file return before anything reaches the output. The rectangle sets
// only position and scale, while width and height are the pixel counts named in the image
// dictionary.
bool CPsCanvas::write_Picture(const CanvasRect& r, int width, int height,
                              const std::function<bool(const char16_t* path)>& save) {
    if (width < 1 || height < 1) return false;
    const char16_t* made = core::general().create_TempFile(u".jpg");
    if (!made || !*made) return false;
    // The path is copied, so saving, reading and deleting do not depend on the returned pointer
    // staying valid.
    const std::u16string path = made;
    // The temporary file goes in every case, also when the picture could not be saved into it.
    struct Remove {
        // Declared after the path and before the input stream, the guard is destroyed while the
        // path still exists and once the stream is closed; Windows may refuse to delete a file
        // that is still open.
        const std::u16string& path;
        ~Remove() { core::general().delete_File(path.c_str()); }
    } remove{path};
    if (!save(path.c_str())) {
        log_Error("The picture cannot be saved for the PostScript output.");
        return false;
    }
    std::ifstream in(text::to_Utf8(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading through stream buffer iterators leaves the state flags alone, so this catches a file
    // that could not be opened.
    if (!in && !in.eof()) return false;
    // The origin moves to the picture's top edge, measured upward: on a page with y 0 and height
    // 1000, a picture at y 100 starts at 900. One pixel then becomes r.width / width units wide,
    // and the negated y scale lets the rows run down the page.
    out().printf("gsave %d %d translate %d %d div %d %d div neg scale\n", static_cast<int>(r.x),
                 static_cast<int>(2LL * page_Rect().y + page_Rect().height - r.y), static_cast<int>(r.width),
                 width, static_cast<int>(r.height), height);
    // The operator reads its data from the current file, so the encoded bytes must follow directly
    // behind "image".
    out().printf(
        "%%\n%% image [%d x %d]\n%%\n/DeviceRGB setcolorspace\n<<\n  /ImageType 1\n  /Width %d\n  /Height "
        "%d\n  /BitsPerComponent 8\n  /ImageMatrix [1 0 0 1 0 0]\n  /DataSource currentfile /ASCII85Decode "
        "filter /DCTDecode filter \n  /MultipleDataSources false\n  /Decode [0 1 0 1 0 1]\n>>\nimage\n",
        width, height, width, height);
    const bool data = out().write(encode_Ascii85(bytes));
    // The restore is written even when the data failed, so that the gsave above keeps its partner.
    return out().write("grestore\n") && data;
}

bool CPsCanvas::DrawImage(IUnknown* object, const CanvasRect* rect) {
    if (!object || !rect) return false;
    com::ComPtr<IImage> image;
    if (FAILED(object->QueryInterface(IID_IImage, &image)) || !image) return false;
    int width = 0, height = 0;
    if (FAILED(image->get_Size(&width, &height))) return false;
    return write_Picture(*rect, width, height,
                         [&](const char16_t* path) { return SUCCEEDED(image->save_File(path)); });
}

bool CPsCanvas::DrawPicture(IUnknown* object, const CanvasRect* rect) {
    if (!out().stream() || !object) return false;
    com::ComPtr<IImage> image;
    // An object that already offers IImage is drawn directly; only a display image is first
    // converted to an RGB one.
    if (SUCCEEDED(object->QueryInterface(IID_IImage, &image)) && image) return DrawImage(image.Get(), rect);
    com::ComPtr<IDisplayImage> display;
    if (FAILED(object->QueryInterface(IID_IDisplayImage, &display)) || !display ||
        FAILED(CreateRgbImageOnImage(&image, display.Get())) || !image)
        return false;
    return DrawImage(image.Get(), rect);
}

bool CPsCanvas::DrawImageData(CImage* picture, const CanvasRect* rect) {
    if (!out().stream() || !picture) return false;
    com::ComPtr<IUnknown> image;
    if (FAILED(picture->query_Image(&image)) || !image) {
        picture->release_Reader();
        return false;
    }
    const bool ok = DrawImage(image.Get(), rect);
    // The reference is dropped before the reader is released, so this method no longer holds the
    // image at that point. The failure branch above releases the reader too.
    image = nullptr;
    picture->release_Reader();
    return ok;
}

// Rows bottom row first, 32-bit pixels in device order.
bool CPsCanvas::DrawBits(BYTE* const* rows, int width, int rowCount, const CanvasRect* rect) {
    if (!rows || rowCount < 1 || width < 1 || !rect) return false;
    return write_Picture(*rect, width, rowCount, [&](const char16_t* path) {
        return write_Jpeg(path, const_cast<const BYTE* const*>(rows), width, rowCount);
    });
}

namespace {

inline constexpr GUID CLSID_PsDevice = com::make_guid("153CC34E-A817-4701-B278-3C964F849C59");

void outline_PsText(ICanvas& canvas, const char16_t* text, int count, const CanvasRect& rect) {
    // On a canvas of another kind the cast gives null and nothing is drawn.
    if (auto* ps = dynamic_cast<CPsCanvas*>(&canvas)) ps->DrawOutlinedText(text, count, &rect);
}

IStyledText* new_PsText() {
    return new_SurfaceStyledText(outline_PsText);
}

const CanvasDeviceKind kPsDevice{u"PsDevice", &CLSID_PsDevice, new_PsText};

}  // namespace

ICanvasDevice* CPsCanvas::CreateDevice(bool owns) {
    return new_CanvasDevice(this, owns, kPsDevice);
}

}  // namespace TavGraph
