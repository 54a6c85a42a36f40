// Fuzz target: any bytes as a plug-in's PiPL resource. Every property found lies within the entry, and the
// menu texts and the entry point's name are read from it without reading outside it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Addinyard/plugins/PiplEntry.h"

namespace {
volatile unsigned g_sum;  // keeps the reads of the properties
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    addinyard::PiplEntry entry(std::span(data, size));
    for (const std::uint32_t key :
         {addinyard::kKindKey, addinyard::kEntryKey, addinyard::kNameKey, addinyard::kCategoryKey}) {
        const auto property = entry.find_Property(key);
        if (!property) continue;
        if (property->size() > entry.size()) __builtin_trap();
        // Every byte is read, so that the sanitizer sees a span that reaches past the entry's copy.
        for (const std::uint8_t byte : *property)
            g_sum = g_sum + byte;
    }
    // Pascal strings: at most 255 characters each.
    if (entry.get_Name().size() > 255 || entry.get_Category().size() > 255) __builtin_trap();
    if (const auto name = entry.get_EntryName()) {
        if (name->find('\0') != std::string::npos) __builtin_trap();
        if (entry.entry_Name().size() > entry.size()) __builtin_trap();
    }
    return 0;
}
