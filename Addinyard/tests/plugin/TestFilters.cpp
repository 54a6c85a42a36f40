// A plug-in file for the host's tests, built for this system as the host loads them: a shared library with
// PiPL resources and one entry point per filter.
//   "Test" > "Invert": inverts the picture band by band (4 rows at a time), reports progress, takes a scratch
//            block from the buffer suite and a handle from the handle procedures.
//   "Test" > "Fail at start": its start call reports an error.
//   "Test" > "Until cancelled": reports progress on every continue call until the abort test says stop.
//   "Test" > "Blur": blurs the red channel through the channel-ports suite.
//   "Test" > "Green and blue": asks for planes 1 and 2 of the 2 x 2 pixels at (1, 1) and adds 1 to them.
//   "Other" > "Not a filter": a PiPL entry of another kind.
// Built with TEST_FILTERS_CATEGORIES it is a second file whose three filters differ in the letter case of
// their categories ("b" > "One", "A" > "Alpha", "a" > "Beta").
// The calls are recorded for the tests (TestFilterCalls), and a test may run code of its own in every
// continue call (TestFilterSetHook).
#include <cstring>
#include <string>
#include <vector>

#include "Addinyard/interface/PluginInterface.h"
#include "platform/resources/resources.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_calls;
std::uintptr_t g_aboutOwner = 0;  // the window word the last About call saw
void (*g_hook)() = nullptr;
int g_progressReports = 0;

// ---- The PiPL resources.

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

