// The statistics tables over small family files with known values, the statistics object with its type
// items and cells, and the sex shares of a real sample file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/analysis/statistics/CStatistics.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/people/sets/CPersonSet.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IEnumObjects.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IObjectSequence.h"
#include "model/IPerson.h"
#include "model/IStatisticTypeList.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace {

using Texts = std::vector<std::u16string>;

// A person record: sex letter, birth and death dates (empty for none).
std::string person(int id, const char* sex, const char* birth = "", const char* death = "") {
    // The id becomes the GEDCOM cross reference, so id 3 is written as @I3@ and a family record
    // can point to it. Only the first character of a date is tested, and an empty date leaves out
    // the whole event, not just its DATE line.
    std::string record = "0 @I" + std::to_string(id) + "@ INDI\n1 SEX " + sex + "\n";
    if (*birth) record += std::string("1 BIRT\n2 DATE ") + birth + "\n";
    if (*death) record += std::string("1 DEAT\n2 DATE ") + death + "\n";
    return record;
}

// A tree read from the records, with its statistics object.
struct Statistics {
    // Records passed as std::string are read as file contents, while a plain character pointer
    // selects the other constructor and is taken as a sample file name. A single literal record
    // therefore has to be wrapped in std::string.
    explicit Statistics(const std::string& records) {
        const std::string file = "0 HEAD\n1 CHAR UTF-8\n" + records + "0 TRLR\n";
        ComPtr<IStream> stream;
        // The stream is read while file is still in scope, so the bytes behind it last for the
        // whole read.
        EXPECT_EQ(CreateByteInputStream(&stream, file.data(), ULONG(file.size())), S_OK);
        EXPECT_EQ(core::read_GedcomStream(*coretest::tree_Of(tree.Get()), stream.Get(), nullptr), S_OK);
        make();
    }
    explicit Statistics(const char* sample) {
        const std::u16string path = text::widen(std::string(TAV_TESTDATA "/gedcom/") + sample);
        EXPECT_EQ(core::read_GedcomFile(*coretest::tree_Of(tree.Get()), path.c_str(), nullptr), S_OK);
        make();
    }
    // Both constructors call this after filling the tree. The way leads from the tree's factory
    // face to the statistics factory, which makes the object for this tree; no statistic is chosen
    // yet, so a test calls set_Type before it looks at values.
    void make() {
        ComPtr<IObjectFactory> factory;
        ComPtr<IUnknown> made;
        ComPtr<IStatisticsFactory> maker;
        EXPECT_EQ(tree.As(&factory), S_OK);
        EXPECT_EQ(factory->create_Object(IID_IStatisticsFactory, &made), S_OK);
        EXPECT_EQ(made.As(&maker), S_OK);
        EXPECT_EQ(maker->create_Statistics(&object, tree.Get()), S_OK);
    }

    // get_Size takes a null pointer for the dimension that is not wanted. The start value of -1
    // cannot be mistaken for an empty table, which reports 0.
    LONG columns() const {
        LONG count = -1;
        object->get_Size(&count, nullptr);
        return count;
    }
    LONG rows() const {
        LONG count = -1;
        object->get_Size(nullptr, &count);
        return count;
    }
    // The values lie column after column: with 20 rows, column 1 row 0 is at index 20. Nothing
    // checks the indices here, so a test asserts the size or a successful set_Type first.
    double value(LONG column, LONG row) const {
        const double* values = nullptr;
        object->get_Values(&values);
        return values[column * rows() + row];
    }
    // The labels are copied into strings, so the result stays valid when a later computation
    // replaces the table. There is one label per row, shared by the columns.
    Texts row_Labels() const {
        const char16_t* const* labels = nullptr;
        object->get_RowLabels(&labels);
        return Texts(labels, labels + rows());
    }
    // The ids of the persons of a cell, in the cell's order.
    std::vector<LONG> cell(LONG column, LONG row) const {
        // Column -1 with row -1 asks for the persons who have no value in the current statistic.
        ComPtr<IStatisticsTable> table;
        ComPtr<IPersonManager> persons;
        EXPECT_EQ(object.As(&table), S_OK);
        EXPECT_EQ(table->get_Cell(column, row, &persons), S_OK);
        return ids(persons.Get());
    }
    // Static, so that it also reads a manager which has outlived its statistics object. An item
    // that cannot be read as a person is left out, and the caller's comparison of ids then fails
    // on the missing one.
    static std::vector<LONG> ids(IPersonManager* manager) {
        ComPtr<IObjectCollection> persons;
        EXPECT_EQ(manager->get_Persons(&persons), S_OK);
        std::vector<LONG> ids;
        LONG count = 0;
        persons->get_Count(&count);
        // Collection positions start at 1 and include count.
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IUnknown> item;
            ComPtr<IPerson> person;
            LONG id = 0;
            if (SUCCEEDED(persons->get_Item(i, &item)) && SUCCEEDED(item.As(&person)) &&
                SUCCEEDED(person->get_Id(&id)))
                ids.push_back(id);
        }
        return ids;
    }

    // The initialiser runs before either constructor body, so the tree is ready to be read into.
    // Being declared first, it is also released after the statistics object.
    ComPtr<IFamilyTree> tree = coretest::new_Tree();
    ComPtr<IStatistics> object;
};

