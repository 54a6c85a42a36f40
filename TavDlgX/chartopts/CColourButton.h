// The colour button of the option dialogs: a push button that shows a colour on a face of its own. A click
// lets the user choose another colour (the toolkit's colour dialog with a page for further colours); only a
// chosen colour reaches the parent as the button's click.
#pragma once

#include <string>

#include <wx/button.h>

#include "platform/win/types.h"

inline constexpr char16_t kColourButtonClass[] = u"BCGColorButton";

class CColourButton : public wxButton {
public:
    CColourButton(wxWindow* parent, int id);

    COLORREF colour() const { return colour_; }
    void set_Colour(COLORREF colour);
    // The face around the colour (a system colour index, as COLOR_BTNFACE).
    void set_FaceIndex(int index);
    int face_Index() const { return faceIndex_; }
    // The caption of the colour dialog that offers further colours.
    void set_MoreColours(std::u16string text) { moreText_ = std::move(text); }
    // What a chosen colour does: the colour is shown and the parent hears the click.
    void choose(COLORREF colour);

private:
    void on_Click(wxCommandEvent& event);
    void update_Face();

    COLORREF colour_ = 0;
    int faceIndex_ = 15;  // COLOR_BTNFACE
    std::u16string moreText_;
    bool choosing_ = false;
};

// The button of a window handle, or null.
CColourButton* colour_Button(HWND window);
