// Page settings for the document surfaces and the chart's printing: the built-in PostScript printer (A4 at
// 600 dots per inch), and the settings of a printer of the print system, kept with the user's settings.
#pragma once

#include <memory>
#include <string>

#include "model/IConfigurable.h"
#include "platform/com/LeanObject.h"
#include "platform/com/StaticObject.h"
#include "platform/gdi/print.h"

namespace TavGraph {

// Not counted: its owner holds it (AddRef answers 2 and Release 1).
class CPageSettings : public com::StaticObject<com::LeanObject<IConfigurable>> {
public:
    CPageSettings() = default;
    CPageSettings(const CPageSettings&) = delete;
    CPageSettings& operator=(const CPageSettings&) = delete;
    virtual ~CPageSettings() = default;

    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return true; }
    // The printer's properties.
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // Sizes in device units; false when the device reports none.
    virtual bool get_PrintableSize(SIZE& size);
    // The paper's name by its size (the later of equal entries wins) or "P<w>x<h>" in whole inches; the flag
    // tells whether the paper lies across.
    std::u16string get_PaperName(bool* landscape);
    virtual bool get_PaperSize(SIZE& size);
    virtual bool get_PrintableOffset(SIZE& offset);
    virtual bool get_Resolution(SIZE& resolution);
    virtual std::u16string get_Name();
    virtual bool show_PrintSetup(HWND owner);
    virtual bool show_PrinterProperties(HWND owner);
    // Takes the settings of a print device (IPrintDevice); without one the user chooses in the print setup
    // dialog. True when the settings hold a printer afterwards; the built-in printer keeps its values.
    virtual bool set_Printer(IUnknown* printer, HWND owner);
};

// The name of the nearest paper of the table (closer than 100 device units) for a paper size at a
// resolution.
std::u16string paper_Name(SIZE paper, SIZE resolution, bool* landscape);

class CWinPrinterU final : public CPageSettings {
public:
    CWinPrinterU();
    ~CWinPrinterU() override;

    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool get_PrintableSize(SIZE& size) override;
    bool get_PaperSize(SIZE& size) override;
    bool get_PrintableOffset(SIZE& offset) override;
    bool get_Resolution(SIZE& resolution) override;
    std::u16string get_Name() override;
    bool show_PrintSetup(HWND owner) override;
    bool show_PrinterProperties(HWND owner) override;
    bool set_Printer(IUnknown* printer, HWND owner) override;

    // A context for the printer, null without settings; the caller deletes it.
    HDC get_PrinterDC();
    // Copies of the settings; false without any.
    bool copy_Settings(DeviceNames& names, DeviceMode& mode);
    const DeviceMode* get_DevMode() const { return mode_.get(); }
    const DeviceNames* get_DevNames() const { return names_.get(); }

private:
    // The default printer when a setting is missing, then the device's metrics.
    bool ensure_Settings();
    void read_Metrics();

    std::unique_ptr<DeviceMode> mode_;
    std::unique_ptr<DeviceNames> names_;
    std::u16string name_;
    struct Metrics {
        LONG offsetX = 0, offsetY = 0, width = 0, height = 0, printableWidth = 0, printableHeight = 0;
        LONG resolutionX = 0, resolutionY = 0;
    } metrics_;
};

// Stored printer blocks: a device mode is taken only at exactly its record's size; device names as offsets
// and zero-terminated texts, at most kMaxDeviceNamesBlock bytes.
inline constexpr UINT kMaxDeviceNamesBlock = 4096;
std::string pack_DeviceNames(const DeviceNames& names);
bool unpack_DeviceNames(const std::string& block, DeviceNames& names);
bool is_DeviceMode(const std::string& block);

}  // namespace TavGraph
