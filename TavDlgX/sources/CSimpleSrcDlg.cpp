/*
 * Edits the text field and the publication field of one source in a single form. load_Source
 * fetches both fields and copies them into the controls; apply_All copies them back. The copying
 * runs through two mirrors, text_ and publication_, which present the controls as an IText and an
 * IPublication, so copy_Object can treat form and field alike. sourceFace_ shows the form as a
 * source in the same way. Texts of plain edits are returned from the buffers firstText_ and
 * secondText_, which the next read into the same buffer overwrites.
 */
#include "TavDlgX/sources/CSimpleSrcDlg.h"

#include <wx/window.h>

#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/sources/CompactSources.h"
#include "TavDlgX/sources/PaneMenu.h"
#include "model/IAttachments.h"
#include "model/IDate.h"
#include "model/IEditField.h"
#include "model/IFeature.h"
#include "model/IFeatureList.h"
#include "model/IImageManager.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

constexpr int kSimpleSrcIcon = 9001, kSimpleSrcIconHot = 9002;
// What the mirrors answer as their text.
constexpr const char16_t* kInnerItem = u"inner source item";
constexpr LONG kTextKind = 0, kPublicationKind = 2;

// The text a getter gave, or null when it failed.
const char16_t* got_Text(IPublication* publication, HRESULT (IPublication::*get)(const char16_t**)) {
    const char16_t* text = nullptr;
    // Success with a null text becomes u"", which clears the control, while null tells copy_From
    // to leave the control alone.
    return SUCCEEDED((publication->*get)(&text)) ? (text ? text : u"") : nullptr;
}

}  // namespace

CSimpleSrcDlg::CSimpleSrcDlg(IUnknown* context) : CEditDlg(kSimpleSourceTemplate, context, nullptr) {}

CSimpleSrcDlg::~CSimpleSrcDlg() = default;

void* CSimpleSrcDlg::query_Face(REFIID iid) {
    // The base is asked first; the form's own ISource face answers only for what the base does not
    // offer.
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<ISource>) return static_cast<ISource*>(&sourceFace_);
    return nullptr;
}

// ---- objects

HRESULT CSimpleSrcDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    // Before the window exists the objects wait for it (the edit base gives them again then).
    if (hr != S_OK) return hr;
    ComPtr<IUnknown> source;
    source.Attach(query_ObjectOrOther(com::iid_of<ISource>, object, other));
    return load_Source(source.Get());
}

HRESULT CSimpleSrcDlg::reset() {
    return load_Source(nullptr);
}

HRESULT CSimpleSrcDlg::load_Source(IUnknown* object) {
    // The source may be the one held: it stays alive through the reload.
    ComPtr<ISource> source;
    // An object that is no ISource leaves source null and so empties the form, as no object at all
    // does.
    if (object) object->QueryInterface(IID_PPV_ARGS(&source));
    // Dropped before the new source is asked: if it yields no field, a later save must not reach
    // the previous source's field.
    textField_ = nullptr;
    publicationField_ = nullptr;
    source_ = source;
    if (source_) {
        // The source's own fields; a missing one is made and added.
        ComPtr<ICitation> text, publication;
        if (SUCCEEDED(source_->get_or_create_Citation(kTextKind, &text)) && text) text.As(&textField_);
        if (SUCCEEDED(source_->get_or_create_Citation(kPublicationKind, &publication)) && publication)
            publication.As(&publicationField_);
    }
    load_Text(textField_.Get());
    return load_Publication(publicationField_.Get());
}

HRESULT CSimpleSrcDlg::load_Text(IText* field) {
    // copy_Object takes the target first: here the mirror is filled from the field, in save_Text
    // the field from the mirror.
    return field ? copy_Object(static_cast<IText*>(&text_), field) : clear_Text();
}

HRESULT CSimpleSrcDlg::load_Publication(IPublication* field) {
    return field ? copy_Object(static_cast<IPublication*>(&publication_), field) : clear_Publication();
}

