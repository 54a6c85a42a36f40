// Printing: the settings of a print device and device contexts that print. A printer context draws with cairo
// into a PDF or PostScript document that goes to a print queue of the print system (CUPS) when the document
// ends, or into a file when the document names one.
//
//     HDC dc = CreateDCW(PRINT_DRIVER_FILE, u"PDF", PRINT_PORT_FILE, &mode);
//     DOCINFOW info{sizeof(DOCINFOW), u"Title", u"/tmp/out.pdf", nullptr, 0};
//     if (StartDocW(dc, &info) > 0) { StartPage(dc); ...draw...; EndPage(dc); EndDoc(dc); }
//     DeleteDC(dc);
//
// The device space of a printer context is the printable area of the page in device pixels at the mode's
// resolution: GetDeviceCaps gives HORZRES and VERTRES (the printable area), PHYSICALWIDTH and PHYSICALHEIGHT
// (the paper), PHYSICALOFFSETX and PHYSICALOFFSETY (where the printable area starts on the paper) and
// LOGPIXELSX and LOGPIXELSY. Drawing outside the printable area is cut off, as a printer would.
#pragma once

#include "platform/gdi/gdi.h"

#include <string>

// Orientation and document format of a device mode.
inline constexpr SHORT DMORIENT_PORTRAIT = 1;
inline constexpr SHORT DMORIENT_LANDSCAPE = 2;
inline constexpr SHORT DMOUTPUT_PDF = 0;
inline constexpr SHORT DMOUTPUT_POSTSCRIPT = 1;

// The unprintable margins of a paper.
struct PaperMargins {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
    bool operator==(const PaperMargins&) const = default;
};

// The settings of one print device. A flat record, so that it travels by its bytes (dmSize plus
// dmDriverExtra) in target device descriptions and stored settings. Lengths are in 1/100 mm for the paper
// upright; landscape turns the paper (and its margins) a quarter to the left.
struct DeviceMode {
    WORD dmSize;                 // sizeof(DeviceMode)
    WORD dmDriverExtra;          // bytes that follow the record (none)
    char16_t dmDeviceName[128];  // the printer the settings belong to
    char16_t dmFormName[64];     // the paper as the user sees it ("A4")
    char dmMedia[64];            // the paper as the print system names it ("iso_a4_210x297mm")
    LONG dmPaperWidth;
    LONG dmPaperLength;
    PaperMargins dmMargins;
    SHORT dmOrientation;
    SHORT dmCopies;
    SHORT dmResolution;  // dots per inch, across and down
    SHORT dmOutput;      // DMOUTPUT_PDF or DMOUTPUT_POSTSCRIPT
    bool operator==(const DeviceMode&) const = default;
};

// Which driver, device and port a device mode is for.
struct DeviceNames {
    std::u16string driver;
    std::u16string device;
    std::u16string port;
    bool operator==(const DeviceNames&) const = default;
};

// Drivers of CreateDCW: a queue of the print system (the device is the queue's name), or the device that
// writes PDF files only: its port is the file its documents go to when they name none themselves, or
// PRINT_PORT_FILE when every document must name its file.
inline constexpr const char16_t* PRINT_DRIVER_QUEUE = u"CUPS";
inline constexpr const char16_t* PRINT_DRIVER_FILE = u"PDF";
inline constexpr const char16_t* PRINT_PORT_QUEUE = u"CUPS";
inline constexpr const char16_t* PRINT_PORT_FILE = u"FILE:";

struct DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;  // a file to write instead of printing; PRINT_PORT_FILE names none
    LPCWSTR lpszDatatype;
    DWORD fwType;
};

inline constexpr int SP_ERROR = -1;

// A printer context for the driver and device with the mode's settings (the device's own defaults when the
// mode is null). Null with the last error set when the driver or device is unknown
// (ERROR_DEV_NOT_EXIST) or the mode is not a valid device mode (ERROR_INVALID_PARAMETER).
TAV_EXPORT HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DeviceMode* mode);

// The document calls return a value above 0, or SP_ERROR with the last error set. A document started on a
// context that is no printer context, or out of order, fails with ERROR_INVALID_PARAMETER. An existing file
// is replaced only when EndDoc succeeds, and an unfinished or failed document leaves no file behind (a device
// or pipe gets the bytes as they come). A queue gets the document when EndDoc succeeds.
TAV_EXPORT int StartDocW(HDC hdc, const DOCINFOW* info);
TAV_EXPORT int StartPage(HDC hdc);
TAV_EXPORT int EndPage(HDC hdc);
// Ends an open page first.
TAV_EXPORT int EndDoc(HDC hdc);
TAV_EXPORT int AbortDoc(HDC hdc);
