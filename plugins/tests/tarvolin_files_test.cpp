// Whole files: kennedy.ged and royal92.ged written in the data-file dialect by the generator
// (fixtures/tarvolin/make_gdf.py) and imported into fresh trees hold the persons, names, sexes, birth and
// death dates, families and children that the GEDCOM reader reads from the same files.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TavCore/tests/tree_fixtures.h"
#include "model/IDate.h"
#include "model/IDocumentFile.h"
#include "model/IEvent.h"
#include "model/IFamily.h"
#include "model/IItemCollection.h"
#include "model/IName.h"
#include "model/IObjectCollection.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "plugins/Tarvolin/TarvolinFilter.h"
#include "plugins/tests/run_tool.h"

namespace {

std::string utf8(const char16_t* text) {
    return text ? text::to_Utf8(text) : std::string();
}

// Gives "packed/qualifier", or an empty string when the person has no such event or the event has
// no date. A date of zeros reads "0/0" and so stays distinct from a missing one.
std::string date_Of(IPerson* person, const char16_t* tag) {
    ComPtr<IEvent> event;
    ComPtr<IDate> date;
    if (FAILED(person->get_Event(tag, &event)) || !event || FAILED(event->get_Date(&date)) || !date)
        return {};
    LONG packed = 0;
    SHORT qualifier = 0;
    date->get_Packed(&packed);
    date->get_Qualifier(&qualifier);
    return std::to_string(packed) + "/" + std::to_string(qualifier);
}

// A null person gives 0, which lets the caller treat a missing partner like one the file does not
// hold.
LONG id_Of(IPerson* person) {
    LONG id = 0;
    if (person) person->get_Id(&id);
    return id;
}

// The numbers of the persons the data file holds.
std::set<LONG> file_Persons(const std::string& path) {
    std::set<LONG> ids;
    std::istringstream lines(tavtest::TempFolder::read_File(path));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("0 @I", 0) == 0 && line.find("@ INDI") != std::string::npos)
            ids.insert(std::stol(line.substr(4)));
    return ids;
}

// One line per person of the file: names, sex, dates, and each family's partner with its children. A partner
// that the file does not hold (made for children whose family names one partner) shows as "made"; the family
// of such a partner without children counts as none (the readers differ on whether to keep it).
std::map<LONG, std::string> summary(IFamilyTree* tree, const std::set<LONG>& persons) {
    std::map<LONG, std::string> lines;
    for (LONG id : persons) {
        ComPtr<IPerson> person;
        // A person the tree does not know gets no line at all, which the comparison then reports
        // as "(missing)" for the imported tree.
        if (FAILED(tree->find_Person(id, &person))) continue;
        ComPtr<IName> name;
        const char16_t *given = nullptr, *surname = nullptr;
        if (SUCCEEDED(person->get_Name(&name)) && name) {
            name->get_Part(0, &given);
            name->get_Part(2, &surname);
        }
        LONG sex = 0;
        person->get_Sex(&sex);
        std::string line = utf8(given) + "|" + utf8(surname) + "|" + std::to_string(sex) + "|" +
                           date_Of(person.Get(), u"BIRT") + "|" + date_Of(person.Get(), u"DEAT");
        ComPtr<IItemCollection> families;
        LONG count = 0;
        if (SUCCEEDED(person->get_Families(&families)) && families) families->get_Count(&count);
        // A sorted set, so the order in which a reader adds the families makes no difference, and
        // equal entries count once.
        std::set<std::string> links;
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IUnknown> item;
            ComPtr<IFamily> family;
            if (FAILED(families->get_Item(i, &item)) || FAILED(item.As(&family))) continue;
            ComPtr<IPerson> partner;
            family->get_Partner(person.Get(), &partner);
            const LONG partnerId = id_Of(partner.Get());
            // A couple's entry reads "partner 12: 13 14", with the children's numbers in ascending
            // order; an absent partner has the number 0 and shows as "made" too.
            std::string link =
                "partner " + (persons.count(partnerId) ? std::to_string(partnerId) : "made") + ":";
            ComPtr<IObjectCollection> children;
            LONG kids = 0;
            if (SUCCEEDED(family->get_Children(&children)) && children) children->get_Count(&kids);
            std::set<LONG> ids;
            for (LONG k = 1; k <= kids; ++k) {
                ComPtr<IUnknown> kid;
                ComPtr<IPerson> child;
                if (SUCCEEDED(children->get_Item(k, &kid)) && SUCCEEDED(kid.As(&child)))
                    ids.insert(id_Of(child.Get()));
            }
            for (LONG kid : ids)
                link += " " + std::to_string(kid);
            if (!ids.empty() || persons.count(partnerId)) links.insert(link);
        }
        for (const std::string& link : links)
            line += "|" + link;
        lines[id] = line;
    }
    return lines;
}

// The parameter pairs a GEDCOM file name with the number of persons its data file must hold.
class TarvolinFiles : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(TarvolinFiles, ImportsWhatTheGedcomReaderReads) {
    const auto [name, persons] = GetParam();
    tavtest::TempFolder folder;
    tavtest::TestRegistry registry;
    const std::string data = folder.path("family.gdf");
    ASSERT_TRUE(plugintest::make_DataFile(name, data));

    // The reference tree: the GEDCOM file itself, opened through the tree's own document
    // interface.
    coretest::Tree gedcom;
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(gedcom.face.As(&document), S_OK);
    ASSERT_EQ(document->FileOpen(text::widen(std::string(TAV_TESTDATA "/gedcom/") + name).c_str(), nullptr),
              S_OK);

    coretest::Tree imported;
    ComPtr<tarvolin::CTarvolinFilter> filter = com::make_object<tarvolin::CTarvolinFilter>();
    // apply receives only the target tree, so the data file has to be set on the filter
    // beforehand.
    filter->put_Path(text::widen(data).c_str());
    ComPtr<ITreeFilter> apply;
    ASSERT_EQ(filter->QueryInterface(IID_PPV_ARGS(&apply)), S_OK);
    ASSERT_EQ(apply->apply(imported.face.Get(), 0, nullptr), S_OK);

    // The numbers come from the data file and not from a tree, so partners that a reader makes up
    // are not compared as persons of their own.
    const std::set<LONG> ids = file_Persons(data);
    // Guards the comparison below, which would find no differences if the generator had written a
    // file without persons.
    EXPECT_EQ(ids.size(), std::size_t(persons));
    const std::map<LONG, std::string> expected = summary(gedcom.face.Get(), ids),
                                      read = summary(imported.face.Get(), ids);
    int differences = 0;
    for (const auto& [id, line] : expected) {
        auto found = read.find(id);
        const std::string other = found == read.end() ? "(missing)" : found->second;
        // The counter rises for each difference, but only the first five are printed in full: with
        // 12 differences there are five messages, and the final check reports 12.
        if (other != line && ++differences <= 5) ADD_FAILURE() << id << ": " << line << "\n  read: " << other;
    }
    EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, TarvolinFiles,
                         ::testing::Values(std::pair<const char*, int>{"kennedy.ged", 208},
                                           std::pair<const char*, int>{"royal92.ged", 3010}));

}  // namespace
