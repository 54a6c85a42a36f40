/*
 * Keeps a printer as a pair of device mode and device names, and caches the name and metrics read
 * from them. The getters first call ensure_Settings, which fetches the default printer if half of
 * the pair is missing; if that fails, they answer with the built-in printer's values. Whatever
 * replaces the pair must call read_Metrics afterwards, or the cache describes the previous
 * printer. The pair is stored as two size-prefixed blocks that are checked before they are taken
 * over.
 */
#include <cstring>

#include "TavCommon/printing/CTavPrinter.h"
#include "TavCommon/settings/IProperties.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/canvas/print/CPageSettings.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"

namespace TavGraph {

namespace {

// DEVNAMES-like: four 16-bit offsets in characters (driver, device, output, default flag), then the texts.
void put_Word(std::string& out, std::uint16_t v) {
    // The low byte goes first whatever the machine's byte order, as get_Word expects.
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

std::uint16_t get_Word(const std::string& in, std::size_t at) {
    // Without the unsigned casts a byte such as 0xE9 could be sign-extended and spoil the high
    // half of the word.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                      (static_cast<unsigned char>(in[at + 1]) << 8));
}

// A block from the store: its size first, checked before anything is allocated, then exactly that many
// bytes.
bool read_Block(IProperties* store, const char16_t* section, UINT largest, std::string& block) {
    block.clear();
    if (!store->push_Section(section)) return false;
    int size = 0;
    store->read_Int(u"Size", &size, 0);
    bool ok = false;
    // The test for at least 1 comes before the cast, since a negative size would turn into a huge
    // unsigned one.
    if (size >= 1 && static_cast<UINT>(size) <= largest) {
        block.assign(static_cast<std::size_t>(size), '\0');
        ok = store->read_Struct(u"Data", block.data(), static_cast<UINT>(size));
        if (!ok) block.clear();
    }
    // Reached on success and failure alike, so each successful push is matched by one pop.
    store->pop_Section();
    return ok;
}

void write_Block(IProperties* store, const char16_t* section, const std::string& block) {
    if (!store->push_Section(section)) return;
    if (!block.empty()) {
        store->write_Int(u"Size", static_cast<int>(block.size()));
        store->write_Struct(u"Data", block.data(), static_cast<UINT>(block.size()));
    }
    store->pop_Section();
}

}  // namespace

std::string pack_DeviceNames(const DeviceNames& names) {
    std::string out;
    // Each offset skips the text before it and its terminating zero: a driver name of 3 characters
    // puts the device at 4 + 3 + 1 = 8, and a device name of 2 puts the output at 8 + 2 + 1 = 11.
    const std::uint16_t driver = 4, device = static_cast<std::uint16_t>(driver + names.driver.size() + 1);
    const std::uint16_t output = static_cast<std::uint16_t>(device + names.device.size() + 1);
    put_Word(out, driver);
    put_Word(out, device);
    put_Word(out, output);
    put_Word(out, 0);
    for (const std::u16string* text : {&names.driver, &names.device, &names.port}) {
        for (char16_t c : *text)
            put_Word(out, c);
        put_Word(out, 0);
    }
    return out;
}

bool unpack_DeviceNames(const std::string& block, DeviceNames& names) {
    // The four header words take 8 bytes, and an odd size cannot consist of whole 16-bit units.
    if (block.size() < 8 || block.size() > kMaxDeviceNamesBlock || block.size() % 2) return false;
    const std::size_t units = block.size() / 2;
    auto text_At = [&](std::size_t offset, std::u16string& text) {
        // Units 0 to 3 are the header, so a text can start at unit 4 at the earliest and must
        // start inside the block.
        if (offset < 4 || offset >= units) return false;
        text.clear();
        for (std::size_t i = offset; i < units; ++i) {
            const char16_t c = get_Word(block, i * 2);
            if (!c) return true;
            text += c;
        }
        return false;  // no terminating zero inside the block
    };
    // The texts are collected in a local first, so a broken block leaves the caller's names
    // unchanged.
    DeviceNames read;
    if (!text_At(get_Word(block, 0), read.driver) || !text_At(get_Word(block, 2), read.device) ||
        !text_At(get_Word(block, 4), read.port))
        return false;
    names = std::move(read);
    return true;
}

bool is_DeviceMode(const std::string& block) {
    if (block.size() != sizeof(DeviceMode)) return false;
    DeviceMode mode;
    std::memcpy(&mode, block.data(), sizeof mode);
    // The record must also describe itself as this size with no driver data behind it, because
    // only the fixed record is stored.
    return mode.dmSize == sizeof(DeviceMode) && mode.dmDriverExtra == 0;
}

CWinPrinterU::CWinPrinterU() = default;
CWinPrinterU::~CWinPrinterU() = default;

bool CWinPrinterU::ensure_Settings() {
    if (!mode_ || !names_) {
        PRINTDLGW dialog{};
        dialog.lStructSize = sizeof dialog;
        // With this flag the call returns the default printer's settings without showing a dialog.
        dialog.Flags = PD_RETURNDEFAULT;
        if (!PrintDlgW(&dialog)) return false;
        // Both halves are replaced even if only one was missing, so that mode and names belong to
        // the same printer.
        mode_ = std::move(dialog.hDevMode);
        names_ = std::move(dialog.hDevNames);
        read_Metrics();
    }
    return mode_ && names_;
}

void CWinPrinterU::read_Metrics() {
    // Cleared first, so that no values of the previous printer remain when the device cannot be
    // opened below.
    metrics_ = Metrics{};
    name_.clear();
    if (!mode_) return;
    name_.assign(mode_->dmDeviceName, std::char_traits<char16_t>::length(mode_->dmDeviceName));
    HDC dc =
        names_ ? CreateDCW(names_->driver.c_str(), names_->device.c_str(), names_->port.c_str(), mode_.get())
               : nullptr;
    if (!dc) return;
    metrics_.resolutionX = GetDeviceCaps(dc, LOGPIXELSX);
    metrics_.resolutionY = GetDeviceCaps(dc, LOGPIXELSY);
    // The physical sizes cover the whole sheet, while HORZRES and VERTRES cover only the part that
    // can be printed; all are in device units.
    metrics_.width = GetDeviceCaps(dc, PHYSICALWIDTH);
    metrics_.height = GetDeviceCaps(dc, PHYSICALHEIGHT);
    metrics_.printableWidth = GetDeviceCaps(dc, HORZRES);
    metrics_.printableHeight = GetDeviceCaps(dc, VERTRES);
    metrics_.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    metrics_.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    DeleteDC(dc);
}

HDC CWinPrinterU::get_PrinterDC() {
    if (!ensure_Settings()) return nullptr;
    return CreateDCW(names_->driver.c_str(), names_->device.c_str(), names_->port.c_str(), mode_.get());
}

bool CWinPrinterU::copy_Settings(DeviceNames& names, DeviceMode& mode) {
    if (!ensure_Settings()) return false;
    names = *names_;
    mode = *mode_;
    return true;
}

bool CWinPrinterU::get_PrintableSize(SIZE& size) {
    if (!ensure_Settings()) return CPageSettings::get_PrintableSize(size);
    size = SIZE{metrics_.printableWidth, metrics_.printableHeight};
    // Metrics that could not be read are still zero and are reported as a failure here.
    return size.cx >= 1 && size.cy >= 1;
}

bool CWinPrinterU::get_PaperSize(SIZE& size) {
    if (!ensure_Settings()) return CPageSettings::get_PaperSize(size);
    size = SIZE{metrics_.width, metrics_.height};
    return size.cx >= 1 && size.cy >= 1;
}

bool CWinPrinterU::get_PrintableOffset(SIZE& offset) {
    if (!ensure_Settings()) return CPageSettings::get_PrintableOffset(offset);
    offset = SIZE{metrics_.offsetX, metrics_.offsetY};
    // Zero is accepted, unlike for the sizes, because a printable area may begin at the very edge
    // of the sheet.
    return offset.cx >= 0 && offset.cy >= 0;
}

bool CWinPrinterU::get_Resolution(SIZE& resolution) {
    if (!ensure_Settings()) return CPageSettings::get_Resolution(resolution);
    resolution = SIZE{metrics_.resolutionX, metrics_.resolutionY};
    return resolution.cx >= 1 && resolution.cy >= 1;
}

std::u16string CWinPrinterU::get_Name() {
    return ensure_Settings() ? name_ : CPageSettings::get_Name();
}

bool CWinPrinterU::show_PrintSetup(HWND owner) {
    if (!ensure_Settings()) return false;
    try {
        // The print setup dialog of the GUI, through the common library's printer object.
        auto printer = com::make_object<CTavPrinter>();
        // The dialog works on copies, so the current settings stay as they are when it fails.
        printer->set_DevHandles(std::make_unique<DeviceNames>(*names_), std::make_unique<DeviceMode>(*mode_));
        if (FAILED(printer->show_PrintDialog(owner))) return false;
        const DeviceNames* names = nullptr;
        const DeviceMode* mode = nullptr;
        printer->get_DevHandles(&names, &mode);
        // Taken over only as a pair; if either is missing, the present settings remain.
        if (names && mode) {
            names_ = std::make_unique<DeviceNames>(*names);
            mode_ = std::make_unique<DeviceMode>(*mode);
        }
    } catch (HRESULT) {
        return false;
    }
    read_Metrics();
    return ensure_Settings();
}

bool CWinPrinterU::show_PrinterProperties(HWND owner) {
    // The printer's properties are part of the same dialog here.
    return show_PrintSetup(owner);
}

bool CWinPrinterU::set_Printer(IUnknown* printer, HWND owner) {
    com::ComPtr<IPrintDevice> device;
    // A null object, or one that is not a print device, leads to the setup dialog instead.
    if (!printer || FAILED(printer->QueryInterface(IID_PPV_ARGS(&device))) || !device)
        return show_PrintSetup(owner);
    const DeviceNames* names = nullptr;
    const DeviceMode* mode = nullptr;
    if (FAILED(device->get_DevHandles(&names, &mode)) || !names || !mode) return false;
    // The device's records are copied, so these settings do not depend on the device's lifetime.
    names_ = std::make_unique<DeviceNames>(*names);
    mode_ = std::make_unique<DeviceMode>(*mode);
    read_Metrics();
    return ensure_Settings();
}

bool CWinPrinterU::save_Settings(IProperties* store) {
    if (!store || !store->push_Section(u"CWinPrinterU")) return false;
    std::string mode, names;
    // The raw record is stored at exactly the size that is_DeviceMode demands on loading. A
    // setting that is not present gives an empty block, for which write_Block writes nothing.
    if (mode_) mode.assign(reinterpret_cast<const char*>(mode_.get()), sizeof(DeviceMode));
    if (names_) names = pack_DeviceNames(*names_);
    write_Block(store, u"DEVMODE", mode);
    write_Block(store, u"DEVNAME", names);
    store->pop_Section();
    return true;
}

bool CWinPrinterU::load_Settings(IProperties* store) {
    if (!store || !store->push_Section(u"CWinPrinterU")) return false;
    std::string block;
    // A block that is absent or rejected leaves the setting held so far in place, and the other
    // block is still read.
    if (read_Block(store, u"DEVMODE", sizeof(DeviceMode), block)) {
        if (is_DeviceMode(block)) {
            auto mode = std::make_unique<DeviceMode>();
            std::memcpy(mode.get(), block.data(), sizeof(DeviceMode));
            mode_ = std::move(mode);
        } else {
            log_Error("The stored printer settings are not a device mode.");
        }
    }
    if (read_Block(store, u"DEVNAME", kMaxDeviceNamesBlock, block)) {
        DeviceNames names;
        if (unpack_DeviceNames(block, names))
            names_ = std::make_unique<DeviceNames>(std::move(names));
        else
            log_Error("The stored printer names are broken.");
    }
    read_Metrics();
    // If half of the pair is still missing, the default printer replaces both halves and the
    // metrics are read anew. Its failure does not change the result, since the getters can fall
    // back to the built-in values.
    ensure_Settings();
    store->pop_Section();
    return true;
}

}  // namespace TavGraph