void put_Property(std::vector<std::uint8_t>& out, std::uint32_t key, const std::vector<std::uint8_t>& data) {
    put32(out, PI_CODE('8', 'B', 'I', 'M'));
    put32(out, key);
    put32(out, 0);
    put32(out, std::uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

std::vector<std::uint8_t> pascal(const char* text) {
    std::vector<std::uint8_t> data{std::uint8_t(std::strlen(text))};
    data.insert(data.end(), text, text + std::strlen(text));
    return data;
}

std::vector<std::uint8_t> pipl(const char* kind, const char* entry, const char* category, const char* name) {
    std::vector<std::uint8_t> out{1, 0};  // two bytes the host skips
    put32(out, 0);                        // version
    put32(out, 4);                        // properties
    std::vector<std::uint8_t> code;
    put32(code, PI_CODE(kind[0], kind[1], kind[2], kind[3]));
    put_Property(out, PI_CODE('k', 'i', 'n', 'd'), code);
    std::vector<std::uint8_t> entryName(entry, entry + std::strlen(entry) + 1);
    put_Property(out, PI_CODE('w', 'x', '8', '6'), entryName);
    put_Property(out, PI_CODE('c', 'a', 't', 'g'), pascal(category));
    put_Property(out, PI_CODE('n', 'a', 'm', 'e'), pascal(name));
    return out;
}

const std::vector<std::uint8_t> kInvert = pipl("8BFM", "InvertMain", "Test", "Invert");
const std::vector<std::uint8_t> kFail = pipl("8BFM", "FailMain", "Test", "Fail at start");
const std::vector<std::uint8_t> kCancel = pipl("8BFM", "CancelMain", "Test", "Until cancelled");
const std::vector<std::uint8_t> kBlur = pipl("8BFM", "BlurMain", "Test", "Blur");
const std::vector<std::uint8_t> kPlanes = pipl("8BFM", "PlanesMain", "Test", "Green and blue");
const std::vector<std::uint8_t> kOther = pipl("8BIM", "InvertMain", "Other", "Not a filter");

#ifdef TEST_FILTERS_CATEGORIES
const std::vector<std::uint8_t> kOne = pipl("8BFM", "InvertMain", "b", "One");
const std::vector<std::uint8_t> kAlpha = pipl("8BFM", "InvertMain", "A", "Alpha");
const std::vector<std::uint8_t> kBeta = pipl("8BFM", "InvertMain", "a", "Beta");
const res::ResourceEntry kResources[] = {
    {u"PiPL", 16000, 0, kOne.data(), kOne.data() + kOne.size()},
    {u"PiPL", 16001, 0, kAlpha.data(), kAlpha.data() + kAlpha.size()},
    {u"PiPL", 16002, 0, kBeta.data(), kBeta.data() + kBeta.size()},
};
#else
const res::ResourceEntry kResources[] = {
    {u"PiPL", 16000, 0, kInvert.data(), kInvert.data() + kInvert.size()},
    {u"PiPL", 16001, 0, kFail.data(), kFail.data() + kFail.size()},
    {u"PiPL", 16002, 0, kCancel.data(), kCancel.data() + kCancel.size()},
    {u"PiPL", 16003, 0, kBlur.data(), kBlur.data() + kBlur.size()},
    {u"PiPL", 16004, 0, kOther.data(), kOther.data() + kOther.size()},
    {u"PiPL", 16005, 0, kPlanes.data(), kPlanes.data() + kPlanes.size()},
};
#endif
const res::CModuleResources kRegistration{std::span<const res::ResourceEntry>(kResources)};

// ---- The filters.

constexpr int kBand = 4;

void record(std::int16_t selector) {
    g_calls += char('0' + selector);
}

void set_Band(FilterRecord& r, int top) {
    const std::int16_t bottom = std::int16_t(std::min<int>(top + kBand, r.filterRect.bottom));
    r.inRect = {std::int16_t(top), r.filterRect.left, bottom, r.filterRect.right};
    r.outRect = r.inRect;
    r.inLoPlane = r.outLoPlane = 0;
    r.inHiPlane = r.outHiPlane = 2;
}

void set_Empty(FilterRecord& r) {
    r.inRect = r.outRect = PIRect{0, 0, 0, 0};
}

// Scratch memory through the services, as a real filter takes it.
bool use_Services(FilterRecord& r) {
    const PSBufferSuite1* buffers = nullptr;
    if (r.sSPBasic->AcquireSuite(PI_BUFFER_SUITE, 1, reinterpret_cast<const void**>(&buffers)) != 0)
        return false;
    std::uint32_t size = 64;
    char* scratch = buffers->New(&size, 16);
    const bool bufferOk = scratch && buffers->GetSize(scratch) == 64;
    buffers->Dispose(&scratch);
    r.sSPBasic->ReleaseSuite(PI_BUFFER_SUITE, 1);
    PIHandle handle = r.handleProcs->newProc(32);
    char* bytes = r.handleProcs->lockProc(handle, 0);
    const bool handleOk = bytes && bytes[31] == 0 && r.handleProcs->getSizeProc(handle) == 32;
    r.handleProcs->unlockProc(handle);
    r.handleProcs->disposeProc(handle);
    return bufferOk && !scratch && handleOk;
}

void invert(std::int16_t selector, FilterRecord& r, std::int16_t* result) {
    *result = 0;
    switch (selector) {
        case filterSelectorStart:
            if (!use_Services(r)) *result = 1;
            set_Band(r, 0);
            break;
        case filterSelectorContinue: {
            const int rows = r.outRect.bottom - r.outRect.top, width = r.outRect.right - r.outRect.left;
            for (int y = 0; y < rows; ++y) {
                const auto* in = static_cast<const std::uint8_t*>(r.inData) + y * r.inRowBytes;
                auto* out = static_cast<std::uint8_t*>(r.outData) + y * r.outRowBytes;
                for (int i = 0; i < width * 3; ++i)
                    out[i] = std::uint8_t(255 - in[i]);
            }
            r.progressProc(r.outRect.bottom, r.filterRect.bottom);
            if (r.outRect.bottom >= r.filterRect.bottom)
                set_Empty(r);
            else
                set_Band(r, r.outRect.bottom);
            break;
        }
        default:
            break;
    }
}

void note_About(void* data) {
    g_aboutOwner = *static_cast<const std::uintptr_t*>(static_cast<AboutRecord*>(data)->platformData);
}

}  // namespace

PLUGIN_EXPORT void InvertMain(std::int16_t selector, void* data, intptr_t*, std::int16_t* result) {
    record(selector);
    if (selector == filterSelectorAbout)
        note_About(data);
    else
        invert(selector, *static_cast<FilterRecord*>(data), result);
    if (selector == filterSelectorContinue && g_hook) g_hook();
}

PLUGIN_EXPORT void FailMain(std::int16_t selector, void*, intptr_t*, std::int16_t* result) {
    record(selector);
    *result = selector == filterSelectorStart ? -30 : 0;
}

PLUGIN_EXPORT void CancelMain(std::int16_t selector, void* data, intptr_t*, std::int16_t* result) {
    record(selector);
    *result = 0;
    if (selector != filterSelectorContinue) return;
    auto& r = *static_cast<FilterRecord*>(data);
    ++g_progressReports;
    r.progressProc(g_progressReports, 1000);
    if (g_hook) g_hook();
    // A filter that is never cancelled gives up after the whole count, so a broken abort fails the test.
    if (r.abortProc() || g_progressReports >= 1000) {
        *result = r.abortProc() ? -128 : 1;
        set_Empty(r);
    }
}

PLUGIN_EXPORT void BlurMain(std::int16_t selector, void* data, intptr_t*, std::int16_t* result) {
    record(selector);
    *result = 0;
    if (selector == filterSelectorAbout) note_About(data);
    auto& r = *static_cast<FilterRecord*>(data);
    if (selector == filterSelectorStart) {
        const PSChannelPortsSuite* ports = nullptr;
        if (r.sSPBasic->AcquireSuite(PI_CHANNEL_PORTS_SUITE, 2, reinterpret_cast<const void**>(&ports)) !=
            0) {
            *result = 1;
            return;
        }
        const ReadChannelDesc* red = r.documentInfo->targetCompositeChannels;
        std::int32_t strength = 4096;
        ports->ApplyOperation(PI_GAUSSIAN_BLUR, red->port, red->writePort, nullptr, &strength);
        set_Empty(r);
    }
}

PLUGIN_EXPORT void PlanesMain(std::int16_t selector, void* data, intptr_t*, std::int16_t* result) {
    record(selector);
    *result = 0;
    auto& r = *static_cast<FilterRecord*>(data);
    if (selector == filterSelectorStart) {
        r.inRect = r.outRect = PIRect{1, 1, 3, 3};
        r.inLoPlane = r.outLoPlane = 1;
        r.inHiPlane = r.outHiPlane = 2;
    } else if (selector == filterSelectorContinue) {
        // Two pixels of two planes a row.
        if (r.inRowBytes != 4 || r.outRowBytes != 4) *result = 1;
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < 4; ++i)
                static_cast<std::uint8_t*>(r.outData)[y * 4 + i] =
                    std::uint8_t(static_cast<const std::uint8_t*>(r.inData)[y * 4 + i] + 1);
        set_Empty(r);
    }
}

PLUGIN_EXPORT const char* TestFilterCalls() {
    return g_calls.c_str();
}

PLUGIN_EXPORT std::uintptr_t TestFilterAboutOwner() {
    return g_aboutOwner;
}

PLUGIN_EXPORT void TestFilterReset() {
    g_calls.clear();
    g_progressReports = 0;
    g_hook = nullptr;
}

PLUGIN_EXPORT void TestFilterSetHook(void (*hook)()) {
    g_hook = hook;
}
