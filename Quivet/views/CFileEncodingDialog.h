// The save dialog of a family file with a choice of the text encoding: the toolkit's file dialog with an
// extra area (template 8940) that lists the encodings of the saved object's IFileEncoding, sorted, with the
// current one selected.
//
//     CFileEncodingDialog dialog(owner, current);
//     dialog.set_Encoding(tree);
//     if (dialog.ShowModal() == wxID_OK) { path = dialog.path(); name = dialog.selected_Name(); }
#pragma once

#include <wx/filedlg.h>

#include <string>

#include "model/IFileEncoding.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/dialogs/Dialog.h"

namespace quivet {

inline constexpr UINT kFileEncodingTemplate = 8940;

// The extra area: label 8349, the sorted choice 8350 and the explanation 8351.
class CFileEncodingPanel : public ui::Dialog {
public:
    static constexpr int kLabel = 8349, kChoice = 8350, kExplanation = 8351;

    explicit CFileEncodingPanel(IFileEncoding* encoding);
    // The name selected at start (the current encoding), or the one the user chose; empty when none.
    const std::u16string& selected_Name() const { return selectedName_; }
    // Takes the selected entry's text, when there is one.
    void take_Selection();

protected:
    bool OnInitDialog() override;

private:
    ComPtr<IFileEncoding> encoding_;
    std::u16string selectedName_;
};

class CFileEncodingDialog : public wxFileDialog {
public:
    // A save dialog for .ged and .zip files, pre-filled with the current path.
    CFileEncodingDialog(wxWindow* owner, const std::u16string& current);
    ~CFileEncodingDialog() override;

    // The object whose IFileEncoding the area shows (null: none).
    void set_Encoding(IUnknown* object);
    int ShowModal() override;

    std::u16string path() const;
    const std::u16string& selected_Name() const { return selectedName_; }
    // What a user does where the area cannot be reached (the toolkit builds it only while it shows).
    void choose_Encoding(const std::u16string& name) { selectedName_ = name; }

private:
    static wxWindow* create_Panel(wxWindow* parent);

    ComPtr<IFileEncoding> encoding_;
    std::unique_ptr<CFileEncodingPanel> panel_;
    std::u16string selectedName_;
};

// Asks where to save the object, with its encoding; on OK hands the chosen encoding to it (a choice of none
// keeps its encoding). The path; empty when cancelled.
std::u16string prompt_SaveWithEncoding(const std::u16string& current, HWND owner, IUnknown* object);

}  // namespace quivet
