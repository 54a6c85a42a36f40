// The two dialogs around the month calendar: the modal "Kalender" with OK and Cancel, which the date field
// and the configure entry for dates open, and the calendar panel (kind 61) embedded in other dialogs.
#pragma once

#include "TavDlgX/dialogs/CDlgBase.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/fields/CCalendarCtrl.h"

inline constexpr UINT kCalendarPanelTemplate = 8788, kCalendarTemplate = 8789;
inline constexpr int kCalendarStatic = 8254;

// Makes the template's static 8254 the calendar.
void add_CalendarControl(ui::DialogBuilder& builder);

class CCalendarDlg : public CDlgBase {
public:
    CCalendarDlg(IUnknown* context, HWND parent);

    // Set before DoModal, read after OK.
    void set_Date(const CJulianDate& date);
    CJulianDate get_Date() const;
    CCalendarCtrl* calendar() const;

    // The configure entry for dates: the date of the object (else of the other object) in the calendar.
    // E_INVALIDARG without a date; S_OK after OK, else E_FAIL. The chosen day is not written back.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CJulianDate date_;
};

class CCalendarPanel : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355;

    explicit CCalendarPanel(IUnknown* context);

    const char16_t* get_ClassKeyText() const override { return u"CalendarDlg"; }
    CCalendarCtrl* calendar() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnOK() override { forward_Enter(); }
    void OnCancel() override {}
};