HRESULT CSimpleSrcDlg::save_Text(IText* field) {
    // Without a field there is no target, and apply_All returns this E_INVALIDARG once the base
    // has succeeded.
    return field ? copy_Object(field, static_cast<IText*>(&text_)) : E_INVALIDARG;
}

HRESULT CSimpleSrcDlg::save_Publication(IPublication* field) {
    return field ? copy_Object(field, static_cast<IPublication*>(&publication_)) : E_INVALIDARG;
}

HRESULT CSimpleSrcDlg::clear_Text() {
    return set_ControlText(kText, u"");
}

HRESULT CSimpleSrcDlg::clear_Publication() {
    set_ControlText(kPages, u"");
    set_ControlText(kPosition, u"");
    // A pane that cannot be emptied shows its value until it is given another; nothing is stored by this.
    for (int id : {kRegister, kTitle, kDate, kImages})
        if (auto pane = hosted<IEditDialog>(id)) (void)pane->reset();
    return S_OK;
}

// Empties the controls but keeps source_ and both fields, so a later apply_All stores what the
// emptied form then holds; reset is the way to let go of the source.
HRESULT CSimpleSrcDlg::clear_All() {
    clear_Text();
    return clear_Publication();
}

HRESULT CSimpleSrcDlg::apply_All(IUnknown* report) {
    // The base comes first: the date and picture panes write their own objects there, and copy_To
    // leaves both out.
    const HRESULT hr = CEditDlg::apply_All(report);
    if (FAILED(hr)) return hr;
    // Both fields are saved; a text that is not is what the caller hears of first.
    const HRESULT text = save_Text(textField_.Get());
    const HRESULT publication = save_Publication(publicationField_.Get());
    return FAILED(text) ? text : publication;
}

HRESULT CSimpleSrcDlg::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!source_) return E_FAIL;
    ComPtr<IAttachments> attachments;
    // As is a QueryInterface: the attachments are another interface of the source object, and
    // Detach below gives the caller the counted reference.
    const HRESULT hr = source_.As(&attachments);
    if (FAILED(hr)) return hr;
    *out = attachments.Detach();
    return S_OK;
}

// ---- controls and hosted panes

const char16_t* CSimpleSrcDlg::control_Text(int id, std::u16string& kept) {
    // The pointer returned points into kept, so it lasts until that buffer is filled again.
    // Without a window the text is empty, not an error.
    kept = IsWindow() ? ui::get_WindowText(GetDlgItem(id)) : std::u16string();
    return kept.c_str();
}

HRESULT CSimpleSrcDlg::set_ControlText(int id, const char16_t* text) {
    if (!IsWindow()) return E_FAIL;
    ui::SetWindowText(GetDlgItem(id), text ? text : u"");
    return S_OK;
}

// Finds an interface of the dialog hosted in a control. Null stands for no window, no hosted
// dialog or one without that interface, so callers test the result.
template <class Face>
ComPtr<Face> CSimpleSrcDlg::hosted(int id) {
    ComPtr<Face> face;
    if (IsWindow()) query_Control(GetDlgItem(id), com::iid_of<Face>, com::void_pp(&face));
    return face;
}

HRESULT CSimpleSrcDlg::hosted_Text(int id, const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    auto field = hosted<IStringable>(id);
    return field ? field->get_String(text) : E_NOINTERFACE;
}

// Reads what a field pane edits: the value as a feature and the list beside it as type. Either out
// parameter may be null, and those given are cleared first, so a pane without a value can give
// S_OK with a null feature.
HRESULT CSimpleSrcDlg::hosted_Value(int id, IFeature** feature, IUnknown** type) {
    if (feature) *feature = nullptr;
    if (type) *type = nullptr;
    auto field = hosted<IEditField>(id);
    if (!field) return E_NOINTERFACE;
    ComPtr<IUnknown> value;
    ComPtr<IFeatureList> list;
    const HRESULT hr = field->get_Field(&value, &list);
    if (FAILED(hr)) return hr;
    if (feature && value) value->QueryInterface(IID_PPV_ARGS(feature));
    if (type) *type = list.Detach();
    return hr;
}