// Percentages are cut, not rounded: 2 women of 3 persons are 66.67 percent and show as 66, so the
// shares of the second case add up to 99. The row for unknown sex stays even when it counts
// nobody.
TEST(StatisticsTable, SexSharesAreTruncatedPercentages) {
    struct Case {
        std::string records;
        std::vector<double> counts;
        Texts labels;
    };
    const Case cases[] = {
        {person(1, "M") + person(2, "M") + person(3, "F") + person(4, "U"),
         {2, 1, 1},
         {u"männlich (50%)", u"weiblich (25%)", u"unbekannt (25%)"}},
        {person(1, "M") + person(2, "F") + person(3, "F"),
         {1, 2, 0},
         {u"männlich (33%)", u"weiblich (66%)", u"unbekannt (0%)"}},
    };
    for (const Case& c : cases) {
        Statistics stats(c.records);
        ASSERT_EQ(stats.object->set_Type(0), S_OK);
        ASSERT_EQ(stats.columns(), 1);
        ASSERT_EQ(stats.rows(), 3);
        for (LONG row = 0; row < 3; ++row)
            EXPECT_EQ(stats.value(0, row), c.counts[row]) << row;
        EXPECT_EQ(stats.row_Labels(), c.labels);
    }
}

// The row is the age in whole years divided by five, held at 19: one day and 4 years give row 0,
// 95 gives 19, and 125 would give 25 but lands in 19. An age of 126 counts as no value, as does a
// person without dates.
TEST(StatisticsTable, AgeClassesOfFiveYearsWithTheOldestInTheLastClass) {
    Statistics stats(person(1, "M", "1 JAN 1800", "2 JAN 1800") + person(2, "F", "1 JAN 1800", "1 JAN 1804") +
                     person(3, "M", "1 JAN 1800", "1 JAN 1895") + person(4, "F", "1 JAN 1800", "1 JAN 1925") +
                     person(5, "M", "1 JAN 1800", "1 JAN 1926") + person(6, "M"));
    ASSERT_EQ(stats.object->set_Type(1), S_OK);
    ASSERT_EQ(stats.columns(), 2);
    ASSERT_EQ(stats.rows(), 20);
    // The sum over all cells shows that four of the six persons were placed, each of them once;
    // the checks below name them.
    double total = 0;
    for (LONG column = 0; column < 2; ++column)
        for (LONG row = 0; row < 20; ++row)
            total += stats.value(column, row);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(stats.cell(0, 0), std::vector<LONG>{1});
    EXPECT_EQ(stats.cell(1, 0), std::vector<LONG>{2});
    EXPECT_EQ(stats.cell(0, 19), std::vector<LONG>{3});
    EXPECT_EQ(stats.cell(1, 19), std::vector<LONG>{4});
    EXPECT_EQ(stats.row_Labels()[19], u"95");
    // Person 5 has both dates but reached 126, one year more than person 4, and so stands beside
    // person 6, who has none.
    EXPECT_EQ(stats.cell(-1, -1), (std::vector<LONG>{5, 6}));
}

// The birth year picks the period and the sex picks the column. Person 1, born 1799 and died 1860,
// gives 61 in the period from 1750; person 2 gives 60 in the one from 1800; person 3 gives 50 in
// the one from 1850.
TEST(StatisticsTable, LifetimesAveragedByFiftyYearPeriodWithATotalRow) {
    Statistics stats(person(1, "M", "1 JAN 1799", "1 JAN 1860") + person(2, "M", "1 JAN 1810", "1 JAN 1870") +
                     person(3, "F", "1 JAN 1850", "1 JAN 1900") + person(4, "F"));
    // Types count modulo 7.
    ASSERT_EQ(stats.object->set_Type(9), S_OK);
    ComPtr<IStatisticType> type;
    LONG number = -1;
    ASSERT_EQ(stats.object->get_Type(&type), S_OK);
    // The object reports the reduced number, 9 modulo 7 = 2, and not the number that was passed
    // in.
    EXPECT_EQ(type->get_Value(&number), S_OK);
    EXPECT_EQ(number, 2);
    ASSERT_EQ(stats.rows(), 4);
    EXPECT_EQ(stats.row_Labels(), (Texts{u"1750 - 1799", u"1800 - 1849", u"1850 - 1899", u"Gesamt"}));
    EXPECT_EQ(stats.value(0, 0), 61);
    EXPECT_EQ(stats.value(0, 1), 60);
    EXPECT_EQ(stats.value(1, 2), 50);
    // The total averages over persons: (61 + 60) / 2 = 60.5 for the men.
    EXPECT_EQ(stats.value(0, 3), 60.5);
    EXPECT_EQ(stats.value(1, 3), 50);
    // A cell without persons holds 0, so a zero average alone does not tell whether anybody was
    // counted.
    EXPECT_EQ(stats.value(1, 0), 0);
    // The cell of the total row gathers the persons of its column from all periods.
    EXPECT_EQ(stats.cell(0, 3), (std::vector<LONG>{1, 2}));
    EXPECT_EQ(stats.cell(-1, -1), std::vector<LONG>{4});
    // The statistics object's own persons are those with a value, in the tree's order.
    EXPECT_EQ(Statistics::ids(stats.object.As<IPersonManager>().Get()), (std::vector<LONG>{1, 2, 3}));
}

