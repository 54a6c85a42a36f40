// Attachments of the core library: a free-standing link that owns its path (and, titled, a title), and the
// view of a link record an owner keeps, which forwards the file operations to the record.
#pragma once

#include <string>

#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "TavCore/record/images/CFileLinkObject.h"
#include "model/IAttachment.h"
#include "model/IText.h"
#include "platform/com/ComExtension.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CFileLink;

class CLinkAttachment : public com::ComObject<IAttachment, IStringable, IText> {
public:
    // A null path is stored as the empty text.
    explicit CLinkAttachment(const char16_t* path);
    ~CLinkAttachment() override;

    // The stored path; the base is ignored.
    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override;
    HRESULT update_Path(const char16_t* path) override;
    HRESULT put_Path(const char16_t* path) override;
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override;
    HRESULT move_Base(const char16_t* newBase, const char16_t* oldBase) override;
    HRESULT get_File(const char16_t** file) override;
    // S_OK when the file exists, else E_FAIL, as every attachment answers.
    HRESULT file_Exists() override;

    // The label: the path, or the title of a titled link.
    HRESULT get_String(const char16_t** text) override;
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;

protected:
    virtual std::u16string& label() { return path_; }

private:
    std::u16string path_;
    // Released on destruction; this class never sets it.
    com::ComPtr<IUnknown> held_;
};

class CTitledLinkAttachment final : public CLinkAttachment {
public:
    CTitledLinkAttachment(const char16_t* path, const char16_t* title);
    ~CTitledLinkAttachment() override;

protected:
    std::u16string& label() override { return title_; }

private:
    std::u16string title_;
};

// The file of a link record an owner keeps, resolved against the owner's base folder. It holds the base
// source and the record's owner, so the record outlives it.
class CRecordAttachment final : public com::ComExtension<CFileLinkObject, IAttachment>,
                                public InfoTableFace,
                                public IconTableFace {
public:
    // baseSource gives the base folder; owner keeps the record.
    CRecordAttachment(CFileLink* record, IUnknown* baseSource, IUnknown* owner);
    ~CRecordAttachment() override;

    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override;
    HRESULT update_Path(const char16_t* path) override;
    HRESULT put_Path(const char16_t* path) override;
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override;
    HRESULT move_Base(const char16_t* newBase, const char16_t* oldBase) override;
    // The record's path resolved against the base source's folder.
    HRESULT get_File(const char16_t** file) override;
    // S_OK when that file exists, else E_FAIL.
    HRESULT file_Exists() override;

    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(void** out) override;
    // A handle cannot carry the file's picture: E_NOTIMPL once the file is known.
    HRESULT get_Icon(HICON* icon) override;
    // The hash of the file name, computed once.
    HRESULT get_IconId(LONG* id) override;
    bool configure(HWND parent);

protected:
    // IObjectInfo, IIconSource and IConfigurable are new tear-offs.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    com::ComPtr<IUnknown> recordOwner_;
    // -1 until computed.
    LONG iconId_ = -1;
};

HRESULT create_TitledLink(const char16_t* path, const char16_t* title, IAttachment** out);
HRESULT create_Link(const char16_t* path, IAttachment** out);
HRESULT create_RecordAttachment(CFileLink* record, IUnknown* baseSource, IUnknown* owner, IAttachment** out);
