// The output of the linear report: text, breaks and style scopes. The RTF sink formats them; the text sink
// keeps only the text and the breaks.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

namespace core {

// put_Break kinds.
inline constexpr LONG kBreakParagraph = 0;
inline constexpr LONG kBreakTab = 1;
inline constexpr LONG kBreakNoBreakSpace = 2;

// begin_Style flags.
inline constexpr LONG kStyleBold = 0x01;
inline constexpr LONG kStyleItalic = 0x02;
inline constexpr LONG kStyleUnderline = 0x04;
inline constexpr LONG kStyleStrike = 0x08;
inline constexpr LONG kStyleSmaller = 0x10;
inline constexpr LONG kStyleLarger = 0x20;
inline constexpr LONG kStyleHeading1 = 0x40;
inline constexpr LONG kStyleHeading2 = 0x80;
inline constexpr LONG kStyleHeading3 = 0x100;

}  // namespace core

struct IReportSink : IUnknown {
    TAV_INTERFACE(IReportSink, IUnknown, "BBC1BE93-DA44-415E-8AC5-1AA016EE6C9C")
    // 0 ends the paragraph, 1 a tab, 2 a non-breaking space; other kinds do nothing.
    virtual HRESULT put_Break(LONG kind) = 0;
    virtual HRESULT put_Text(const char16_t* text) = 0;
    virtual HRESULT begin_Style(LONG flags) = 0;
    virtual HRESULT end_Style() = 0;
    virtual HRESULT begin_Heading1() = 0;
    virtual HRESULT begin_Heading2() = 0;
    virtual HRESULT begin_Heading3() = 0;
};

inline constexpr const IID& IID_IReportSink = IReportSink::tav_iid;
