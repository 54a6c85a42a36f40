// The export of a table of persons: one row per person, one column per field, the field titles in the first
// row. "csv" is written directly (RFC 4180, UTF-8, CR LF); "xls" is built as a flat OpenDocument spreadsheet
// (one table of at most 128 columns per sheet) that LibreOffice converts.
#pragma once

#include <string>
#include <vector>

#include "model/IPersonManager.h"
#include "plugins/framework/FilePluginFilter.h"

namespace importexport {

// The table: titles, then one row of texts per person.
struct PersonTable {
    std::vector<std::u16string> titles;
    std::vector<std::vector<std::u16string>> rows;
};

// The cell name of a 1-based column and row: 1 is A, 27 is AA, 128 is DX.
std::u16string cell_Name(std::size_t column, std::size_t row);
// "<display text>_<block>" without blanks, tabs, line breaks, ";", ".", ":", double quotes and "'".
std::u16string sheet_Name(const char16_t* displayText, std::size_t block);
std::string write_Csv(const PersonTable& table);
// One line of cells in the comma-separated form: quoted when they hold a comma, a quote or a line break.
void append_CsvLine(std::string& out, const std::vector<std::u16string>& cells);
// A flat OpenDocument spreadsheet: a sheet per block of 128 columns.
std::string write_FlatSpreadsheet(const PersonTable& table, const char16_t* displayText);

class CSpreadsheetExportFilter : public plugin::CFileExportFilter {
public:
    explicit CSpreadsheetExportFilter(bool spreadsheet) : spreadsheet_(spreadsheet) {}
    // S_OK when the file was written; E_INVALIDARG without a column list or a way to choose one; E_FAIL
    // without columns or when LibreOffice is missing or fails (nothing is written then).
    HRESULT apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) override;

protected:
    const char16_t* get_Extension() override { return spreadsheet_ ? u"xls" : u"csv"; }
    const char16_t* get_Description() override;
    const GUID* get_FilterClass() override;

private:
    HRESULT get_Columns(IUnknown* target, IUnknown* persons, LONG_PTR value, HWND owner, IUnknown** out);
    // Converts the table through LibreOffice into the file; E_FAIL, and no file, when that fails.
    HRESULT write_Workbook(const PersonTable& table, IUnknown* target);

    bool spreadsheet_;
    // The tree's table configurations, when the filter had to make them.
    ComPtr<IUnknown> tables_;
};

class CExcelExport final : public CSpreadsheetExportFilter {
public:
    CExcelExport() : CSpreadsheetExportFilter(true) {}
};

class CCsvExport final : public CSpreadsheetExportFilter {
public:
    CCsvExport() : CSpreadsheetExportFilter(false) {}
};

}  // namespace importexport
