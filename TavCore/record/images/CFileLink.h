// A path to an outside file, stored relative to a base folder or absolute, with the exchange of the file
// through the clipboard and drag and drop. Every clipboard operation exists with the base folder as text and
// with a base source, an object whose first operation gives the base folder.
#pragma once

#include <string>

#include "platform/com/unknown.h"
#include "platform/win/types.h"

class CFileLink {
public:
    CFileLink();
    CFileLink(const CFileLink& other);
    CFileLink& operator=(const CFileLink& other);
    virtual ~CFileLink();

    virtual bool copy_AndReleaseBy(IUnknown* source);
    virtual bool copy_AndRelease(const char16_t* base);
    virtual bool copy_ToClipboardBy(IUnknown* source);
    virtual bool copy_ToClipboard(const char16_t* base);
    virtual bool paste_FromClipboardBy(IUnknown* source);
    virtual bool paste_FromClipboard(const char16_t* base);
    // drop is a shell drop handle.
    virtual bool drop_FilesBy(HGLOBAL drop, IUnknown* source);
    virtual bool drop_Files(HGLOBAL drop, const char16_t* base);

    // Null when the link is empty; a resolved path lives in the general library's text ring.
    const char16_t* get_FullPath(const char16_t* base) const;
    bool file_Exists(const char16_t* base) const;
    // A null path leaves the link unchanged.
    void put_Path(const char16_t* path);
    void put_RelativePath(const char16_t* path, const char16_t* base);
    void move_Base(const char16_t* newBase, const char16_t* oldBase);
    void clear();

    // The empty text when the link is empty, never null.
    std::u16string path_;

protected:
    // After put_Path, put_RelativePath or clear stored another path; a move of the base keeps the file.
    virtual void path_Changed() {}

private:
    void store_Relative(const char16_t* path, const char16_t* base);
};
