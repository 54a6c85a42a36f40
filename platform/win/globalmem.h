// Global memory blocks: the storage that clipboard and drag data hand over (STGMEDIUM's hGlobal). A block is
// a handle of this layer; handles that are not live blocks are refused (ERROR_INVALID_HANDLE), never read.
// Fixed and movable blocks behave alike: they never move, and the lock count is kept for GlobalUnlock.
#pragma once

#include <cstddef>

#include "platform/win/export.h"
#include "platform/win/types.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A new block of `bytes` (zeroed with GMEM_ZEROINIT); null when memory runs out.
TAV_EXPORT HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's bytes, counting a lock; null for a handle that is no block.
TAV_EXPORT LPVOID GlobalLock(HGLOBAL block);
// TRUE while the block stays locked; FALSE when the last lock went (last error NO_ERROR) or it was not
// locked (ERROR_NOT_LOCKED) or is no block.
TAV_EXPORT BOOL GlobalUnlock(HGLOBAL block);
// The size asked for; 0 for a handle that is no block.
TAV_EXPORT SIZE_T GlobalSize(HGLOBAL block);
// Null when the block was freed; the handle itself when it is no block.
TAV_EXPORT HGLOBAL GlobalFree(HGLOBAL block);

namespace win {

// A new block holding a copy of the bytes; null when memory runs out.
TAV_EXPORT HGLOBAL global_Copy(const void* bytes, std::size_t size);

}  // namespace win
