// One image of a person or event value: the path of an image file, stored relative to a base folder where
// possible, and the image itself, loaded on first need. A file that fails to load is not tried again until
// its path changes.
#pragma once

#include <memory>

#include "TavCore/values/CFileLink.h"
#include "platform/com/unknown.h"

class CImageHandle;

class CImageLink : public CFileLink {
public:
    CImageLink();
    CImageLink(const CImageLink&) = delete;
    CImageLink& operator=(const CImageLink&) = delete;
    ~CImageLink() override;
    // The image loaded from the full path, or null.
    CImageHandle* load();
    // load after asking the object (its slot 3) for the base folder.
    CImageHandle* load_From(IUnknown* object);
    void set_Path(const char16_t* path);
    void set_RelativePath(const char16_t* base, const char16_t* path);
    void drop_Image();
    void refresh_Flag();
    bool is_Empty() const;
    HRESULT load_File(const char16_t* path);
    HRESULT save_File(const char16_t* path);

private:
    // The loaded image; null while not loaded.
    std::unique_ptr<CImageHandle> image_;
    // 1 until a load failed
    BYTE mayLoad_;
};
