// The chart options dialog "Graphikeinstellungen" (template 8831): connector and border styles, shadows and
// photos, the text font, the generation distances and the box colours of a chart configuration. Every change
// goes into the configuration of a preview chart of the sample family; only OK copies the preview's settings
// back into the edited configuration.
#pragma once

#include <memory>

#include "TavDlgX/chartopts/SamplePreview.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/IBusyEvents.h"
#include "model/IDocumentFile.h"
#include "model/IGraphConfig.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kGraphOptTemplate = 8831;
inline constexpr UINT kGraphOptMenu = 9046;

class CGraphOptDlg : public CEditDlg {
public:
    static constexpr int kPreview = 8645, kFontPage = 8417, kLinesHeading = 8496, kPartnerLabel = 8575,
                         kPartnerLine = 8494, kPartnerDistance = 8571, kChildLabel = 5008, kChildLine = 8495,
                         kChildDistance = 8572, kFramesHeading = 8434, kMaleLabel = 8511, kMaleFrame = 8433,
                         kFemaleLabel = 8393, kFemaleFrame = 8432, kShadow = 8662, kPhotos = 8581,
                         kFontHeading = 8418, kColoursHeading = 8289, kCategoryLabel = 5009, kCategory = 8257,
                         kElementLabel = 8366, kElement = 8365, kColour = 8286, kColourText = 8287,
                         kMenuButton = 8355;
    // Menu commands.
    static constexpr UINT kNew = ui::commands::kFileNew, kOpen = ui::commands::kFileOpen,
                          kSave = ui::commands::kFileSave, kPersonData = 16485, kFamilyData = 16486,
                          kNodeConfig = 16763, kSymbols = 16784, kReset = 16672;

    CGraphOptDlg(IGraphConfig* edited, IUnknown* other, IUnknown* context, HWND parent);
    ~CGraphOptDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"GraphOptDlg"; }
    HRESULT get_MenuId(int* out) override;

    // IEditDialog: reset sets the preview's configuration to its defaults (the controls stay); apply ends
    // with the preview's settings copied into the edited configuration.
    HRESULT reset() override;
    HRESULT apply() override;
    // The sample tree, for the pages and dialogs opened from here.
    HRESULT get_Tree(IUnknown** out) override;

    HRESULT get_Config(IGraphConfig** out);
    HRESULT AssertTree();
    HRESULT DataExchange(bool toPreview);
    HRESULT update_Status(IGraphConfig* config);
    HRESULT update_Status();
    HRESULT update_Config();
    HRESULT apply_Distance(int index, int sliderId);
    HRESULT fill_Elements(int category, IGraphConfig* config);
    HRESULT show_ElementColour(int element, IGraphConfig* config);
    HRESULT show_ColourText(COLORREF colour);
    HRESULT Display(IGraphConfig* config);
    HRESULT refresh_Preview();
    // A colour chosen on the colour button, for the chosen element or all of them.
    HRESULT apply_Colour(COLORREF colour);
    HRESULT OnPersonData(bool families);
    HRESULT OnNodeConfig();
    HRESULT OnSymbols();

    bool file_Capable() const { return fileCapable_; }
    IFamilyTree* sample_Tree() const { return sample_.tree(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

private:
    class CFileFace;
    class CFontListener;
    HRESULT preview(IEditDialog** out);
    HRESULT font_Page(REFIID iid, void** out);
    // The further dialogs on the preview's configuration with the sample tree, then Display.
    HRESULT open_Further(const char* method, const std::function<HRESULT(IGraphConfig*)>& open);
    void add_Commands();
    void bind_Controls();

    ComPtr<IGraphConfig> edited_;
    ComPtr<IUnknown> other_;
    ComPtr<IUnknown> context_;
    CSamplePreview sample_;
    bool fileCapable_ = false;
    std::unique_ptr<CFileFace> file_;
    std::unique_ptr<CFontListener> fontListener_;
};

// ConfigureObjectW for IGraphConfig: the object's configuration, else the other object's, modally; S_OK
// after OK, else E_FAIL.
HRESULT show_GraphOptions(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
