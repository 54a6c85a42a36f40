// The view's file commands: New, Open, Save, Save As, Undo, Redo, Scan and its source, and the pictures that
// come in by name (opened, dropped, sent by the viewer object) or go out to files.
#include <wx/utils.h>
#include <wx/window.h>

#include "Pixelon/codecs/FromFilename.h"
#include "general/IGeneral.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/text/format.h"
#include "platform/ui/MessageBox.h"
#include "viewers/document/CLumiskDoc.h"
#include "viewers/document/ImageFiles.h"
#include "viewers/frame/CImgMainFrame.h"
#include "viewers/frame/CommandIds.h"
#include "viewers/module/ViewerModule.h"
#include "viewers/view/CLumiskView.h"

namespace viewers {

void CLumiskView::init_FileCommands() {
    commands().on(kNew, [this] {
        reset_Display();
        history_.clear();
        prepare_Display();
        document_.SetModifiedFlag(false);
        document_.new_Name();
        if (wx()) wx()->Refresh();
    });
    commands().on(kOpen, [this] {
        const std::u16string proposed = document_.effective_Path();
        // A null or empty name means there is nothing to open, and the current picture stays.
        LPCWSTR name = general().get_FileName(true, GetReadFilter(), proposed.c_str(), hwnd());
        if (name && *name) open_File(name);
    });
    commands().on(kSave, [this] { save_File(document_.effective_Path().c_str()); });
    commands().on(kSaveAs, [this] { save_File(nullptr); });
    // Shared by Undo and Redo; when the history cannot step, it returns before touching the
    // document or the display.
    auto turn = [this](bool undo) {
        if (!(undo ? history_.undo() : history_.redo())) return;
        document_.SetModifiedFlag(false);
        // The selection is in coordinates of the picture being left, and the other picture may
        // have a different size.
        selected_ = false;
        prepare_Display();
        // Passes the factor already in use, so the zoom stays the same while the picture changes.
        set_Zoom(geometry_.zoom());
    };
    commands().on(kUndo, [turn] { turn(true); });
    commands().on(kRedo, [turn] { turn(false); });
    commands().on(kScan, [this] { scan(); });
    commands().on(kSelectSource, [this] { select_Source(); });

    auto picture = [this](ui::CmdUI& state) { state.Enable(has_Picture()); };
    commands().on_update(kNew, picture);
    commands().on_update(kSaveAs, picture);
    commands().on_update(kOpen, [](ui::CmdUI& state) { state.Enable(true); });
    // Save needs a path as well as a picture, while Save As needs just the picture because it asks
    // for the name.
    commands().on_update(kSave, [this](ui::CmdUI& state) {
        state.Enable(has_Picture() && !document_.effective_Path().empty());
    });
    commands().on_update(kUndo, kUndo, [this](ui::CmdUI& state) { state.Enable(history_.can_Undo()); });
    commands().on_update(kRedo, kRedo, [this](ui::CmdUI& state) { state.Enable(history_.can_Redo()); });
    // The same condition on which scan and select_Source return early.
    auto scanner = [this](ui::CmdUI& state) { state.Enable(scanner_ != nullptr); };
    commands().on_update(kScan, scanner);
    commands().on_update(kSelectSource, scanner);
}

// Both failures return before the document's path and the history change: Unknown silently,
// leaving any message to the caller, and Failed after telling the user. A picture that loads is
// pushed on the history rather than replacing it.
bool CLumiskView::open_File(const std::u16string& path) {
    reset_Display();
    ReadImage read = read_ImageFile(path);
    if (read.result == ReadResult::Unknown) return false;
    if (read.result == ReadResult::Failed) {
        ui::MessageBoxW(hwnd(), text::format(u"The image %s could not be loaded", path.c_str()), u"Lumisk",
                        MB_OK | MB_ICONERROR);
        return false;
    }
    document_.set_Path(path.c_str());
    document_.SetModifiedFlag(false);
    history_.push(std::move(read.picture));
    prepare_Display();
    set_Zoom(geometry_.zoom());
    return true;
}

// Save passes the document's path and Save As passes null. Null or a generated name leads to the
// file dialog, and an empty answer there ends the save with false.
bool CLumiskView::save_File(const char16_t* path) {
    CImageBuffer* picture = history_.current();
    if (!picture || !picture->has_Picture()) return false;
    std::u16string target = path ? path : u"";
    if (!path || CLumiskDoc::is_GeneratedName(target)) {
        const std::u16string proposed = document_.effective_Path();
        LPCWSTR name = general().get_FileName(false, GetWriteFilter(), proposed.c_str(), hwnd());
        if (!name || !*name) return false;
        target = name;
    }
    // The write comes first: if it fails, the document keeps its modified flag and its old path.
    if (!write_ImageFile(target, *picture)) return false;
    document_.SetModifiedFlag(false);
    document_.set_Path(target.c_str());
    return true;
}

void CLumiskView::release_Resources() {
    reset_Display();
    history_.clear();
    scanner_.Reset();
}

// Acquires a picture from the source while the frame is disabled. The nested conditions have no
// early return, so a failed or cancelled scan still reaches the line that enables the frame again.
void CLumiskView::scan() {
    if (!scanner_) return;
    frame_.enable_Window(false);
    ComPtr<IUnknown> acquired;
    if (SUCCEEDED(scanner_->acquire(acquired.GetAddressOf(), hwnd())) && acquired) {
        ComPtr<IDisplayImage> image;
        int width = 0, height = 0;
        void* rows = nullptr;
        // The history and document are touched only once the size and the rows have both been
        // obtained.
        if (SUCCEEDED(acquired->QueryInterface(IID_PPV_ARGS(&image))) && image &&
            SUCCEEDED(image->get_Size(&width, &height)) && SUCCEEDED(image->get_Rows(&rows)) && rows) {
            reset_Display();
            auto picture = std::make_unique<CImageBuffer>(width, height);
            // An array of row pointers, top row first. Each row is read for the new picture's
            // row_Bytes, so the source's rows must be at least that long. With height 3, rows 0, 1
            // and 2 go to 2, 1 and 0.
            auto* top = static_cast<BYTE**>(rows);
            // The scan's top row becomes the picture's last row in memory.
            for (int y = 0; y < picture->height(); ++y)
                std::copy_n(top[y], picture->row_Bytes(), picture->rows()[picture->height() - 1 - y]);
            history_.push(std::move(picture));
            // Unlike an opened picture, a scan has no file behind it, so it counts as modified.
            document_.SetModifiedFlag(true);
            selected_ = false;
            prepare_Display();
            document_.new_Name();
            set_Zoom(1.0f);
        }
    }
    frame_.enable_Window(true);
}

void CLumiskView::select_Source() {
    if (!scanner_) return;
    frame_.enable_Window(false);
    // The result is not looked at, so the frame is enabled again whether or not a source was
    // chosen.
    scanner_->select_Source(hwnd());
    frame_.enable_Window(true);
}

}  // namespace viewers
