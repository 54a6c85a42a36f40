// How much of the process's virtual address space is still free (what GlobalMemoryStatusEx reports as
// ullAvailVirtual): the address-space limit (the process's limit when one is set, else the user part of the
// address space) less what the process has mapped.
#pragma once

#include <cstdint>

namespace win {

std::uint64_t get_FreeAddressSpace();

}  // namespace win
