/*
 * Fills a pane with a gradient by writing it once as a picture file and then letting the inherited
 * picture drawing show that file. The kind and the colours determine both the pixels and the file
 * name: gradient_Path asks the kind for a word, write_GradientFile asks it for pixels.
 * make_GradientFile joins the two and sets the file name, which the first drawing or an accepted
 * dialog triggers. Once a file name is set, drawing no longer looks at the colours, so a change to
 * them shows only after make_GradientFile has run again.
 */
#include "TavNode/objects/CGradientBackground.h"

#include <array>

#include "Pixelon/codecs/FromFilename.h"
#include "TavCommon/settings/IProperties.h"
#include "TavNode/manager/DesignClasses.h"
#include "TavNode/module/NodeLog.h"
#include "TavNode/module/NodeModule.h"
#include "TavNode/objects/ObjectDialogs.h"
#include "general/IGeneral.h"
#include "platform/text/format.h"
#include "platform/win/file.h"
#include "platform/win/path.h"

namespace node {

namespace {

constexpr UINT kGradientBackgroundName = 4541;
// A COLORREF holds red in its lowest byte, so these are blue, green, red and white.
constexpr COLORREF kDefaultColors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
// More colours than any dialog makes: a stored count beyond it is not read.
constexpr int kMostColors = 4096;

HRESULT make_GradientBackgroundPrototype(IUnknown** out) {
    return hand_Out<CGradientBackground>(IID_IUnknown, reinterpret_cast<void**>(out));
}

const DesignClassRegistration kGradientBackgroundRegistration{
    DesignCategory::background, CLSID_GradientBackground, &make_GradientBackgroundPrototype};

// A codec is given back through its own release, so unique_ptr needs this in place of delete.
struct CodecRelease {
    void operator()(pixelon::CCodec* codec) const {
        if (codec) codec->release();
    }
};

// Computes the picture and writes it; a file that could not be written whole is taken away again, so that
// it is never taken for a finished picture later.
bool write_GradientFile(const GradientKind& kind, const std::vector<COLORREF>& colors,
                        const std::u16string& path) {
    constexpr int size = CGradientBackground::kPictureSize;
    // One block of 512 × 512 pixels of four bytes, 1 MiB in all. The row pointers below point into
    // it, so it must not be resized while they are in use.
    std::vector<DWORD> pixels(static_cast<std::size_t>(size) * size);
    std::array<DWORD*, size> pixelRows{};
    std::array<BYTE*, size> byteRows{};
    for (std::size_t y = 0; y < size; ++y) {
        pixelRows[y] = &pixels[y * size];
        // Both tables address the same memory: the kind writes whole pixels, the codec reads
        // bytes. Row 2 starts at pixel 2 × 512 = 1024.
        byteRows[y] = reinterpret_cast<BYTE*>(pixelRows[y]);
    }
    GradientParams params;
    params.colorCount = static_cast<int>(colors.size());
    params.colors = colors.data();
    params.width = size;
    params.height = size;
    params.rows = pixelRows.data();
    kind.generate(params);
    std::unique_ptr<pixelon::CCodec, CodecRelease> writer(FromFilename(path.c_str(), false));
    if (!writer) return false;
    const bool written = writer->write_Rgba(size, size, byteRows.data());
    // The codec is let go before the delete, since a file it still holds open could not be
    // removed.
    writer.reset();
    if (!written) {
        DeleteFileW(path.c_str());
        TAV_LOG_ERROR(get_NodeLogger(),
                      "CGradientBackground::make_GradientFile failed, reason: the picture " +
                          tavlog::to_Utf8(path) + " could not be written");
    }
    return written;
}

}  // namespace

CGradientBackground::CGradientBackground() : colors_(std::begin(kDefaultColors), std::end(kDefaultColors)) {
    // The first kind of the table is the default. kind_ only points into the table and owns
    // nothing.
    kind_ = &get_GradientKinds(nullptr)[0];
    state_.fitToParent = true;
}

bool CGradientBackground::set_Colors(int count, const COLORREF* colors) {
    colors_.clear();
    // The list is already empty here, which makes make_GradientFile refuse. For the same reason
    // the colours passed in must not point into colors_.
    if (count <= 0 || !colors) return false;
    colors_.assign(colors, colors + count);
    return true;
}

// Kinds are found by id and not by position, so stored settings survive a reordering of the table.
void CGradientBackground::select_Kind(const GUID& kindId) {
    int count = 0;
    const GradientKind* kinds = get_GradientKinds(&count);
    for (int i = 0; i < count; ++i)
        if (kinds[i].kindId == kindId) {
            kind_ = &kinds[i];
            release_Picture();
            return;
        }
}

std::u16string CGradientBackground::gradient_Path() const {
    char16_t folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    // GetTempPathW answers 0 on failure and the needed size when the buffer is too small; in both
    // cases the folder stays empty and the path becomes relative.
    std::u16string path(folder, length < MAX_PATH ? length : 0);
    std::u16string word;
    GradientParams params;
    params.colorCount = static_cast<int>(colors_.size());
    params.colors = colors_.data();
    // Here the kind is given a place for its word and no rows, the reverse of write_GradientFile.
    // Width and height are not passed, so the name does not depend on kPictureSize: after a change
    // of size, files of the old size would still be found.
    params.name = &word;
    if (kind_) kind_->generate(params);
    return path + word + u".tif";
}

bool CGradientBackground::make_GradientFile() {
    if (!kind_ || colors_.empty()) return false;
    state_.fitToParent = true;
    const std::u16string path = gradient_Path();
    // A picture of the same kind and colours is made once and found again, also in later runs.
    if (!general().file_Exists(path.c_str())) write_GradientFile(*kind_, colors_, path);
    // The result of writing is not looked at; set_FileName decides whether there is a picture to
    // use.
    return set_FileName(path.c_str());
}

bool CGradientBackground::draw_Into(ICanvasDevice* device, const CanvasRect* clip) {
    if (state_.fileName.empty() && !make_GradientFile()) return false;
    return draw_Picture(device, clip);
}

bool CGradientBackground::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"Gradient");
    GUID kindId{};
    // An id that is missing or unknown leaves the present kind in place.
    if (store->read_Struct(u"Gradient", &kindId, sizeof kindId)) select_Kind(kindId);
    int count = 0;
    store->read_Int(u"ColorCount", &count, 0);
    // Colours that cannot be read with the stored count leave the colours as they are.
    if (count > 0 && count <= kMostColors) {
        std::vector<COLORREF> colors(static_cast<std::size_t>(count));
        if (store->read_Struct(u"Colors", colors.data(), static_cast<UINT>(colors.size() * sizeof(COLORREF))))
            set_Colors(count, colors.data());
    }
    return store->pop_Section();
}

