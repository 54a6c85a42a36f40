// The object chooser (template 8931): the registered classes of one category of the designer manager,
// sorted by class name; OK takes the selected entry. Its entries' own settings dialogs open from the list.
#pragma once

#include <vector>

#include "TavNode/dialogs/CDlgBase.h"
#include "model/IBoxDesign.h"
#include "model/IClassInfo.h"

namespace node {

class CChooseObjectDlg : public CDlgBase {
public:
    static constexpr UINT kTemplate = 8931, kIcon = 9006, kMenu = 9028;
    static constexpr int kCaption = 8542, kList = 8539, kClassId = 8456, kProperties = 8657;
    static constexpr int kMenuButton = 8355, kText = 8309;
    static constexpr UINT kInformation = 16759, kOptions = 8658;

    // Takes over the caller's reference to the iterator.
    CChooseObjectDlg(IIterator* entries, UINT captionId, IUnknown* context, HWND parent);
    ~CChooseObjectDlg() override;

    // The chosen entry with a new reference, or null.
    IClassInfo* get_Result() const;

    bool OnInitDialog() override;
    void OnOK() override;

    // The list's commands.
    void OnSelectionChanged();
    void OnInformation();
    void OnConfigure();

private:
    // The entry of the selected item, or null.
    IClassInfo* selected() const;
    void show_Menu(POINT at);

    IIterator* entries_;
    UINT captionId_;
    std::vector<ComPtr<IClassInfo>> listed_;
    ComPtr<IClassInfo> result_;
};

}  // namespace node
