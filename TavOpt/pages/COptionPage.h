// The page of the library's sheets and wizards. Its tab or wizard step is titled with the text of its
// template's number, and at initialisation it takes that text as its caption, has its texts translated and
// loads its values; a wizard page sets the wizard's buttons when it is shown (Back but on the first page,
// Next, or Finish on the last); applying stores its values. Pages may show a picture from a ZIP resource in
// place of the static 8458, a header in the bold dialog font and an information text on the tooltip colour.
#pragma once

#include <wx/font.h>

#include <initializer_list>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"
#include "platform/ui/dialogs/PropertySheet.h"

namespace opt {

class CZipPictureStatic;

class COptionPage : public ui::PropertyPage {
public:
    static constexpr int kPictureControl = 8458;

    // The template is this library's; the owner is kept with a reference (it may be null).
    COptionPage(UINT templateId, IUnknown* owner);
    ~COptionPage() override;

    IUnknown* get_Owner() const { return owner_.Get(); }
    CZipPictureStatic* get_Picture() const { return picture_; }

    std::u16string page_Title() override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnApply() override;
    // The library's wizards finish by applying every page.
    bool OnWizardFinish() override { return apply_Pages(); }

    // A wizard's finish: every page of the sheet applies, from the last to the first.
    bool apply_Pages();

protected:
    // What the page shows beside its controls; set by the constructor of a page.
    void show_Picture(int zipResource) { zipResource_ = zipResource; }
    void show_Header(int id) { header_ = id; }
    void show_Information(int id) { information_ = id; }
    // The page's values into its controls, and back into the settings.
    virtual void load_Values() {}
    virtual void store_Values() {}
    // Typing in, ticking or choosing one of the controls marks the page modified.
    void mark_Changes(std::initializer_list<int> ids);

    void prepare(ui::DialogBuilder& builder) override;

private:
    ComPtr<IUnknown> owner_;
    int zipResource_ = 0;
    int header_ = 0;
    int information_ = 0;
    CZipPictureStatic* picture_ = nullptr;
};

}  // namespace opt
