// The page of one person and the short reference (a link with number and name) that other pages use, with
// the row helpers of the person and main pages.
#pragma once

#include <string>

#include "platform/win/types.h"

struct IEvent;
struct IUnknown;

namespace core {

class CFamily;
class CHtmlProject;
class CHtmlWriter;
class CPerson;

// "persons/d%02x/d%02x/d%02x/<kind>%02x.html" from the bytes of the person number.
std::u16string person_PagePath(LONG id, char16_t kind = u'p');
// The folder of the person's pages, "persons/d%02x/d%02x/d%02x/".
std::u16string person_Folder(LONG id);

class CHtmlPerson {
public:
    CHtmlPerson(CPerson* person, bool shortForm, const char16_t* linkTarget = nullptr)
        : person_(person), shortForm_(shortForm), linkTarget_(linkTarget ? linkTarget : u"") {}

    // The person's page; an excluded person gets none. Always true.
    bool Write(const std::u16string& fileName, CHtmlProject& project);
    void WriteContent(CHtmlWriter& writer, CHtmlProject& project);

    static void WriteNameLine(CHtmlWriter& writer, CPerson& person, bool bold);
    // The person's map page with the family-tree map; its path below the destination folder.
    static std::u16string WriteMapPage(CPerson& person, CHtmlProject& project);
    static void WriteName(CHtmlWriter& writer, CPerson& person, bool bold);
    static void WriteGivenNames(CHtmlWriter& writer, const char16_t* names, bool markup);
    // "*" and the birth date, "†" and the death date, for the event types the project includes.
    static std::u16string LifeDataText(CPerson& person, CHtmlProject& project);
    // The life data as page text, made once per person set.
    static void WriteLifeData(CHtmlWriter& writer, CHtmlProject& project, CPerson& person);

    static void WriteNumberRow(CHtmlWriter& writer, UINT label, LONG n);
    static void WriteLabelRow(CHtmlWriter& writer, UINT label, const char16_t* text,
                              IUnknown* object = nullptr);
    static void WriteMarkedRow(CHtmlWriter& writer, UINT label, const char16_t* names);
    static void WriteSectionRow(CHtmlWriter& writer, UINT label);
    // A label row whose value cell the function fills, written even when it stays empty.
    template <class Fill>
    static void WriteCustomRow(CHtmlWriter& writer, UINT label, Fill fill, IUnknown* object = nullptr) {
        begin_LabelRow(writer, label, object);
        fill(writer);
        end_LabelRow(writer);
    }
    static void WritePersonRow(CHtmlWriter& writer, CHtmlProject& project, UINT label, CPerson* person);

private:
    static void begin_LabelRow(CHtmlWriter& writer, UINT label, IUnknown* object);
    static void end_LabelRow(CHtmlWriter& writer);
    void write_Full(CHtmlWriter& writer, CHtmlProject& project);
    void write_Event(CHtmlWriter& writer, CHtmlProject& project, IEvent* event, CFamily* family);
    void write_Family(CHtmlWriter& writer, CHtmlProject& project, CFamily& family);

    CPerson* person_;
    bool shortForm_;
    std::u16string linkTarget_;
};

}  // namespace core
