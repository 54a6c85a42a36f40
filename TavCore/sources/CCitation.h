// The four kinds of citation a source consists of: a text, a picture list, a publication and a person of the
// tree cited with a comment. They share the citation face, a forwarder to the tree and their owner.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "TavCore/model/ICitation.h"
#include "TavCore/model/IImageManager.h"
#include "TavCore/model/IPersonManager.h"
#include "TavCore/model/IPublication.h"
#include "TavCore/model/IPublisher.h"
#include "TavCore/model/IText.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/icon.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CJulianDate;
class CNote;
class CPerson;
struct IFeature;
struct IUser;

// Answered for the tree's class interface: its one operation reaches the tree through the owner and its
// parents.
struct TreeLinkFace {
    virtual HRESULT call_Tree(LONG_PTR argument) = 0;

protected:
    ~TreeLinkFace() = default;
};

class CCitationBase : public ICitation, public TreeLinkFace {
public:
    virtual ~CCitationBase();
    virtual HRESULT get_Caption(const char16_t** kind, const char16_t** text);
    virtual HRESULT query_Object(REFIID iid, void** object);

    LONG refs_ = 0;
    // The source that made the citation; it owns its citations.
    ISource* owner_ = nullptr;
};

class CTextCitation : public CCitationBase, public IStringable, public IText {
public:
    ~CTextCitation() override;
    virtual HRESULT get_Properties(void** properties);
    virtual HRESULT get_Icon(HICON* icon);
    virtual HRESULT get_IconId(LONG* id);

    std::u16string text_;
};

class CImageCitation : public CCitationBase, public IImageManager, public IStringable {
public:
    ~CImageCitation() override;
    virtual HRESULT get_Properties(void** properties);
    virtual HRESULT get_Icon(HICON* icon);
    virtual HRESULT get_IconId(LONG* id);

    com::ComPtr<IImageManager> pictures_;
};

class CPublicationItem : public CCitationBase, public IStringable, public IPublication {
public:
    ~CPublicationItem() override;
    virtual HRESULT get_Properties(void** properties);
    virtual HRESULT get_Icon(HICON* icon);
    virtual HRESULT get_IconId(LONG* id);

    // Made on first request.
    com::ComPtr<IUser> editor_;
    std::unique_ptr<CJulianDate> date_;
    // Features of kinds 10, 11 and 12; the shared empty feature at first.
    com::ComPtr<IFeature> title_;
    com::ComPtr<IFeature> edition_;
    com::ComPtr<IFeature> reference_;
    std::u16string page_;
    std::u16string issue_;
    std::u16string series_;
    std::u16string position_;
    com::ComPtr<IImageManager> pictures_;
    // The tree's data store, which makes the typed features.
    IUnknown* treeStore_ = nullptr;
};

class CPersonCitation : public CCitationBase, public IPublisher, public IStringable, public IPersonManager {
public:
    ~CPersonCitation() override;
    virtual HRESULT put_Comment(const char16_t* text);
    virtual HRESULT get_Properties(void** properties);
    virtual HRESULT get_Icon(HICON* icon);
    virtual HRESULT get_IconId(LONG* id);

    // Not counted.
    CPerson* person_ = nullptr;
    IUnknown* tree_ = nullptr;
    // Holds the comment.
    std::unique_ptr<CNote> comment_;
};

HRESULT create_TextCitation(const char16_t* text, ISource* owner, ICitation** out);
HRESULT create_ImageCitation(ISource* owner, IUnknown* tree, ICitation** out);
HRESULT create_PublicationItem(IUnknown* treeStore, ISource* owner, IPublication** out);
HRESULT create_PersonCitation(IUnknown* tree, ISource* owner, ICitation** out);
