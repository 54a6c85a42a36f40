// The four kinds of citation a source consists of: a text, a picture list, a publication and a person of the
// tree cited with a comment. They share the citation face, a forwarder to the tree and their owner.
#pragma once

#include <string>

#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "TavCore/record/dates/CJulianDate.h"
#include "TavCore/record/images/CImageList.h"
#include "TavCore/record/notes/CNoteRecord.h"
#include "TavCore/record/values/FeatureUse.h"
#include "model/IAttachments.h"
#include "model/ICitation.h"
#include "model/IImageManager.h"
#include "model/IPersonManager.h"
#include "model/IPublication.h"
#include "model/IPublisher.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/icon.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

struct IFeature;
struct ITreeClass;
struct IUser;

// What every citation offers its tear-offs beside ICitation.
class CCitationCommon : public InfoTableFace, public IconTableFace, public CopyTableFace {
public:
    CCitationCommon(ISource* owner, LONG kind) : owner_(owner), kind_(kind) {}
    virtual ~CCitationCommon() = default;

    // The tree's class face: the owner's, else that of the nearest parent of the owner that has one.
    HRESULT get_TreeClass(ITreeClass** tree) const;
    // The kind's text by the caption table, then the display text when asked for.
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    // Opens the dialog of the content interface on the citation; whether the user confirmed.
    virtual bool configure(HWND parent, IUnknown* other, LONG_PTR context) = 0;
    virtual HRESULT display_Text(const char16_t** text) = 0;
    // Class information (kinds 0 to 2) and copying (kinds 0 and 2); not answered by default.
    virtual const char16_t* class_Name() { return nullptr; }
    virtual const GUID* class_Id() { return nullptr; }
    HRESULT copy_To(IUnknown*) override { return E_NOTIMPL; }
    virtual bool can_Copy() const { return false; }

protected:
    HRESULT source_Of(ISource** source) const;
    // A list over the store for the tree, as a picture list the caller holds.
    HRESULT pictures_Over(CImageList& store, IImageManager** out) const;

    // The source that made the citation; it owns its citations.
    ISource* owner_;
    LONG kind_;
};

template <class... Faces>
class CCitation : public com::ComObject<ICitation, Faces...>, public CCitationCommon {
public:
    HRESULT get_Source(ISource** source) override { return source_Of(source); }
    HRESULT get_Text(const char16_t** text) override { return display_Text(text); }
    HRESULT get_Kind(LONG* kind) override {
        if (!kind) return E_POINTER;
        *kind = kind_;
        return S_OK;
    }
    HRESULT query_Object(REFIID iid, void** out) override { return this->QueryInterface(iid, out); }

protected:
    CCitation(ISource* owner, LONG kind) : CCitationCommon(owner, kind) {}
    // After the faces, IObjectInfo, IIconSource, IConfigurable, the tree's class face, IClassInfo and ICopyTo
    // are new tear-offs (CitationTearOffs.h).
    HRESULT query_TearOff(REFIID iid, void** out) override;
};

class CTextCitation final : public CCitation<IStringable, IText> {
public:
    explicit CTextCitation(ISource* owner) : CCitation(owner, 0) {}

    // ICitation and IText: the text itself.
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT get_String(const char16_t** text) override { return get_Text(text); }
    HRESULT display_Text(const char16_t** text) override { return get_Text(text); }

    HRESULT get_Properties(void** properties) override;
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;
    bool configure(HWND parent, IUnknown* other, LONG_PTR context) override;
    const char16_t* class_Name() override;
    const GUID* class_Id() override;
    // The text into the target's IText.
    HRESULT copy_To(IUnknown* target) override;
    bool can_Copy() const override { return true; }

private:
    std::u16string text_;
};

class CImageCitation final : public CCitation<IImageManager, IStringable, IAttachments> {
public:
    // The tree gives the folder the pictures are stored relative to; it is not held.
    CImageCitation(ISource* owner, IUnknown* tree) : CCitation(owner, 1), tree_(tree) {}

    // The picture list's text when it holds pictures, else the kind's text.
    HRESULT display_Text(const char16_t** text) override;
    HRESULT get_String(const char16_t** text) override;

    // IImageManager: the picture list's operations.
    HRESULT is_Empty() override;
    HRESULT has_Images() override;
    HRESULT rotate_Down(ULONG count) override;
    HRESULT rotate_Up(ULONG count) override;
    HRESULT add_Image(const char16_t* path, IAttachment** attachment) override;
    HRESULT add_Link(IUnknown* picture, IAttachment** attachment) override;
    HRESULT get_Images(IDisplayImageList** images) override;
    HRESULT remove_At(LONG index) override;
    HRESULT remove_Image(IUnknown* picture) override;
    HRESULT clear() override;

    // IAttachments: the picture list's files, so a source's files are found through its citations.
    HRESULT get_Attachments(IUnknown** out) override;

    // None: E_FAIL.
    HRESULT get_Properties(void** properties) override;
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;
    bool configure(HWND parent, IUnknown* other, LONG_PTR context) override;
    const char16_t* class_Name() override;
    const GUID* class_Id() override;

private:
    // A list object over the pictures, made for each call: a list kept by the citation would hold the tree
    // that holds the citation.
    HRESULT pictures(com::ComPtr<IImageManager>& list);
    template <class... Params, class... Args>
    HRESULT forward(HRESULT (IImageManager::*operation)(Params...), Args... args);

