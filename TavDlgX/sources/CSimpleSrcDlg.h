// One source of the family file in a single form: title and register number (two auto-complete fields),
// pages, position, date, pictures and the source text. The form edits the source's text field and its
// publication field through two mirrors of its own that answer what those fields answer, so that the
// fields are copied into the form and back; edits stay in the form until the host applies it.
#pragma once

#include <string>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/ICitation.h"
#include "model/ICopyFrom.h"
#include "model/ICopyTo.h"
#include "model/IPublication.h"
#include "model/ISource.h"
#include "model/IText.h"
#include "platform/com/MemberFace.h"
#include "platform/com/StaticObject.h"
#include "streams/stringable.h"

inline constexpr UINT kSimpleSourceTemplate = 8895;

class CSimpleSrcDlg : public CEditDlg {
public:
    static constexpr int kTitle = 8518, kTitleLabel = 8520, kRegister = 8609, kRegisterLabel = 8610,
                         kPages = 8551, kPagesLabel = 8552, kPosition = 8586, kPositionLabel = 8587,
                         kDate = 8315, kDateLabel = 8316, kText = 8702, kTextLabel = 8703, kImages = 8461,
                         kImagesLabel = 8462, kMenuButton = 8355, kLabel = 8309;
    static constexpr UINT kMenu = 9085;
    static constexpr UINT kAttachments = 16684, kCompact = 16709, kExtended = 16749;
    // The kinds of the hosted panes.
    static constexpr int kFieldKind = 0, kDateKind = 1, kImagesKind = 2;

    explicit CSimpleSrcDlg(IUnknown* context);
    ~CSimpleSrcDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"SimpleSrcDlg"; }

    // The source among the object and the other object (none empties the form).
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT reset() override;
    // The hosted panes first, then the text, then the publication values.
    HRESULT apply_All(IUnknown* report) override;
    using CEditDlg::apply_All;
    HRESULT get_Attachments(IUnknown** out) override;
    // Sources take no part in the clipboard.
    HRESULT cut() override { return E_NOTIMPL; }
    HRESULT copy() override { return E_NOTIMPL; }
    HRESULT paste() override { return E_NOTIMPL; }
    HRESULT can_Paste() override { return E_NOTIMPL; }

    HRESULT load_Source(IUnknown* object);
    HRESULT load_Text(IText* field);
    HRESULT load_Publication(IPublication* field);
    HRESULT save_Text(IText* field);
    HRESULT save_Publication(IPublication* field);
    HRESULT clear_Text();
    HRESULT clear_Publication();
    HRESULT clear_All();
    HRESULT reload() { return load_Source(source_.Get()); }

    ISource* source() const { return source_.Get(); }
    // The publication as the form holds it.
    IPublication* form_Publication() { return &publication_; }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;

private:
    // The publication field as the form shows it.
    class CPublicationMirror final
        : public com::StaticObject<com::ComObject<ICitation, IStringable, ICopyFrom, ICopyTo, IPublication>> {
    public:
        explicit CPublicationMirror(CSimpleSrcDlg* owner) : owner_(owner) {}
        // ICitation
        HRESULT get_Source(ISource** out) override;
        HRESULT get_Text(const char16_t** text) override { return get_String(text); }
        HRESULT get_Kind(LONG* kind) override;
        HRESULT get_String(const char16_t** text) override;
        // Fills the form from a publication, and writes the form into one.
        HRESULT copy_From(IUnknown* source) override;
        HRESULT copy_To(IUnknown* target) override;
        // IPublication over the form's controls and panes; what the form lacks comes from the field.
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

    private:
        CSimpleSrcDlg* owner_;
    };
    // The text field as the form shows it.
    class CTextMirror final
        : public com::StaticObject<com::ComObject<ICitation, IStringable, ICopyTo, IText>> {
    public:
        explicit CTextMirror(CSimpleSrcDlg* owner) : owner_(owner) {}
        HRESULT get_Source(ISource** out) override;
        HRESULT get_Text(const char16_t** text) override;
        HRESULT get_Kind(LONG* kind) override;
        HRESULT get_String(const char16_t** text) override { return get_Text(text); }
        HRESULT copy_To(IUnknown* target) override;
        HRESULT put_Text(const char16_t* text) override;

    private:
        CSimpleSrcDlg* owner_;
    };
    // The form as a source: only its publication.
    class CSourceFace final : public com::MemberFace<ISource> {
    public:
        explicit CSourceFace(CSimpleSrcDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Id(LONG*) override { return E_NOTIMPL; }
        HRESULT get_Publication(IPublication** publication) override;
        HRESULT get_Citation(LONG, ICitation**) override { return E_NOTIMPL; }
        HRESULT get_or_create_Citation(LONG, ICitation**) override { return E_NOTIMPL; }
        HRESULT add_Citation(ICitation*) override { return E_NOTIMPL; }
        HRESULT new_Citation(LONG, ICitation**) override { return E_NOTIMPL; }
        HRESULT remove_Citation(ICitation*) override { return E_NOTIMPL; }
        HRESULT get_Citations(ICitationList**) override { return E_NOTIMPL; }
        HRESULT get_AllCitations(ICitationList**) override { return E_NOTIMPL; }
        HRESULT get_ParentSource(ISource**) override { return E_NOTIMPL; }
        HRESULT set_ParentSource(ISource*) override { return E_NOTIMPL; }

    private:
        CSimpleSrcDlg* owner_;
    };

    // The text of a control, kept so that a getter can hand out a pointer to it.
    const char16_t* control_Text(int id, std::u16string& kept);
    HRESULT set_ControlText(int id, const char16_t* text);
    // A face of the pane hosted in the control; null when there is none.
    template <class Face>
    ComPtr<Face> hosted(int id);
    // The text of a hosted field through IStringable, and its value through its field face.
    HRESULT hosted_Text(int id, const char16_t** text);
    HRESULT hosted_Value(int id, IFeature** feature, IUnknown** type);
    HRESULT put_HostedText(int id, const char16_t* text);
    void add_Commands();

    CSourceFace sourceFace_{this};
    CPublicationMirror publication_{this};
    CTextMirror text_{this};
    std::u16string firstText_, secondText_;
    ComPtr<IText> textField_;
    ComPtr<IPublication> publicationField_;
    ComPtr<ISource> source_;
};
