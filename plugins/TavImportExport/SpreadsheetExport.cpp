/*
 * Turns the given persons into a table of texts, one column per configured field, and writes it as
 * comma-separated text or as an Excel workbook. apply settles the columns first and then fills one
 * row per person, which goes straight into the text or is collected in a PersonTable. For the
 * workbook, write_Workbook puts a flat OpenDocument file into a folder of its own, has LibreOffice
 * convert it and copies the result to the chosen path. That last write is reached only when the
 * conversion succeeded.
 */
#include "plugins/TavImportExport/SpreadsheetExport.h"

#include <atomic>

#include "general/IGeneral.h"
#include "model/IConfigurable.h"
#include "model/IFieldInfo.h"
#include "model/IFieldInfoList.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/ISelection.h"
#include "model/ITableConfig.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/privatefolder.h"
#include "platform/win/process.h"
#include "platform/win/sync.h"
#include "platform/win/wholefile.h"
#include "plugins/TavImportExport/ImportExportModule.h"
#include "plugins/framework/PluginModule.h"
#include "plugins/framework/Progress.h"
#include "streams/stringable.h"

namespace {

constexpr std::size_t kSheetColumns = 128;
// LibreOffice gets this long to convert a workbook.
constexpr DWORD kConvertMilliseconds = 120000;
constexpr GUID kExcelClass = {0x72E7805E, 0x5782, 0x4065, {0xA0, 0xE8, 0x14, 0x1A, 0x93, 0xE2, 0x9A, 0x21}};
constexpr GUID kCsvClass = {0x5A5B50C6, 0x3202, 0x4EB4, {0xA3, 0x93, 0x7A, 0xB1, 0xFB, 0x9E, 0x08, 0xD4}};
constexpr GUID kTableManagerClass = {
    0xF7DB6815, 0x66B4, 0x4CFC, {0xA1, 0x98, 0x26, 0x78, 0xC7, 0x7E, 0x0E, 0x5E}};

void append_CsvCell(std::string& out, const std::u16string& text) {
    const std::string cell = text::to_Utf8(text);
    // Only a cell with a comma, quote or line break is quoted, and its own quotes are doubled:
    // Berg, "Anna" becomes "Berg, ""Anna""".
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Serves element text and the table:name attribute alike, hence the escaped quote. The cast to
// unsigned char in the default case matters: where char is signed, the bytes of non-ASCII letters
// are negative and would be dropped as control characters.
std::string xml_Text(const std::u16string& text) {
    std::string escaped;
    for (char c : text::to_Utf8(text)) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                // XML 1.0 has no other control characters.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                    escaped += c;
        }
    }
    return escaped;
}

// Runs LibreOffice on the flat spreadsheet to make "<name>.xls" in the folder; false when it is missing,
// fails or takes too long.
bool convert_ToXls(const std::u16string& folder, const std::u16string& source) {
    const std::u16string program = win::find_Program(u"soffice");
    if (program.empty()) return false;
    win::ProcessStart start;
    start.program = program;
    // A profile of its own: a running LibreOffice of the user neither takes the job nor is disturbed.
    start.arguments = {u"soffice",      u"-env:UserInstallation=file://" + folder + u"profile",
                       u"--headless",   u"--norestore",
                       u"--convert-to", u"xls",
                       u"--outdir",     folder,
                       source};
    start.useStdHandles = true;
    PROCESS_INFORMATION process{};
    if (!win::start_Process(start, &process)) return false;
    const DWORD waited = WaitForSingleObject(process.hProcess, kConvertMilliseconds);
    // After a timeout the process is ended, and the answer is false whatever exit code is read
    // below, since the return also asks for a completed wait.
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    // Starts as a failure, so an exit code that cannot be read is not taken for success.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    if (process.hThread && process.hThread != process.hProcess) CloseHandle(process.hThread);
    return waited == WAIT_OBJECT_0 && code == 0;
}

}  // namespace

