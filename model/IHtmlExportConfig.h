// The settings of an HTML export as its set-up wizard edits them: target folder and upload, the indexes,
// the graphics, the author data and the output form. The export reads them when it runs.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IFtpSite;

// The author data printed on the pages; the texts stay owned by the configuration.
struct HtmlAuthorTexts {
    const char16_t* name;
    const char16_t* address;
    const char16_t* email;
    const char16_t* homepage;
    const char16_t* copyright;
};

struct IHtmlExportConfig : IUnknown {
    TAV_INTERFACE(IHtmlExportConfig, IUnknown, "3C1F6E52-8B0D-4C57-9E2A-6D4B1A7F0C93")
    // The site of the upload (one reference).
    virtual HRESULT get_FtpSite(IFtpSite** out) = 0;
    // The texts stay owned by the configuration until it is changed.
    virtual HRESULT get_Destination(const char16_t** folder) = 0;
    [[nodiscard]] virtual HRESULT put_Destination(const char16_t* folder) = 0;
    virtual HRESULT get_Upload(BOOL* on) = 0;
    [[nodiscard]] virtual HRESULT put_Upload(BOOL on) = 0;
    virtual HRESULT get_BackgroundImage(const char16_t** path) = 0;
    [[nodiscard]] virtual HRESULT put_BackgroundImage(const char16_t* path) = 0;
    virtual HRESULT get_UseBackground(BOOL* on) = 0;
    [[nodiscard]] virtual HRESULT put_UseBackground(BOOL on) = 0;
    virtual HRESULT get_MakeHelp(BOOL* on) = 0;
    [[nodiscard]] virtual HRESULT put_MakeHelp(BOOL on) = 0;
    virtual HRESULT get_ShowResult(BOOL* on) = 0;
    [[nodiscard]] virtual HRESULT put_ShowResult(BOOL on) = 0;
    virtual HRESULT get_MakeZip(BOOL* on) = 0;
    [[nodiscard]] virtual HRESULT put_MakeZip(BOOL on) = 0;
    // S_OK when an HTML Help compiler is installed, S_FALSE when not.
    virtual HRESULT is_HelpCompilerInstalled() = 0;
    virtual HRESULT get_Author(HtmlAuthorTexts* out) = 0;
    [[nodiscard]] virtual HRESULT put_Author(const HtmlAuthorTexts* texts) = 0;
    // The family-tree chart of every person and its three numbers: A (0 to 10000), B (10 to 500) and C (1 to
    // 100): the chart's height, its font resolution and its font size.
    virtual HRESULT get_PersonCharts(BOOL* on) = 0;
    [[nodiscard]] virtual HRESULT put_PersonCharts(BOOL on) = 0;
    virtual HRESULT get_ChartNumbers(LONG* a, LONG* b, LONG* c) = 0;
    [[nodiscard]] virtual HRESULT put_ChartNumbers(LONG a, LONG b, LONG c) = 0;
    // Kind 1: the family-tree charts; kind 0: all other pictures.
    virtual HRESULT get_PictureFormat(LONG kind, LONG* format, BOOL* flag) = 0;
    [[nodiscard]] virtual HRESULT put_PictureFormat(LONG kind, LONG format, BOOL flag) = 0;
    // The generations shown around a person; -1 for all.
    virtual HRESULT get_Generations(LONG* count) = 0;
    [[nodiscard]] virtual HRESULT put_Generations(LONG count) = 0;
    // The 23 indexes (0 to 22): their names and whether each is made; E_INVALIDARG outside.
    virtual HRESULT get_IndexName(LONG index, const char16_t** name) = 0;
    virtual HRESULT get_IndexMade(LONG index, BOOL* on) = 0;
    [[nodiscard]] virtual HRESULT put_IndexMade(LONG index, BOOL on) = 0;
};

inline constexpr const IID& IID_IHtmlExportConfig = IHtmlExportConfig::tav_iid;

inline constexpr LONG kHtmlIndexCount = 23;
