// Loading and saving documents through file dialogs built from their filters, joining filter lists, and the
// filter text of file dialogs. Failures are logged with the operation's name and returned.
#pragma once

#include "TavCommon/settings/IPersistFilter.h"
#include "TavCommon/settings/IUriManager.h"
#include "platform/win/export.h"

// Resolves the path for reading (asking the user with a dialog of the document's import filters when the
// file is not there), loads the document from it in the chosen filter's format and stores the file's link
// in the document. The manager resolves and encodes; it must not be null.
TAV_EXPORT HRESULT Load(IPersistFilter* document, const char16_t* path, const char16_t* base,
                        IUriManager* manager, HWND owner);
// The same for writing with the export filters; the link is stored only with updateLink.
TAV_EXPORT HRESULT Save(IPersistFilter* document, const char16_t* path, const char16_t* base,
                        IUriManager* manager, bool updateLink, HWND owner);

// The input of the path, through the manager or else a file dialog of the filters.
TAV_EXPORT HRESULT GetInputSourceFromFilter(IInputSource** out, const char16_t* path, const char16_t* base,
                                            IUriManager* manager, IFileFilters* filters, HWND owner);
// The same with the filters of a static table.
TAV_EXPORT HRESULT GetInputSourceFromStatic(IInputSource** out, const char16_t* path, const char16_t* base,
                                            IUriManager* manager, const CFileFilter* table, HWND owner);

// A new list of the filters of first, then those of second.
TAV_EXPORT HRESULT CombineFilters(IFileFiltersManager** out, IFileFilters* first, IFileFilters* second);
// The filters of other followed by the image library's bitmap import (or export) filters.
TAV_EXPORT HRESULT AddBitmapImportFilters(IFileFiltersManager** out, IFileFilters* other);
TAV_EXPORT HRESULT AddBitmapImportFilters(IFileFiltersManager** out, const CFileFilter* table);
TAV_EXPORT HRESULT AddBitmapExportFilters(IFileFiltersManager** out, IFileFilters* other);
TAV_EXPORT HRESULT AddBitmapExportFilters(IFileFiltersManager** out, const CFileFilter* table);

// The dialog filter text of the list with the entry of all patterns first, cut to length characters with
// its terminator. Always S_OK.
TAV_EXPORT HRESULT GetFileFilterString(char16_t* buffer, int length, IFileFilters* filters);
// Asks for a file name with the open (open) or save dialog of the filters (the all-patterns entry only for
// opening); the name is copied into buffer (cut to length characters with its terminator). E_ABORT when the
// dialog was cancelled or cannot be shown.
TAV_EXPORT HRESULT GetFileNameFromFileFilter(char16_t* buffer, int length, IFileFilters* filters,
                                             const char16_t* initialFile, bool open, HWND owner);