namespace importexport {

std::u16string cell_Name(std::size_t column, std::size_t row) {
    std::u16string letters;
    // The letters have no zero digit, so 1 is taken off before each division. Column 26 gives Z
    // and ends; column 28 gives B, leaves 1, and so becomes AB. Columns count from 1, and 0 would
    // give no letters.
    for (std::size_t n = column; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char16_t(u'A' + (n - 1) % 26));
    return letters + text::widen(std::to_string(row));
}

std::u16string sheet_Name(const char16_t* displayText, std::size_t block) {
    std::u16string name;
    // Blanks, line breaks and some punctuation are dropped: "A. Berg" in block 1 gives "ABerg_1".
    // The block number keeps the sheets of one table apart, and a null text leaves just "_0", "_1"
    // and so on.
    for (const char16_t* p = displayText ? displayText : u""; *p; ++p)
        if (std::u16string_view(u" \t\n\r;.:\"'").find(*p) == std::u16string_view::npos) name += *p;
    return name + u"_" + text::widen(std::to_string(block));
}

void append_CsvLine(std::string& out, const std::vector<std::u16string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += ',';
        append_CsvCell(out, cells[i]);
    }
    out += "\r\n";
}

// Gives for a finished table the text that apply builds row by row. Both put the titles first and
// use append_CsvLine, so a change to the line format reaches both.
std::string write_Csv(const PersonTable& table) {
    std::string out;
    append_CsvLine(out, table.titles);
    for (const auto& row : table.rows)
        append_CsvLine(out, row);
    return out;
}

std::string write_FlatSpreadsheet(const PersonTable& table, const char16_t* displayText) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
        "<office:body><office:spreadsheet>\n";
    // Writes the cells from first up to, but not including, end. A row shorter than the titles is
    // filled with empty cells, so that the columns stay aligned.
    auto cells = [&out](const std::vector<std::u16string>& row, std::size_t first, std::size_t end) {
        out += "<table:table-row>";
        for (std::size_t i = first; i < end; ++i)
            out += "<table:table-cell office:value-type=\"string\"><text:p>" +
                   xml_Text(i < row.size() ? row[i] : std::u16string()) + "</text:p></table:table-cell>";
        out += "</table:table-row>\n";
    };
    // Wide tables are split by columns: 300 titles give blocks 0, 1 and 2 with 128, 128 and 44
    // columns. Each sheet repeats its titles and holds all rows, so a person has the same row
    // number in each. No titles give no sheet.
    for (std::size_t first = 0, block = 0; first < table.titles.size(); first += kSheetColumns, ++block) {
        const std::size_t end = std::min(first + kSheetColumns, table.titles.size());
        out += "<table:table table:name=\"" + xml_Text(sheet_Name(displayText, block)) + "\">\n";
        cells(table.titles, first, end);
        for (const auto& row : table.rows)
            cells(row, first, end);
        out += "</table:table>\n";
    }
    return out + "</office:spreadsheet></office:body></office:document>\n";
}

const char16_t* CSpreadsheetExportFilter::get_Description() {
    return spreadsheet_ ? u"MS Excel Export Filter" : u"Comma Separated Values Export Filter";
}

const GUID* CSpreadsheetExportFilter::get_FilterClass() {
    return spreadsheet_ ? &kExcelClass : &kCsvClass;
}

HRESULT CSpreadsheetExportFilter::get_Columns(IUnknown* target, IUnknown* persons, LONG_PTR value, HWND owner,
                                              IUnknown** out) {
    // A table configuration that is already there is used as it is; only without one is a table
    // manager created and configured.
    if (SUCCEEDED(get(IID_ITableConfig, com::void_pp(out))) && *out) return S_OK;
    ComPtr<IObjectFactory> factory;
    if (!target || FAILED(target->QueryInterface(IID_PPV_ARGS(&factory))) || !factory) return E_INVALIDARG;
    tables_.Reset();
    HRESULT hr = factory->create_Object(kTableManagerClass, &tables_);
    if (FAILED(hr) || !tables_) return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IConfigurable> settings;
    // The answer is not looked at: the selection read below decides which columns are used.
    if (SUCCEEDED(tables_.As(&settings))) settings->Configure(owner, persons, value);
    ComPtr<ISelection> selection;
    if (FAILED(tables_.As(&selection))) return E_FAIL;
    return selection->get_Selected(IID_ITableConfig, com::void_pp(out));
}