HRESULT CSimpleSrcDlg::put_HostedText(int id, const char16_t* text) {
    auto field = hosted<IText>(id);
    return field ? field->put_Text(text) : E_NOINTERFACE;
}

// ---- the publication mirror

HRESULT CSimpleSrcDlg::CPublicationMirror::get_Source(ISource** out) {
    // Answers with the form's ISource face, not the loaded source_, so a caller that follows it
    // stays among the values on display.
    if (!out) return E_POINTER;
    *out = &owner_->sourceFace_;
    (*out)->AddRef();
    return S_OK;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_Kind(LONG* kind) {
    if (!kind) return E_POINTER;
    *kind = kPublicationKind;
    return S_OK;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = kInnerItem;
    return S_OK;
}

// Fills the form from a publication. Date and pictures are handed to their panes as live objects,
// title and reference as feature values, page and position as plain texts in edits.
HRESULT CSimpleSrcDlg::CPublicationMirror::copy_From(IUnknown* source) {
    ComPtr<IPublication> from;
    if (!source || FAILED(source->QueryInterface(IID_PPV_ARGS(&from))) || !from) return E_NOINTERFACE;
    IUnknown* other = owner_->get_OtherPtr();
    // A getter that fails leaves its control as it was; a pane that refuses its object edits none, and what
    // the source holds stays as it is.
    ComPtr<IDate> date;
    if (SUCCEEDED(from->get_Date(&date)) && date)
        if (auto pane = owner_->hosted<IEditDialog>(kDate)) (void)pane->set_Objects(date.Get(), other);
    ComPtr<IImageManager> images;
    if (SUCCEEDED(from->get_Images(&images)) && images)
        if (auto pane = owner_->hosted<IEditDialog>(kImages)) (void)pane->set_Objects(images.Get(), other);
    for (auto [id, get] : {std::pair{kTitle, &IPublication::get_TitleFeature},
                           std::pair{kRegister, &IPublication::get_ReferenceFeature}}) {
        ComPtr<IFeature> value;
        ComPtr<IUnknown> context;
        // Unlike date and pictures, a null value is passed on too, so the pane hears that there is
        // none. The second object is the one the getter returned, not the dialog's other object.
        if (SUCCEEDED((from.Get()->*get)(&value, &context)))
            if (auto pane = owner_->hosted<IEditDialog>(id))
                (void)pane->set_Objects(value.Get(), context.Get());
    }
    if (const char16_t* pages = got_Text(from.Get(), &IPublication::get_Page)) put_Page(pages);
    if (const char16_t* position = got_Text(from.Get(), &IPublication::get_Position)) put_Position(position);
    return S_OK;
}

// Writes page, position, title and reference. Edition, issue and series are left out as well:
// their getters read publicationField_ itself, so copying them to that field would change nothing.
HRESULT CSimpleSrcDlg::CPublicationMirror::copy_To(IUnknown* target) {
    ComPtr<IPublication> to;
    if (!target || FAILED(target->QueryInterface(IID_PPV_ARGS(&to))) || !to) return E_NOINTERFACE;
    // Date and pictures are not copied: their panes wrote the objects they were given.
    // Every text is stored; the first one refused is what the caller hears of.
    HRESULT result = S_OK;
    const char16_t* text = nullptr;
    if (SUCCEEDED(get_Page(&text))) keep_Failure(result, to->put_Page(text));
    if (SUCCEEDED(get_Position(&text))) keep_Failure(result, to->put_Position(text));
    // A pane without IStringable makes the getter fail, and the target then keeps its title. If
    // position was refused with E_FAIL before and title with E_ACCESSDENIED now, result stays
    // E_FAIL.
    if (SUCCEEDED(get_Title(&text))) keep_Failure(result, to->put_Title(text));
    if (SUCCEEDED(get_Reference(&text))) keep_Failure(result, to->put_Reference(text));
    return result;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_Editor(IUser** editor) {
    // The form keeps no editor.
    if (editor) *editor = nullptr;
    return E_NOTIMPL;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_Date(IDate** date) {
    if (!date) return E_POINTER;
    *date = nullptr;
    // The object returned is the hosted pane's own IDate, not the date of publicationField_;
    // Detach passes its reference to the caller.
    auto pane = owner_->hosted<IDate>(kDate);
    *date = pane.Detach();
    return *date ? S_OK : E_NOINTERFACE;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_Images(IImageManager** images) {
    if (!images) return E_POINTER;
    auto pane = owner_->hosted<IImageManager>(kImages);
    *images = pane.Detach();
    return *images ? S_OK : E_NOINTERFACE;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_ReferenceFeature(IFeature** feature, IUnknown** type) {
    return owner_->hosted_Value(kRegister, feature, type);
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_Reference(const char16_t** text) {
    return owner_->hosted_Text(kRegister, text);
}

// Shares firstText_ with the text mirror's get_Text, so a position must be used or copied before
// that text is read; get_Page has secondText_ and does not disturb it.
HRESULT CSimpleSrcDlg::CPublicationMirror::get_Position(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = owner_->control_Text(kPosition, owner_->firstText_);
    return S_OK;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_Page(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = owner_->control_Text(kPages, owner_->secondText_);
    return S_OK;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_TitleFeature(IFeature** feature, IUnknown** type) {
    return owner_->hosted_Value(kTitle, feature, type);
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_Title(const char16_t** text) {
    return owner_->hosted_Text(kTitle, text);
}

// What the form does not show is the field's.
HRESULT CSimpleSrcDlg::CPublicationMirror::get_EditionFeature(IFeature** feature, IUnknown** type) {
    return owner_->publicationField_ ? owner_->publicationField_->get_EditionFeature(feature, type) : E_FAIL;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_Edition(const char16_t** text) {
    return owner_->publicationField_ ? owner_->publicationField_->get_Edition(text) : E_FAIL;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_Issue(const char16_t** text) {
    return owner_->publicationField_ ? owner_->publicationField_->get_Issue(text) : E_FAIL;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::get_Series(const char16_t** text) {
    return owner_->publicationField_ ? owner_->publicationField_->get_Series(text) : E_FAIL;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::put_Reference(const char16_t* text) {
    return owner_->put_HostedText(kRegister, text);
}

HRESULT CSimpleSrcDlg::CPublicationMirror::put_Position(const char16_t* text) {
    return owner_->set_ControlText(kPosition, text);
}

HRESULT CSimpleSrcDlg::CPublicationMirror::put_Page(const char16_t* text) {
    return owner_->set_ControlText(kPages, text);
}

HRESULT CSimpleSrcDlg::CPublicationMirror::put_Title(const char16_t* text) {
    return owner_->put_HostedText(kTitle, text);
}

// Goes straight to the held field without waiting for apply_All, since the form has no control in
// which to keep an edition; issue and series below do the same.
HRESULT CSimpleSrcDlg::CPublicationMirror::put_Edition(const char16_t* text) {
    return owner_->publicationField_ ? owner_->publicationField_->put_Edition(text) : E_FAIL;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::put_Issue(const char16_t* text) {
    return owner_->publicationField_ ? owner_->publicationField_->put_Issue(text) : E_FAIL;
}

HRESULT CSimpleSrcDlg::CPublicationMirror::put_Series(const char16_t* text) {
    return owner_->publicationField_ ? owner_->publicationField_->put_Series(text) : E_FAIL;
}

// ---- the text mirror

HRESULT CSimpleSrcDlg::CTextMirror::get_Source(ISource** out) {
    if (!out) return E_POINTER;
    *out = &owner_->sourceFace_;
    (*out)->AddRef();
    return S_OK;
}

HRESULT CSimpleSrcDlg::CTextMirror::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = owner_->control_Text(kText, owner_->firstText_);
    return S_OK;
}

HRESULT CSimpleSrcDlg::CTextMirror::get_Kind(LONG* kind) {
    if (!kind) return E_POINTER;
    *kind = kTextKind;
    return S_OK;
}

// Stores the edit's text as it stands. The window must exist, since control_Text answers with an
// empty text without one and put_Text would store that.
HRESULT CSimpleSrcDlg::CTextMirror::copy_To(IUnknown* target) {
    ComPtr<IText> to;
    if (!target || FAILED(target->QueryInterface(IID_PPV_ARGS(&to))) || !to) return E_NOINTERFACE;
    const char16_t* text = nullptr;
    get_Text(&text);
    return to->put_Text(text);
}

HRESULT CSimpleSrcDlg::CTextMirror::put_Text(const char16_t* text) {
    return owner_->set_ControlText(kText, text);
}

HRESULT CSimpleSrcDlg::CSourceFace::get_Publication(IPublication** publication) {
    // Hands out the mirror with an added reference, so code that sees the form as a source reads
    // the publication from the controls.
    if (!publication) return E_POINTER;
    *publication = &owner_->publication_;
    (*publication)->AddRef();
    return S_OK;
}

// ---- window

void CSimpleSrcDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // Set up here while the builder is being prepared; attach_PaneMenu in OnInitDialog then gives
    // the button its menu and icons.
    tavdlgx::make_MenuButton(builder, kMenuButton);
}

bool CSimpleSrcDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    IUnknown* context = nullptr;
    get_Context(&context);
    ComPtr<IUnknown> held;
    // get_Context returns a counted reference, and held gives it back when the function ends;
    // host_Dialog is given the plain pointer.
    held.Attach(context);
    for (auto [id, kind] :
         {std::pair{kDate, kDateKind}, {kImages, kImagesKind}, {kTitle, kFieldKind}, {kRegister, kFieldKind}})
        host_Dialog(*this, id, kind, context);
    // Follows the hosting, because it names the panes just created; 0 ends the list.
    OnInit_Ids({kDate, kImages, kTitle, kRegister, 0});
    tavdlgx::attach_PaneMenu(*this, kMenuButton, kMenu, kSimpleSrcIcon, kSimpleSrcIconHot);
    const auto group = [](int label, int control, unsigned mode) {
        return ui::vpane(2) << ui::item(label, ui::grow_h) << ui::item(control, mode);
    };
    ui::apply_Panes(
        wx(),
        ui::hpane(5) << (ui::vpane(5) << (ui::hpane(5) << group(kTitleLabel, kTitle, ui::grow_h)
                                                       << group(kRegisterLabel, kRegister, ui::grow_h))
                                      << (ui::hpane(5) << group(kPagesLabel, kPages, ui::grow_h)
                                                       << group(kPositionLabel, kPosition, ui::grow_h)
                                                       << group(kDateLabel, kDate, ui::grow_h))
                                      << (ui::hpane(5) << group(kTextLabel, kText, ui::grow)
                                                       << group(kImagesLabel, kImages, ui::grow)))
                     << (ui::vpane(5) << ui::item(kMenuButton, ui::top) << ui::item(kLabel, ui::grow_v)),
        5);
    add_Commands();
    return true;
}

void CSimpleSrcDlg::add_Commands() {
    ui::CommandMap& map = commands();
    map.on(kAttachments, [this] {
        ComPtr<IUnknown> tree, attachments, context;
        (void)get_Tree(&tree);  // null without a tree
        get_Context(&context);
        // The attachments open with the tree and the context along; a source without IAttachments
        // opens nothing.
        if (SUCCEEDED(get_Attachments(&attachments)) && attachments)
            ConfigureObjectW(com::iid_of<IAttachments>, attachments.Get(), tree.Get(),
                             reinterpret_cast<LONG_PTR>(context.Get()), hwnd());
    });
    // get_Attachments fails without a source, so the command is disabled then.
    map.on_update(kAttachments, [this](ui::CmdUI& state) { state.Enable(source_ != nullptr); });
    tavdlgx::add_ModeCommands(map);
}
