// One image of a person or event value: the path of an image file, stored relative to a base folder where
// possible, and the image itself, loaded on first need. A file that fails to load is not tried again until
// its path changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "TavCore/record/images/CFileLink.h"
#include "platform/com/unknown.h"

class CImage;
using CImageHandle = CImage;

class CImageLink : public CFileLink {
public:
    CImageLink();
    CImageLink(const CImageLink&) = delete;
    CImageLink& operator=(const CImageLink&) = delete;
    ~CImageLink() override;
    // Copies the file to the clipboard, then drops the loaded image.
    bool copy_AndRelease(const char16_t* base) override;
    // A file taken from a drop or the clipboard replaces the loaded image too.
    bool drop_Files(HGLOBAL drop, const char16_t* base) override;
    // The image loaded from the path resolved against the base folder, or null.
    CImageHandle* load(const char16_t* base);
    // load after asking the object for its base folder.
    CImageHandle* load_From(IUnknown* object);
    CImageHandle* get_Image() const { return image_.get(); }
    void set_Path(const char16_t* path);
    void set_RelativePath(const char16_t* base, const char16_t* path);
    void drop_Image();
    void refresh_Flag();
    bool is_Empty() const;
    // Through the loaded image; E_FAIL when none is loaded.
    HRESULT load_File(const char16_t* path);
    HRESULT save_File(const char16_t* path);
    // The form the family file gave for the path (its GEDCOM FORM) while the path stays as read; empty when
    // the form the path implies (images::file_Form) holds.
    const std::u16string& kept_Form() const { return form_; }
    // Keeps the form the family file gives for the current path, where it is not the one the path implies.
    void keep_Form(std::u16string_view form);

protected:
    void path_Changed() override { form_.clear(); }

private:
    // The loaded image; null while not loaded.
    std::unique_ptr<CImageHandle> image_;
    // 1 until a load failed
    BYTE mayLoad_;
    std::u16string form_;
};