// All births fall between 1800 and 1849, which gives one period row and the total, hence two rows.
// The checks read row 1, the total.
TEST(StatisticsTable, FamilyStatisticsUseMarriageAndChildren) {
    const std::string records =
        person(1, "M", "1 JAN 1800") + person(2, "F", "1 JUL 1805") + person(3, "M", "1 MAR 1827") +
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1 JUN 1825\n";
    struct Case {
        LONG type;
        double husband, wife;
        std::vector<LONG> noValue;
    };
    // On 1 June 1825 the husband is 25 and the wife, born in July 1805, still 19. At the child's
    // birth in March 1827 they are 27 and 21. For type 5 the men are the father with one child and
    // the son with none, so their average is 0.5.
    const Case cases[] = {
        {3, 25, 19, {3}},
        {4, 27, 21, {3}},
        // A person without family counts 0 children.
        {5, 0.5, 1, {}},
    };
    for (const Case& c : cases) {
        Statistics stats(records);
        ASSERT_EQ(stats.object->set_Type(c.type), S_OK) << c.type;
        ASSERT_EQ(stats.rows(), 2) << c.type;
        EXPECT_EQ(stats.value(0, 1), c.husband) << c.type;
        EXPECT_EQ(stats.value(1, 1), c.wife) << c.type;
        EXPECT_EQ(stats.cell(-1, -1), c.noValue) << c.type;
    }
}

// Without one usable birth year there is no period to build a row from. In the first case person 2
// has a death date but no birth date, which gives no lifetime either.
TEST(StatisticsTable, PeriodsWithoutAnyKeyYearGiveNoTable) {
    struct Case {
        LONG type;
        std::string records;
        std::vector<LONG> noValue;
    };
    const Case cases[] = {
        {2, person(1, "M") + person(2, "F", "", "1 JAN 1900"), {1, 2}},
        // A birth date without a year gives a value but places it in no period and in no list.
        {5, person(1, "M", "JUN") + person(2, "F"), {2}},
    };
    for (const Case& c : cases) {
        Statistics stats(c.records);
        // The computation fails and the table is empty, yet the list of persons without a value is
        // filled and can still be read.
        EXPECT_EQ(stats.object->set_Type(c.type), E_FAIL) << c.type;
        EXPECT_EQ(stats.columns(), 0) << c.type;
        EXPECT_EQ(stats.rows(), 0) << c.type;
        EXPECT_EQ(stats.cell(-1, -1), c.noValue) << c.type;
    }
}

TEST(StatisticsTable, DescendantDepthsGroupPersonsReachedFromTheSource) {
    Statistics stats(person(1, "M") + person(2, "F") + person(3, "M") + person(4, "F") +
                     "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n");
    // The source holds the father and a single person; the child is reached from the father.
    core::CFamilyTree& tree = *coretest::tree_Of(stats.tree.Get());
    PersonHashSet start{tree.find_PersonById(1)->person_Face(), tree.find_PersonById(4)->person_Face()};
    ComPtr<IPersonManager> source;
    ASSERT_EQ(copy_PersonSetObject(&source, start), S_OK);
    CStatisticsTable table;
    ASSERT_TRUE(table.set_Kind(6, source.Get(), CProgress(nullptr)));
    // Column 0 holds 2 + 1 = 3 persons although the source has two. The labels jump from 1 to 3,
    // so a row index must not be worked out from its label.
    ASSERT_EQ(table.rows_, 2);
    EXPECT_EQ(table.rowLabels_, (Texts{u"1", u"3"}));
    EXPECT_EQ(table.value(0, 0), 2);
    EXPECT_EQ(table.value(0, 1), 1);
    EXPECT_EQ(table.cell(0, 1).size(), 1u);
    EXPECT_EQ(table.cell(0, 1).front().person.Get(), tree.find_PersonById(1)->person_Face());
}

