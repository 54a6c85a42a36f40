// The property dialog (kind 66): the properties of any object that offers IPropertyBag2 in a two-column
// grid, nested objects as groups, edited in place and written back on apply. It edits a clone of the object
// when the object can be cloned, else the object itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "platform/com/propbag.h"

class wxPGProperty;
class wxPropertyGrid;

inline constexpr UINT kPropertyTemplate = 8921;

class CPropertyDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355, kGrid = 8591, kStatus = 8309;
    static constexpr UINT kDefaultTitle = 4194;

    explicit CPropertyDlg(IUnknown* context);
    ~CPropertyDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"PropertyDlg"; }
    // The first of the object and the other object that is a bag is loaded.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT reset() override;
    // The sub-dialogs first, then every data row is written into its bag.
    HRESULT apply_All(IUnknown* report) override;

    // The dialog's own operations.
    virtual HRESULT create_Copy(IPropertyBag2** out, IUnknown* source);
    virtual HRESULT copy_Into(IUnknown* target, IUnknown* source);
    virtual HRESULT set_EditObject(IPropertyBag2* bag);
    virtual HRESULT commit_To(IUnknown* target);
    virtual HRESULT fill_Properties(wxPGProperty* parent, IPropertyBag2* bag);
    virtual void show_Status(const std::u16string& text);
    virtual HRESULT write_Properties();
    virtual void init_PropertyList();
    virtual HRESULT load_Bag(IPropertyBag2* bag);
    virtual void set_DefaultTitle();
    virtual void set_Title(const std::u16string& text);
    virtual void set_TitleFrom(IStringable* stringable);
    virtual void set_TitleOf(IUnknown* object);

    // The status text of a selected row: "name (value)".
    std::u16string row_Status(wxPGProperty* row) const;
    // The row's current value as a variant of the type it was read with.
    HRESULT row_Value(wxPGProperty* row, VARIANT* out) const;
    wxPropertyGrid* grid() const;
    IPropertyBag2* given_Object() const { return given_.Get(); }
    IPropertyBag2* edited_Object() const { return edited_.Get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    // One bag as it was read: its property descriptions and values.
    struct Snapshot {
        ComPtr<IPropertyBag2> bag;
        std::vector<PROPBAG2> properties;
        std::vector<VARIANT> values;
        ~Snapshot();
    };
    // A data row and the bag it came from.
    struct WriteBack {
        ComPtr<IPropertyBag2> bag;
        wxPGProperty* row;  // the grid's
        std::u16string name;
        VARTYPE type;
    };
    void clear_Lists();

    ComPtr<IPropertyBag2> given_;
    ComPtr<IPropertyBag2> edited_;
    std::vector<std::unique_ptr<Snapshot>> snapshots_;
    std::vector<WriteBack> writeBack_;
    int rows_ = 0;  // names the grid's rows uniquely
};