    CImageList pictures_;
    IUnknown* tree_;
};

class CPublicationItem final : public CCitation<IStringable, IPublication> {
public:
    // The tree's data store makes the typed features; it is not held.
    CPublicationItem(IUnknown* treeStore, ISource* owner);
    ~CPublicationItem() override;

    // The non-empty parts joined, in the general library's text ring.
    HRESULT display_Text(const char16_t** text) override;
    HRESULT get_String(const char16_t** text) override { return display_Text(text); }

    // IPublication
    HRESULT get_Editor(IUser** editor) override;
    HRESULT get_Date(IDate** date) override;
    HRESULT get_Images(IImageManager** images) override;
    HRESULT get_ReferenceFeature(IFeature** feature, IUnknown** type) override;
    HRESULT get_Reference(const char16_t** text) override;
    HRESULT get_Position(const char16_t** text) override;
    HRESULT get_Page(const char16_t** text) override;
    HRESULT get_TitleFeature(IFeature** feature, IUnknown** type) override;
    HRESULT get_Title(const char16_t** text) override;
    HRESULT get_EditionFeature(IFeature** feature, IUnknown** type) override;
    HRESULT get_Edition(const char16_t** text) override;
    HRESULT get_Issue(const char16_t** text) override;
    HRESULT get_Series(const char16_t** text) override;
    HRESULT put_Reference(const char16_t* text) override;
    HRESULT put_Position(const char16_t* text) override;
    HRESULT put_Page(const char16_t* text) override;
    HRESULT put_Title(const char16_t* text) override;
    HRESULT put_Edition(const char16_t* text) override;
    HRESULT put_Issue(const char16_t* text) override;
    HRESULT put_Series(const char16_t* text) override;

    HRESULT get_Properties(void** properties) override;
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;
    bool configure(HWND parent, IUnknown* other, LONG_PTR context) override;
    const char16_t* class_Name() override;
    const GUID* class_Id() override;
    // Editor, date and pictures object to object, then the texts; E_INVALIDARG for a target that is no
    // publication.
    HRESULT copy_To(IUnknown* target) override;
    bool can_Copy() const override { return true; }

    // Where a family file gave the title: on the source record's own TITL line, or only as the text of a
    // PUBL line kept as it was read (the title is then that text while nobody changes it).
    void set_RecordTitle(bool onRecord) { recordTitle_ = onRecord; }
    bool is_RecordTitle() const { return recordTitle_; }
    void set_KeptTitle(std::u16string_view text) { keptTitle_.assign(text); }
    // The title is the text of a kept line, which writes it.
    bool is_KeptTitle();
    // Nothing but the title is filled in: no other text, date, editor or picture.
    bool has_OnlyTitle() const;

private:
    HRESULT hand_Feature(IFeature* held, LONG kind, IFeature** feature, IUnknown** type);
    HRESULT store(FeatureUse& slot, LONG kind, const char16_t* text);

    // Made on first request.
    com::ComPtr<IUser> editor_;
    CJulianDate date_;
    // Features of kinds 10, 11 and 12; the shared empty feature at first.
    FeatureUse title_;
    FeatureUse edition_;
    FeatureUse reference_;
    std::u16string page_;
    std::u16string issue_;
    std::u16string series_;
    std::u16string position_;
    CImageList pictures_;
    IUnknown* treeStore_;
    bool recordTitle_ = false;
    std::u16string keptTitle_;
};

class CPersonCitation final : public CCitation<IPublisher, IStringable, IPersonManager> {
public:
    // The tree finds the person by number; it is not held.
    CPersonCitation(IUnknown* tree, ISource* owner) : CCitation(owner, 3), tree_(tree) {}

    // The person's text and ", " when there is a person, then the comment.
    HRESULT display_Text(const char16_t** text) override;
    HRESULT get_String(const char16_t** text) override { return display_Text(text); }

    // IPublisher; E_FAIL once the person is no longer in the tree.
    HRESULT get_Person(IPerson** person) override;
    HRESULT put_Person(IPerson* person) override;
    HRESULT get_Note(INote** note) override;
    // IPersonManager: the person, or nobody.
    HRESULT get_Persons(IObjectCollection** persons) override;

    virtual HRESULT put_Comment(const char16_t* text);
    HRESULT get_Properties(void** properties) override;
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;
    bool configure(HWND parent, IUnknown* other, LONG_PTR context) override;

protected:
    // IText is a tear-off: the display text to read, the comment to write.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    // The person is kept by number and looked up in the tree, so a deleted person is never reached.
    bool hasPerson_ = false;
    LONG personId_ = 0;
    IUnknown* tree_;
    CNoteRecord comment_;
};

HRESULT create_TextCitation(const char16_t* text, ISource* owner, ICitation** out);
HRESULT create_ImageCitation(ISource* owner, IUnknown* tree, ICitation** out);
HRESULT create_PublicationItem(IUnknown* treeStore, ISource* owner, IPublication** out);
HRESULT create_PersonCitation(IUnknown* tree, ISource* owner, ICitation** out);
