// One plug-in file: its path, the PiPL entries read from it, the plug-in's private data word, and the calls
// into it (About box, filter run). The library is loaded only while an operation needs it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Addinyard/interface/PluginInterface.h"
#include "Addinyard/plugins/PiplEntry.h"
#include "Addinyard/run/FilterRun.h"
#include "model/IImageFilterHost.h"

namespace addinyard {

// Where a file reads the host's colours; the host detaches itself when it goes.
class IColourSource {
public:
    virtual RunColours get_Colours() = 0;

protected:
    ~IColourSource() = default;
};

class CFilterPluginFile {
public:
    // Reads the file's PiPL entries (the library is loaded for that and freed again).
    CFilterPluginFile(std::u16string path, std::u16string loadFolder, IColourSource* host);
    ~CFilterPluginFile();
    CFilterPluginFile(const CFilterPluginFile&) = delete;
    CFilterPluginFile& operator=(const CFilterPluginFile&) = delete;

    const std::u16string& path() const { return path_; }
    std::size_t entry_Count() const { return entries_.size(); }
    PiplEntry& entry(std::size_t index) { return *entries_[index]; }
    void detach_Host() { host_ = nullptr; }

    // The filter's About box; false when the library or the entry point is missing or the call fails.
    bool run_About(std::size_t index, HWND owner);
    // Runs the filter; true when its finish call succeeded. False at once while another run is in progress.
    bool run_Filter(std::size_t index, FilterImage& destination, FilterImage& source, HWND owner);

    // Calls the entry point; true when the plug-in's result word is 0 afterwards.
    bool call_Plugin(PIEntryPoint entry, int16_t selector, void* record);

    bool is_Loaded() const { return module_ != nullptr; }

private:
    bool load_Library();
    void free_Library();
    void read_Entries();
    PIEntryPoint find_EntryPoint(std::size_t index);

    std::u16string path_;
    std::u16string loadFolder_;
    HMODULE module_ = nullptr;
    HWND owner_ = nullptr;
    std::uintptr_t ownerWord_ = 0;  // what the About record's platformData points to
    int16_t result_ = 0;
    intptr_t data_ = 0;
    std::vector<std::unique_ptr<PiplEntry>> entries_;
    IColourSource* host_;
};

}  // namespace addinyard
