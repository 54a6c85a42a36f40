// The chart pane (kind 23): the picture pane showing the second family-tree chart of the object it is
// given. The user picks which persons the chart shows, switches the chart's options, rotates, mirrors and
// lays it out anew, loads and saves its configuration, exports it and clicks a person to select it.
#pragma once

#include <memory>

#include "TavDlgX/picture/CPictureDlg.h"
#include "model/ICanvas.h"
#include "platform/ui/StandardCommands.h"

struct IFamilyTree;
struct IGraphConfig;
struct IGraphTree2;
struct IPerson;
struct IPersonManager;

// The chart type of a person-set choice: 0 the person, 1 ancestors, 2 descendants, 3 both, any other the
// whole person set.
int chart_TypeOf(int choice);

class CGraph2Dlg : public CPictureDlg {
public:
    static constexpr int kPersonChart = 5, kAncestors = 0, kDescendants = 1, kBoth = 2, kPersonSet = 6;
    // The chart type before any mode was set.
    static constexpr int kNoType = 7;
    static constexpr UINT kNew = ui::commands::kFileNew, kOpen = ui::commands::kFileOpen, kFirstSet = 16576,
                          kPersonSetFirst = 16577, kLastSet = 16584, kConfigFirst = 16481, kGraphics = 16482,
                          kPersonData = 16485, kFamilyData = 16486, kFont = 16487, kConfigLast = 16488,
                          kShadow = 16476, kSwitchLast = 16480, kRotateLeft = 16494, kRotateRight = 16493,
                          kMirror = 16498, kDot = 16463, kNeato = 16464, kFdp = 16465, kCirco = 16466,
                          kTwopi = 16467;

    explicit CGraph2Dlg(IUnknown* context);
    ~CGraph2Dlg() override;

    void* query_Face(REFIID iid) override;
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT reset() override;
    HRESULT set_Mode(int mode) override;
    bool has_Picture() const override;

    virtual HRESULT hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out);
    virtual HRESULT FileNew();
    virtual HRESULT do_Action(int action);
    virtual HRESULT get_Config(IGraphConfig** out);

    // The selection goes to the chart, whose picture is then shown anew.
    HRESULT set_Selected(IPerson* person);
    HRESULT FileOpen(const char16_t* path, HWND window);
    HRESULT FileSaveAs(const char16_t* path, HWND window);
    // Selects the person under the picture point, as a click on the zoom control does.
    HRESULT select_At(POINT point);

    int chart_Type() const { return chartType_; }
    IGraphTree2* chart() const { return chart_.Get(); }

protected:
    bool OnInitDialog() override;

private:
    class CFaces;
    void add_ChartCommands();
    // A new chart object of the type, filled and shown.
    void build_Chart(int type);
    // Fills the current chart again after a change of its configuration.
    void rebuild();
    void fill_Chart(int type);
    void show_Chart(int type);
    void toggle_Switch(int which);
    // The configuration dialogs on (configuration, tree, context); a missing chart raises.
    using ConfigDialog = HRESULT (*)(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
    void run_ConfigDialog(ConfigDialog dialog);
    void config_PersonData();
    void config_FamilyData();
    void config_Font();
    bool can_Configure() const;
    void release_Objects();

    ComPtr<IFamilyTree> tree_;
    ComPtr<IPerson> person_;
    ComPtr<IPersonManager> personSet_;
    ComPtr<IPersonManager> chartPersons_;
    ComPtr<IGraphTree2> chart_;
    int chartType_ = kNoType;
    std::unique_ptr<CFaces> faces_;
};
