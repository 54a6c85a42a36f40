// The gradient backgrounds' dialog (template 8927): the gradient's colours in order, edited through a
// toolbar, menu 9026 and the colour dialog, and the kind of gradient from the caller's table of kinds.
#pragma once

#include <string>
#include <vector>

#include "TavNode/dialogs/CDlgBase.h"

namespace node {

class CColourList;

// One entry of the caller's kinds table: its display name and the entry itself (not owned).
struct GradientKindItem {
    std::u16string name;
    const void* entry;
};

class CGradientDlg : public CDlgBase {
public:
    static constexpr UINT kTemplate = 8927, kMenu = 9026, kToolbar = 9027;
    static constexpr int kColoursLabel = 8288, kColours = 8289, kToolbarPlace = 8710, kToolbarId = 8711;
    static constexpr int kKindLabel = 8717, kKinds = 8716;
    static constexpr UINT kEdit = 16722, kInsert = 16441, kAppend = 16725, kDelete = 16440;
    static constexpr UINT kUp = 16695, kDown = 16696;
    static constexpr COLORREF kNewColour = 0xFFFFFF;

    CGradientDlg(std::vector<COLORREF> colours, std::vector<GradientKindItem> kinds, const void* current,
                 IUnknown* context, HWND parent);

    // After IDOK: the list's colours in order, and the chosen kind (unchanged when none is chosen).
    std::vector<COLORREF> colours;
    const void* current;

    bool OnInitDialog() override;
    void OnOK() override;

    // The commands on the selected colour; each does nothing when its condition does not hold.
    void OnEdit();
    void OnInsert();
    void OnAppend();
    void OnDelete();
    void OnUp();
    void OnDown();

    CColourList* colour_List() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;

private:
    int selected() const;
    void select(int index);
    // Moves the selected colour by one place (-1 up, +1 down).
    void move(int step);

    std::vector<GradientKindItem> kinds_;
};

}  // namespace node
