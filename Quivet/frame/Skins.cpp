/*
 * Maps a command id to a set of colours and puts them on the docking manager's art. skin_For
 * builds a new Skin on each call, from system colours or fixed RGB values, so a kept Skin does not
 * follow later changes of the system colours. apply_Skin writes to the art provider the manager
 * has at that moment; a provider installed afterwards needs a new call.
 */
#include "Quivet/frame/Skins.h"

#include <wx/aui/aui.h>
#include <wx/settings.h>

namespace quivet {

Skin skin_For(int id) {
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    switch (id) {
        // The gradient equals the face, so apply_Skin gives inactive captions the same colour
        // twice and they look flat.
        case 16775:  // the plain look
            return {id,
                    face,
                    wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION),
                    face,
                    wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW),
                    text};
        case 16776:  // the ring look: system colours, highlight captions
            return {id,
                    face,
                    wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT),
                    wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW),
                    wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW),
                    text};
        case 16778:  // the pinstripe palette
            return {id,
                    wxColour(230, 230, 230),
                    wxColour(190, 199, 214),
                    wxColour(255, 255, 255),
                    wxColour(176, 186, 201),
                    wxColour(20, 20, 20)};
        case 16779:  // the XP palette
            return {id,
                    wxColour(236, 233, 216),
                    wxColour(0, 84, 227),
                    wxColour(61, 149, 255),
                    wxColour(172, 168, 153),
                    wxColour(0, 0, 0)};
        case 16780:  // the 2003 palette
            return {id,
                    wxColour(196, 218, 250),
                    wxColour(89, 135, 214),
                    wxColour(158, 190, 245),
                    wxColour(0, 45, 150),
                    wxColour(0, 0, 0)};
        // The id becomes 0, not the value passed in: skin_For(16777) returns id 0.
        default:
            return {0,
                    face,
                    wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION),
                    wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION),
                    wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW),
                    text};
    }
}

void apply_Skin(wxAuiManager& manager, const Skin& skin) {
    wxAuiDockArt* art = manager.GetArtProvider();
    if (!art) return;
    art->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, skin.face);
    art->SetColour(wxAUI_DOCKART_SASH_COLOUR, skin.face);
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, skin.caption);
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, skin.gradient);
    // The gradient colour serves twice. For 16779 an active caption runs from (0, 84, 227) to (61,
    // 149, 255), an inactive one from there to the face (236, 233, 216).
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, skin.gradient);
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, skin.face);
    art->SetColour(wxAUI_DOCKART_BORDER_COLOUR, skin.border);
    art->SetColour(wxAUI_DOCKART_GRIPPER_COLOUR, skin.border);
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, skin.text);
    // Needed last, as the manager lays out and repaints the panes with the new colours here.
    manager.Update();
}

}  // namespace quivet
