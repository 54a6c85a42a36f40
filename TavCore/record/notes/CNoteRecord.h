// The note of a person, family, event or source: a linked file's path, stored relative to a base folder
// when possible, and a text. Empty values are empty texts.
#pragma once

#include <string>

#include "TavCore/record/images/CFileLink.h"

// The linked file is the record's file link; its path is never null.
class CNoteRecord : public CFileLink {
public:
    const char16_t* get_Path() const;
    const char16_t* get_Text() const;
    // Null stores the empty text.
    void put_Text(const char16_t* text);
    // Stores the path unchanged.
    void put_Path(const char16_t* path);
    // Stores the path relative to the base folder when it lies below it.
    void put_RelativePath(const char16_t* base, const char16_t* path);
    void clear_Path();
    bool is_Empty() const;

private:
    std::u16string text_;
};
