// "Ereignis definieren" (template 8812): the GEDCOM tag, short and long output texts and description of one
// event type, with the type's picture. The configure entry edits an existing type with the tag locked; the
// new-event-type procedure opens it with the tag editable. The four texts are set before and read after the
// modal run.
#pragma once

#include <string>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IEventType.h"

inline constexpr UINT kEventTypeTemplate = 8812;

class CEventTypeDlg : public CEditDlg {
public:
    static constexpr int kTag = 8437, kTagLabel = 8438, kShort = 8665, kShortLabel = 8666, kLong = 8507,
                         kLongLabel = 8508, kDescription = 8330, kDescriptionLabel = 8331, kSpacer = 8470,
                         kPicture = 8458;

    struct Texts {
        std::u16string tag, shortLabel, longLabel, description;
    };

    CEventTypeDlg(IUnknown* type, bool tagEditable, IUnknown* context, HWND parent);
    ~CEventTypeDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"EventTypeDlg"; }

    Texts& texts() { return texts_; }

    // The configure entry for IEventType: the type's three output texts written back after OK (never its
    // tag), then its change told to the object's and the other object's IEventTypeList. S_OK after OK,
    // E_FAIL after Cancel or a failure, E_INVALIDARG for an object that is no event type.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(ui::Exchange& exchange) override;

private:
    ComPtr<IUnknown> type_;
    bool tagEditable_;
    Texts texts_;
};