bool CGradientBackground::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"Gradient");
    store->write_Int(u"ColorCount", static_cast<int>(colors_.size()));
    store->write_Struct(u"Colors", colors_.data(), static_cast<UINT>(colors_.size() * sizeof(COLORREF)));
    const GUID kindId = kind_ ? kind_->kindId : GUID{};
    store->write_Struct(u"Gradient", &kindId, sizeof kindId);
    return store->pop_Section();
}

bool CGradientBackground::Configure(HWND owner, IUnknown*, LONG_PTR context) {
    GradientDialogValues values;
    values.colors = colors_;
    values.kinds = get_GradientKinds(&values.kindCount);
    // The distance between two pointers gives the index, which holds only while get_GradientKinds
    // returns the same table on each call.
    values.current = kind_ ? static_cast<int>(kind_ - values.kinds) : 0;
    if (run_ObjectDialog(object_Dialogs().gradient, values, reinterpret_cast<IUnknown*>(context), owner) ==
        kDialogOK) {
        // An index outside the table, such as no selection, keeps the kind as it was, while the
        // colours are still taken.
        if (values.current >= 0 && values.current < values.kindCount) kind_ = &values.kinds[values.current];
        set_Colors(static_cast<int>(values.colors.size()), values.colors.data());
        make_GradientFile();
    }
    return true;
}

HRESULT CGradientBackground::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    com::ComPtr<CGradientBackground> copy;
    try {
        copy = com::make_object<CGradientBackground>();
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    copy->copy_From(*this);
    // Taken before the kind and colours, so the clone shows the same file at once; with those
    // copied too, it can make the file itself if the name is empty.
    copy->set_FileName(state_.fileName.c_str());
    copy->kind_ = kind_;
    copy->colors_ = colors_;
    copy->state_.fitToParent = true;
    return copy->QueryInterface(iid, out);
}

HRESULT CGradientBackground::new_Object(REFIID iid, void** out) {
    return hand_Out<CGradientBackground>(iid, out);
}

HRESULT CGradientBackground::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kGradientBackgroundName);
    if (text) get_String(text);
    return S_OK;
}

const char16_t* CGradientBackground::get_ClassName() {
    name_ = text::format(u"%s (%s)", load_String(kGradientBackgroundName),
                         kind_ && kind_->displayName ? kind_->displayName : u"");
    return name_.c_str();
}

}  // namespace node
