/*
 * Turns a report mode number into a new report object behind IHtmlReport. Each case of the switch
 * names one report class, and a shared template creates it.
 */
#include "TavCore/export/ReportModes.h"

#include "TavCore/html/HtmlLog.h"
#include "TavCore/reports/html/CDescendantTable.h"
#include "TavCore/reports/html/CPictureTable.h"
#include "TavCore/reports/html/CReportCard.h"
#include "TavCore/reports/html/ListReports.h"
#include "platform/resources/resources.h"

namespace core {

namespace {

template <class Report>
HRESULT make_Report(IHtmlReport** out) {
    return com::create_object<Report>(out);
}

}  // namespace

HRESULT create_ReportByMode(LONG mode, IHtmlReport** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    TAV_LOG_INFO(get_HtmlLogger(), "Creating report for mode: " << mode);
    // The result starts as a failure, so a mode without a case needs no code of its own and ends
    // in the error branch below.
    HRESULT hr = E_INVALIDARG;
    switch (mode) {
        case 0:
            hr = make_Report<CPersonListReport>(out);
            break;
        case 1:
            hr = make_Report<CIndexReport>(out);
            break;
        case 2:
            hr = make_Report<CReportCard>(out);
            break;
        case 3:
            hr = make_Report<CBlankReportCard>(out);
            break;
        case 4:
            hr = make_Report<CPictureTable>(out);
            break;
        case 5:
            hr = make_Report<CDescendantTable>(out);
            break;
        default:
            break;
    }
    // An unknown mode and a failed creation end alike: the caller sees a null pointer and
    // E_INVALIDARG, whatever the creation returned, so E_INVALIDARG alone does not prove a wrong
    // mode number.
    if (FAILED(hr) || !*out) {
        TAV_LOG_ERROR(get_HtmlLogger(), "Could not generate report due to invalid mode: " << mode);
        *out = nullptr;
        return E_INVALIDARG;
    }
    return S_OK;
}

}  // namespace core
