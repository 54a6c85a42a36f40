/*
 * Shows the texts of one event type in a modal dialog and writes them back after OK. Execute reads
 * the type's definition into the dialog's text record, and the modal run carries the record to the
 * controls and back through the data exchange. Only then is the definition written and the change
 * told to the lists. The record must therefore be filled before the modal run starts, as the
 * controls take their first values from it.
 */
#include "TavDlgX/events/CEventTypeDlg.h"

#include <wx/statbmp.h>

#include "model/IEventTypeList.h"
#include "model/IEventTypeMap.h"
#include "model/IIconSource.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Exchange.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/paint/Convert.h"

CEventTypeDlg::CEventTypeDlg(IUnknown* type, bool tagEditable, IUnknown* context, HWND parent)
    : CEditDlg(kEventTypeTemplate, context, parent, true), type_(type), tagEditable_(tagEditable) {}

CEventTypeDlg::~CEventTypeDlg() = default;

bool CEventTypeDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    OnInit({});
    // The tag field is enabled or locked here, not in the template, as the same template serves
    // both uses of the dialog.
    if (wxWindow* tag = ui::window_Of(GetDlgItem(kTag))) tag->Enable(tagEditable_);
    ComPtr<IIconSource> icon;
    HICON handle = nullptr;
    // The picture is optional: a null type, a type without an icon face or a null icon leaves the
    // control as the template made it.
    if (type_ && SUCCEEDED(type_->QueryInterface(IID_PPV_ARGS(&icon))) &&
        SUCCEEDED(icon->get_Icon(&handle)) && handle)
        if (auto* picture = ui::control_Of<wxStaticBitmap>(GetDlgItem(kPicture)))
            picture->SetBitmap(ui::to_Bitmap(handle));
    translate_Dialog(static_cast<int>(kEventTypeTemplate));
    ui::apply_Panes(
        wx(), ui::vpane(5) << (ui::hpane(7)
                               << (ui::vpane(3) << ui::item(kTagLabel) << ui::item(kTag, ui::grow_h)
                                                << ui::item(kShortLabel) << ui::item(kShort, ui::grow_h)
                                                << ui::item(kLongLabel) << ui::item(kLong, ui::grow_h))
                               << ui::item(kPicture, ui::top))
                           << ui::item(kDescriptionLabel) << ui::item(kDescription, ui::grow)
                           << ui::item(kSpacer, ui::grow_h)
                           << (ui::hpane(7) << ui::item(IDOK) << ui::item_growing() << ui::item(IDCANCEL)));
    // false copies from the record to the controls, so this needs the controls to exist and the
    // texts to be set already.
    UpdateData(false);
    return true;
}

void CEventTypeDlg::DoDataExchange(ui::Exchange& exchange) {
    exchange.text(kTag, texts_.tag);
    exchange.text(kShort, texts_.shortLabel);
    exchange.text(kLong, texts_.longLabel);
    exchange.text(kDescription, texts_.description);
}

HRESULT CEventTypeDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IEventType> type;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&type))) || !type) return E_INVALIDARG;
    const char16_t *tag = nullptr, *shortLabel = nullptr, *longLabel = nullptr, *description = nullptr;
    if (FAILED(type->get_Definition(&tag, &shortLabel, &longLabel, &description))) return E_FAIL;
    CEventTypeDlg dialog(type.Get(), false, context, parent);
    dialog.texts_ = {std::u16string(text::view(tag)), std::u16string(text::view(shortLabel)),
                     std::u16string(text::view(longLabel)), std::u16string(text::view(description))};
    // The tag text is copied: the type's own may change when the type is written.
    const std::u16string keptTag = dialog.texts_.tag;
    if (dialog.DoModal() != IDOK) return E_FAIL;
    ComPtr<IEventTypeMap> source;
    // The map is fetched before anything is written, so a type that yields no map fails here with
    // its definition unchanged.
    if (FAILED(type->get_Map(&source))) return E_FAIL;
    const Texts& texts = dialog.texts_;
    // The kept tag goes back instead of the exchanged one, so nothing read from the tag field can
    // rename the type.
    if (FAILED(type->put_Definition(keptTag.c_str(), texts.shortLabel.c_str(), texts.longLabel.c_str(),
                                    texts.description.c_str())))
        return E_FAIL;
    // Null objects and objects without a type list are passed over. The first list that refuses
    // ends the round with E_FAIL, although the new texts are already in the type. The map travels
    // as a plain number without a reference of its own; source keeps it alive during the calls.
    for (IUnknown* notified : {object, other}) {
        ComPtr<IEventTypeList> list;
        if (notified && SUCCEEDED(notified->QueryInterface(IID_PPV_ARGS(&list))) && list)
            if (FAILED(list->OnItemChanged(type.Get(), reinterpret_cast<LONG_PTR>(source.Get()))))
                return E_FAIL;
    }
    return S_OK;
}
