// Filters that hand whole files to the family tree: GEDCOM and ZIP imports open the file as the tree's
// document, the ZIP export saves the whole document, the GEDCOM export writes the given persons through the
// tree's exporter, and the import of the older product's data files hands the file to its importer.
#pragma once

#include "plugins/framework/FilePluginFilter.h"

namespace importexport {

// A filter of one file kind: extension, display name and class id given at construction.
template <class Kind>
class CDocumentFilter : public Kind {
public:
    CDocumentFilter(const char16_t* extension, const char16_t* description, const GUID& id)
        : extension_(extension), description_(description), id_(id) {}

protected:
    const char16_t* get_Extension() override { return extension_; }
    const char16_t* get_Description() override { return description_; }
    const GUID* get_FilterClass() override { return &id_; }

private:
    const char16_t* extension_;
    const char16_t* description_;
    const GUID& id_;
};

// Opens the file as the tree's document (the tree chooses its reader by the file).
class CDocumentImportFilter : public CDocumentFilter<plugin::CFileImportFilter> {
public:
    using CDocumentFilter::CDocumentFilter;
    HRESULT apply(IUnknown* target, LONG_PTR value, HWND owner) override;
};

// Saves the whole document under the file name; the persons must be given but are not used.
class CDocumentExportFilter : public CDocumentFilter<plugin::CFileExportFilter> {
public:
    using CDocumentFilter::CDocumentFilter;
    HRESULT apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) override;
};

class CGedcomImport final : public CDocumentImportFilter {
public:
    CGedcomImport();
};

class CZipImport final : public CDocumentImportFilter {
public:
    CZipImport();
};

class CZipExport final : public CDocumentExportFilter {
public:
    CZipExport();
};

// Writes the given persons as a GEDCOM file through the tree's exporter.
class CGedcomExportFilter final : public CDocumentFilter<plugin::CFileExportFilter> {
public:
    CGedcomExportFilter();
    HRESULT apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) override;
};

// Hands a ".gdf" file to the older product's importer, found through the plug-in manager.
class CTarvolinImport final : public CDocumentFilter<plugin::CFileImportFilter> {
public:
    CTarvolinImport();
    HRESULT apply(IUnknown* target, LONG_PTR value, HWND owner) override;
};

}  // namespace importexport
