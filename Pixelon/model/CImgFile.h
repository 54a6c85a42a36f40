// A file opened for reading or writing in one image format: every operation forwards to the codec that
// FromFilename made for the path (none when the format is unknown or the file did not open).
#pragma once

#include "Pixelon/codecs/CCodec.h"
#include "platform/win/export.h"

namespace pixelon {

// Objects come from NewImgFile and end with destroy, which runs the delete inside this library,
// where the memory was allocated.
class CImgFile {
public:
    CImgFile(const char16_t* path, bool forWriting);
    virtual void destroy();
    virtual bool swap_RedBlue(Rows rows, int width, int height);
    virtual int get_Width() const;
    virtual int get_Height() const;
    virtual const char16_t* get_Path() const;
    // A constant, given even when no codec is open.
    virtual int get_PaletteSize() const { return 256; }
    virtual DWORD* get_Palette();
    virtual bool set_Palette(const DWORD* entries);
    virtual bool is_Open() const { return codec_ != nullptr; }
    // The six typed reads differ only in the pixel type they pass to read_Typed. Rows must have
    // room for the codec's width and height in that type.
    virtual bool read_UInt32(Rows rows) { return read_Typed(PIXEL_UINT32, rows); }
    virtual bool read_Int32(Rows rows) { return read_Typed(PIXEL_INT32, rows); }
    virtual bool read_UInt16(Rows rows) { return read_Typed(PIXEL_UINT16, rows); }
    virtual bool read_Int16(Rows rows) { return read_Typed(PIXEL_INT16, rows); }
    virtual bool read_UInt8(Rows rows) { return read_Typed(PIXEL_UINT8, rows); }
    virtual bool read_Int8(Rows rows) { return read_Typed(PIXEL_INT8, rows); }
    virtual bool read_Rgba(Rows rows);
    virtual bool read_Indexed(Rows rows);
    // The typed writes mirror the typed reads and take no size either; write_Typed asks the codec
    // for it.
    virtual bool write_UInt32(Rows rows) { return write_Typed(PIXEL_UINT32, rows); }
    virtual bool write_Int32(Rows rows) { return write_Typed(PIXEL_INT32, rows); }
    virtual bool write_UInt16(Rows rows) { return write_Typed(PIXEL_UINT16, rows); }
    virtual bool write_Int16(Rows rows) { return write_Typed(PIXEL_INT16, rows); }
    virtual bool write_UInt8(Rows rows) { return write_Typed(PIXEL_UINT8, rows); }
    virtual bool write_Int8(Rows rows) { return write_Typed(PIXEL_INT8, rows); }
    virtual bool write_IndexedAsRgba(Rows rows, int width, int height);
    virtual bool write_Rgba(Rows rows, int width, int height);
    virtual bool write_RgbaQuantized(Rows rows, int width, int height);
    virtual bool write_Indexed(Rows rows, int width, int height);
    // Allocates for the codec's current size, so it is of use only once the file is open; without
    // a codec the request is for 0 × 0. The caller owns the rows and frees them with the delete
    // operations below.
    virtual Rows new_Rows32() const;
    virtual Rows new_Rows8() const;
    // Both deletes end in the same delete_Rows, since freeing does not depend on the pixel size.
    virtual bool delete_Rows32(Rows rows) const { return delete_Rows(rows); }
    virtual bool delete_Rows8(Rows rows) const { return delete_Rows(rows); }
    virtual ~CImgFile();

    // The codec stays this object's to release; null when nothing was opened.
    CCodec* get_Codec() const { return codec_; }

private:
    bool read_Typed(int type, Rows rows);
    bool write_Typed(int type, Rows rows);

    // Set once by the constructor and released by the destructor; null marks a file that is not
    // open.
    CCodec* codec_;
};

}  // namespace pixelon

extern "C" TAV_EXPORT pixelon::CImgFile* NewImgFile(const char16_t* path, bool forWriting);