TEST(StatisticsTable, SexSharesOfASampleFileMatchTheTree) {
    Statistics stats("royal92.ged");
    // Filled in the row order of statistic 0: sex 1 goes to row 0, sex 2 to row 1 and sex 0,
    // unknown, to row 2.
    double counts[3] = {};
    ComPtr<IPersonManager> manager;
    ComPtr<IObjectCollection> persons;
    ASSERT_EQ(stats.tree.As(&manager), S_OK);
    ASSERT_EQ(manager->get_Persons(&persons), S_OK);
    LONG count = 0;
    persons->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        ComPtr<IPerson> person;
        LONG sex = -1;
        ASSERT_EQ(persons->get_Item(i, &item), S_OK);
        ASSERT_EQ(item.As(&person), S_OK);
        person->get_Sex(&sex);
        if (sex == 1) counts[0] += 1;
        if (sex == 2) counts[1] += 1;
        if (sex == 0) counts[2] += 1;
    }
    ASSERT_EQ(stats.object->set_Type(0), S_OK);
    for (LONG row = 0; row < 3; ++row)
        EXPECT_EQ(stats.value(0, row), counts[row]) << row;
    // Guards against an empty tree, for which the comparisons above would hold with zeros on both
    // sides.
    EXPECT_GT(counts[0], 0);
}

TEST(StatisticsObject, TypesBeforeAndAfterAComputation) {
    Statistics stats(person(1, "M"));
    ComPtr<IStatisticType> type;
    LONG number = -1;
    ASSERT_EQ(stats.object->get_Type(&type), S_OK);
    EXPECT_EQ(type->get_Value(&number), S_OK);
    // The types run from 0 to 6, so 7 on a fresh object means that none has been computed.
    EXPECT_EQ(number, 7);

    // A negative type is refused and leaves the statistic as it was.
    ASSERT_EQ(stats.object->set_Type(0), S_OK);
    EXPECT_EQ(stats.object->set_Type(-1), E_INVALIDARG);
    ASSERT_EQ(stats.object->get_Type(&type), S_OK);
    type->get_Value(&number);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(stats.rows(), 3);

    ComPtr<IObjectInfo> info;
    ComPtr<IUnknown> properties;
    ComPtr<IObjectSequence> rows;
    ASSERT_EQ(stats.object.As(&info), S_OK);
    ASSERT_EQ(info->get_Properties(&properties), S_OK);
    ASSERT_EQ(properties.As(&rows), S_OK);
    LONG count = 0;
    rows->get_Count(&count);
    EXPECT_EQ(count, 7);

    ComPtr<IStatisticTypeList> types;
    ASSERT_EQ(stats.object->get_Types(&types), S_OK);
    types->get_Count(&count);
    ASSERT_EQ(count, 7);
    // Positions start at 1 and type numbers at 0, so item 1 carries type 0 and item 7 carries type
    // 6.
    for (LONG i = 1; i <= 7; ++i) {
        ComPtr<IStatisticType> item;
        const char16_t* name = nullptr;
        ASSERT_EQ(types->get_Item(i, &item), S_OK);
        item->get_Value(&number);
        EXPECT_EQ(number, i - 1);
        ASSERT_EQ(item->get_Name(&name), S_OK);
        EXPECT_NE(std::u16string(name), u"");
    }
}

// Both the cell's person manager and a collection taken from it are kept, since each must hold its
// persons without help from the table.
TEST(StatisticsObject, CellsOutliveTheObjectAndLaterComputations) {
    Statistics stats(person(1, "M") + person(2, "F") + person(3, "M"));
    ASSERT_EQ(stats.object->set_Type(0), S_OK);
    ComPtr<IStatisticsTable> table;
    ComPtr<IPersonManager> males;
    ASSERT_EQ(stats.object.As(&table), S_OK);
    ASSERT_EQ(table->get_Cell(0, 0, &males), S_OK);
    ComPtr<IObjectCollection> persons;
    ASSERT_EQ(males->get_Persons(&persons), S_OK);
    // Another statistic replaces the table's lists, then the object goes.
    ASSERT_EQ(stats.object->set_Type(1), S_OK);
    // The table face and stats.object are references to the same object, so both have to go before
    // it can be destroyed.
    table.Reset();
    stats.object.Reset();
    // This asks the surviving manager for a new collection, while the count below uses the one
    // fetched before the change.
    EXPECT_EQ(Statistics::ids(males.Get()), (std::vector<LONG>{1, 3}));
    LONG count = 0;
    EXPECT_EQ(persons->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
}

}  // namespace
