// The view's picture operations: each asks for its values where it has a dialog, makes a new picture from
// the current one and pushes it, so Undo goes back to the picture before. The plug-in commands run the
// filter host's filters and About boxes.
#include <wx/utils.h>
#include <wx/window.h>

#include "model/IImageFilterHost.h"
#include "viewers/dialogs/OperationDialogs.h"
#include "viewers/dialogs/PluginFoldersDlg.h"
#include "viewers/document/CLumiskDoc.h"
#include "viewers/frame/CImgMainFrame.h"
#include "viewers/frame/CommandIds.h"
#include "viewers/image/ImageFilters.h"
#include "viewers/image/ImageOperations.h"
#include "viewers/view/CLumiskView.h"

namespace viewers {

namespace {

// The picture the filter host reads or writes: the buffer's rows, bottom row first.
FilterImage filter_Image(CImageBuffer& picture) {
    // Hands over the buffer's own rows, so what a filter writes to the destination lands in that
    // picture.
    return {picture.rows(), picture.width(), picture.height(), 32, 1};
}

}  // namespace

void CLumiskView::init_Operations() {
    // For operations that need no dialog. The operation is copied into the command's handler
    // because it runs long after this function has returned.
    auto on = [this](UINT id, std::function<ImagePtr(const CImageBuffer&)> operation) {
        commands().on(id, [this, operation] { apply(operation); });
    };
    on(kRotateClockwise, [](const CImageBuffer& p) { return turn_Clockwise(p); });
    on(kRotateCounterClockwise, [](const CImageBuffer& p) { return turn_CounterClockwise(p); });
    on(kRotate180, [](const CImageBuffer& p) { return rotate(p, 180.0); });
    on(kEqualize, [](const CImageBuffer& p) { return equalize(p); });
    commands().on(kRotate, [this] {
        // An empty answer from the dialog runs nothing. Capturing the answer by reference works
        // here and in the commands below because apply calls the operation before it returns.
        if (auto angle = ask_Rotation(hwnd()))
            apply([&](const CImageBuffer& p) { return rotate(p, *angle); });
    });
    commands().on(kMirror, [this] {
        if (auto axis = ask_Mirror(hwnd())) apply([&](const CImageBuffer& p) { return mirror(p, *axis); });
    });
    commands().on(kShear, [this] {
        if (auto v = ask_Shear(hwnd()))
            apply(
                [&](const CImageBuffer& p) { return shear(p, v->xShear, v->yShear, v->xShift, v->yShift); });
    });
    commands().on(kAffine, [this] {
        if (auto m = ask_Affine(hwnd())) apply([&](const CImageBuffer& p) { return warp_Affine(p, m->c); });
    });
    commands().on(kResize, [this] {
        const CImageBuffer* current = history_.current();
        // The dialog takes the current size, so a missing picture has to be caught before apply
        // would do it.
        if (!current) return;
        if (auto size = ask_Resize(hwnd(), current->width(), current->height()))
            apply([&](const CImageBuffer& p) { return resize(p, size->cx, size->cy); });
    });
    commands().on(kFixedFilter, [this] {
        if (auto kind = ask_FixedFilter(hwnd()))
            apply([&](const CImageBuffer& p) { return fixed_Filter(p, *kind); });
    });
    const std::pair<UINT, Neighbourhood> neighbourhoods[] = {{kBoxFilter, Neighbourhood::Box},
                                                             {kMedianFilter, Neighbourhood::Median},
                                                             {kMinFilter, Neighbourhood::Minimum},
                                                             {kMaxFilter, Neighbourhood::Maximum}};
    for (const auto& [id, kind] : neighbourhoods)
        commands().on(id, [this, kind = kind] {
            if (auto size = ask_FilterSize(hwnd()))
                apply(
                    [&](const CImageBuffer& p) { return neighbourhood_Filter(p, kind, size->cx, size->cy); });
        });
    commands().on(kCrop, [this] { crop(); });
    // One handler covers the whole range of command ids, so a new picture operation needs an id
    // between these two to be enabled here. Crop lies in the range too and also needs a selection.
    commands().on_update(kRotateClockwise, kMaxFilter, [this](ui::CmdUI& state) {
        state.Enable(has_Picture() && (state.id != kCrop || selected_));
    });
    commands().on(kPluginSettings, [this] { show_PluginFolders(); });
    commands().on_update(kPluginSettings, [](ui::CmdUI& state) { state.Enable(true); });
    // The range holds two runs of ids, one after the other: first a filter command for each
    // plug-in, then an About command for each. With 3 plug-ins, offsets 0 to 2 are filters and 3
    // to 5 are About boxes.
    commands().on_range(kFirstPlugin, kLastPlugin, [this](UINT id) { apply_Plugin(id); });
    commands().on_update(kFirstPlugin, kLastPlugin, [this](ui::CmdUI& state) {
        ComPtr<IImageFilterHost> host;
        // Attach takes over the reference that get_Host returns without adding another, and host
        // releases it on return.
        host.Attach(frame_.get_Host(nullptr, 0));
        if (!host) return;
        // A negative count would turn into a huge unsigned number and make the About commands look
        // like filters.
        const UINT count = UINT(std::max(0, host->get_PluginCount()));
        // About boxes work without a picture; filters need one.
        state.Enable(state.id >= kFirstPlugin + count || has_Picture());
    });
}

// The operation gets the current picture as const and returns a new one, so the old picture stays
// in the history for Undo.
void CLumiskView::apply(const std::function<ImagePtr(const CImageBuffer&)>& operation) {
    const CImageBuffer* current = history_.current();
    if (!current || !current->has_Picture()) return;
    ImagePtr result;
    {
        // The inner block ends the busy cursor before the result is pushed and shown.
        wxBusyCursor wait;
        result = operation(*current);
    }
    // Values the operation cannot use push nothing.
    if (!result) return;
    history_.push(std::move(result));
    after_Operation();
}

void CLumiskView::crop() {
    const CImageBuffer* current = history_.current();
    if (!current || !current->has_Picture()) return;
    // The tracker may be turned over after a resize, so it is normalised before it is converted
    // from client to picture coordinates. The qualified name is needed because the member crop
    // hides the free function.
    ImagePtr result = viewers::crop(*current, geometry_.to_Picture(normalised_Tracker()));
    if (!result) return;
    history_.push(std::move(result));
    document_.SetModifiedFlag(true);
    // The selected area is now the whole picture, and its old coordinates no longer apply.
    selected_ = false;
    prepare_Display();
    // set_Zoom keeps the point under the centre in place, so the old scroll position is dropped
    // first.
    geometry_.set_Offset({0, 0});
    set_Zoom(1.0f);
}

// Splits the command range as the enabling handler does: an index below the count runs that
// filter, and the rest show About boxes.
void CLumiskView::apply_Plugin(UINT command) {
    ComPtr<IImageFilterHost> host;
    host.Attach(frame_.get_Host(nullptr, 0));
    if (!host) return;
    const int index = int(command - kFirstPlugin), count = host->get_PluginCount();
    if (index < count) {
        ComPtr<IImageFilterPlugin> plugin;
        plugin.Attach(host->get_Plugin(index));
        CImageBuffer* current = history_.current();
        if (!plugin || !current || !current->has_Picture()) return;
        wxBusyCursor wait;
        // The filter writes to a separate buffer of the same size. If it returns false, the buffer
        // is freed and the history stays as it was.
        auto target = std::make_unique<CImageBuffer>(current->width(), current->height());
        FilterImage source = filter_Image(*current), destination = filter_Image(*target);
        if (plugin->apply_Filter(&destination, &source, hwnd())) {
            history_.push(std::move(target));
            after_Operation();
        }
        return;
    }
    ComPtr<IImageFilterPlugin> plugin;
    // Takes the filter run off the index: with 3 plug-ins, offset 4 is the About box of plug-in 1.
    plugin.Attach(host->get_Plugin(index - count));
    if (plugin) plugin->show_About(hwnd());
}

void CLumiskView::show_PluginFolders() {
    ComPtr<IImageFilterHost> host;
    host.Attach(frame_.get_Host(nullptr, 0));
    if (!host) return;
    // The dialog gets a plain pointer; host holds the reference until the modal dialog has ended.
    CPluginFoldersDlg dialog(host.Get());
    dialog.DoModal(hwnd());
}

}  // namespace viewers