HRESULT CSpreadsheetExportFilter::apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) {
    ComPtr<IUnknown> columns;
    // The columns come before the base class's apply, so a failure to get them ends the export
    // before that step.
    HRESULT hr = objects && target ? get_Columns(target, objects, value, owner, &columns) : E_INVALIDARG;
    if (SUCCEEDED(hr)) hr = CFileExportFilter::apply(objects, target, value, owner);
    PersonTable table;
    ComPtr<ITableConfig> config;
    ComPtr<IFieldInfoList> fields;
    LONG fieldCount = 0;
    if (SUCCEEDED(hr)) hr = columns.As(&config);
    if (SUCCEEDED(hr)) hr = config->get_Fields(&fields);
    // A configuration without fields is a failure, not an empty file.
    if (SUCCEEDED(hr) && (!fields || FAILED(fields->get_Count(&fieldCount)) || fieldCount <= 0)) hr = E_FAIL;
    if (SUCCEEDED(hr)) {
        plugin::CProgress progress(target, importexport::kTextExporting);
        std::vector<ComPtr<IFieldInfo>> list;
        for (LONG i = 1; i <= fieldCount; ++i) {
            ComPtr<IFieldInfo> field;
            fields->get_Item(i, &field);
            ComPtr<IStringable> title;
            const char16_t* text = nullptr;
            if (field && SUCCEEDED(field.As(&title))) title->get_String(&text);
            if (field && !text) field->get_Name(&text);
            table.titles.push_back(text ? text : u"");
            // Pushed even when null, so that list and titles keep the same indexes; such a column
            // has an empty title and empty cells.
            list.push_back(field);
        }
        ComPtr<IPersonManager> persons;
        ComPtr<IObjectCollection> rows;
        LONG count = 0;
        // If the persons cannot be had, the count stays 0 and the output has the titles only.
        if (SUCCEEDED(objects->QueryInterface(IID_PPV_ARGS(&persons))) &&
            SUCCEEDED(persons->get_Persons(&rows)) && rows)
            rows->get_Count(&count);
        plugin::CProgressRange range(progress, count);
        // The comma-separated text is written as the rows come; only the workbook keeps the whole table.
        std::string csv;
        if (!spreadsheet_) append_CsvLine(csv, table.titles);
        // One buffer serves all rows. Each cell is assigned anew for each person, so nothing of
        // the previous person remains.
        std::vector<std::u16string> row(list.size());
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IUnknown> person;
            // A person that cannot be fetched still makes a row, one of empty cells.
            rows->get_Item(i, &person);
            for (std::size_t column = 0; column < list.size(); ++column) {
                // A column that has no value for the person leaves its cell empty.
                const char16_t* text = nullptr;
                const ComPtr<IFieldInfo>& field = list[column];
                if (!field || !person || FAILED(field->get_Text(&text, person.Get()))) text = nullptr;
                row[column].assign(text ? text : u"");
            }
            if (spreadsheet_)
                table.rows.push_back(row);
            else
                append_CsvLine(csv, row);
            range.Step();
        }
        hr = spreadsheet_ ? write_Workbook(table, target) : write_File(file_.c_str(), csv);
    }
    release_Target();
    return hr;
}

HRESULT CSpreadsheetExportFilter::write_Workbook(const PersonTable& table, IUnknown* target) {
    const char16_t* display = nullptr;
    ComPtr<IStringable> name;
    if (target && SUCCEEDED(target->QueryInterface(IID_PPV_ARGS(&name)))) name->get_String(&display);
    IGeneral& general = plugin::general();
    const std::u16string parent = win::user_FolderIn(general.get_TempPath(), u"tav-spreadsheet");
    // Comes before anything is created inside, because the folders of all runs share this parent.
    if (!win::ensure_PrivateFolder(parent)) return E_FAIL;
    // Process id and counter together separate exports that run at once: the third one of process
    // 4711 works in "4711-3/". The final slash is needed, as file names are simply appended to the
    // folder.
    static std::atomic<int> runs{0};
    const std::u16string folder =
        parent + text::widen(std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs)) + u"/";
    if (!general.create_Folder(folder.c_str())) return E_FAIL;
    // LibreOffice names its output after the source, so "table.fods" becomes the "table.xls" read
    // below; the two names must change together.
    const std::u16string source = folder + u"table.fods";
    HRESULT hr = write_File(source.c_str(), write_FlatSpreadsheet(table, display));
    std::vector<BYTE> bytes;
    if (SUCCEEDED(hr))
        hr = convert_ToXls(folder, source) && win::read_WholeFile(folder + u"table.xls", bytes) ? S_OK
                                                                                                : E_FAIL;
    // The converted workbook is already in memory here, so the chosen file is not opened for a
    // conversion that failed.
    if (SUCCEEDED(hr))
        hr = write_File(file_.c_str(),
                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Failures above only set hr, so this is reached after them too; an early return in between
    // would leave the folder and the LibreOffice profile in it behind.
    general.remove_Folder(folder.c_str(), true);
    return hr;
}

}  // namespace importexport
