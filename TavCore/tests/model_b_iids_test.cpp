// Every interface of the object model's export, GEDCOM, value and picture faces has the identity its callers
// rely on, and no two of them share one except the one documented pair.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/IAddress.h"
#include "model/IAddressList.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IAttachmentWalk.h"
#include "model/ICaptionItem.h"
#include "model/ICitation.h"
#include "model/ICitationList.h"
#include "model/ICollectionSource.h"
#include "model/ICollectionSourceEvents.h"
#include "model/ICollectionSourceEvents2.h"
#include "model/IComparable.h"
#include "model/IDate.h"
#include "model/IDisplayImageList.h"
#include "model/IEditCommands.h"
#include "model/IEnumAddresses.h"
#include "model/IEnumAttachments.h"
#include "model/IEnumCitations.h"
#include "model/IEnumDisplayImages.h"
#include "model/IEnumEvents.h"
#include "model/IEnumFieldInfo.h"
#include "model/IEnumObjectInfo.h"
#include "model/IEnumStatisticTypes.h"
#include "model/IEnumTableConfigs.h"
#include "model/IEventList.h"
#include "model/IExportBook.h"
#include "model/IExportSelection.h"
#include "model/IFieldInfo.h"
#include "model/IFieldInfoList.h"
#include "model/IFileLink.h"
#include "model/IFilterHolder.h"
#include "model/IGedcomEmitter.h"
#include "model/IGedcomEmitterMap.h"
#include "model/IGedcomWriter.h"
#include "model/IImageFiles.h"
#include "model/IImageManager.h"
#include "model/IName.h"
#include "model/IObjectDropTarget.h"
#include "model/IObjectPair.h"
#include "model/IObjectSnapshot.h"
#include "model/IOrderedList.h"
#include "model/IPersonLink.h"
#include "model/IPublication.h"
#include "model/IPublisher.h"
#include "model/IResourceZip.h"
#include "model/IResourceZipFactory.h"
#include "model/ISoundEx.h"
#include "model/ISource.h"
#include "model/IStatisticType.h"
#include "model/IStatisticTypeList.h"
#include "model/IStatistics.h"
#include "model/IStatisticsFactory.h"
#include "model/IStatisticsTable.h"
#include "model/IStreamCopier.h"
#include "model/ITableConfig.h"
#include "model/ITableConfigList.h"
#include "model/ITableManager.h"
#include "model/IUpdateInfo.h"
#include "model/IUser.h"
#include "model/ModelCollections.h"

// The classes of these faces compile as declared.
#include "TavCore/analysis/checks/CCheckContext.h"
#include "TavCore/analysis/checks/CEventRules.h"
#include "TavCore/analysis/statistics/CStatistics.h"
#include "TavCore/analysis/statistics/CStatisticsTable.h"
#include "TavCore/analysis/tables/CFieldInfo.h"
#include "TavCore/analysis/tables/CFieldNode.h"
#include "TavCore/analysis/tables/CTableManager.h"
#include "TavCore/app/download/CUrlDownload.h"
#include "TavCore/app/resources/CResourceZip.h"
#include "TavCore/app/services/CUpdateInfo.h"
#include "TavCore/export/CBook.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/formats/gedcom/CAddressEmitter.h"
#include "TavCore/formats/gedcom/CExportFilter.h"
#include "TavCore/formats/gedcom/CGedcomEmitter.h"
#include "TavCore/formats/gedcom/CGedcomEmitterMap.h"
#include "TavCore/formats/gedcom/CGedcomLine.h"
#include "TavCore/formats/gedcom/CGedcomParser.h"
#include "TavCore/formats/gedcom/CGedcomTextStream.h"
#include "TavCore/formats/gedcom/CGedcomWriter.h"
#include "TavCore/formats/gedcom/GedcomCharsets.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/text/CTextBuffer.h"
#include "TavCore/formats/text/CTextDecoder.h"
#include "TavCore/formats/xml/CXmlElementDispatcher.h"
#include "TavCore/formats/zip/CZipEntryWriter.h"
#include "TavCore/formats/zip/FamilyPackages.h"
#include "TavCore/foundation/collections/CCollectionSource.h"
#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "TavCore/people/merge/TreeMerge.h"
#include "TavCore/people/sets/CItemSet.h"
#include "TavCore/people/sets/PersonHashSet.h"
#include "TavCore/people/walks/PersonSetWalks.h"
#include "TavCore/record/attachments/AttachmentSources.h"
#include "TavCore/record/attachments/CAttachmentCollector.h"
#include "TavCore/record/attachments/CAttachmentWalk.h"
#include "TavCore/record/attachments/CLinkAttachment.h"
#include "TavCore/record/events/CEventListImpl.h"
#include "TavCore/record/events/CEventType.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/events/CStandardEventTypes.h"
#include "TavCore/record/events/ConnectionCursor.h"
#include "TavCore/record/events/EventComparisons.h"
#include "TavCore/record/events/TagLess.h"
#include "TavCore/record/images/CDisplayImages.h"
#include "TavCore/record/images/CFileLink.h"
#include "TavCore/record/images/CFileLinkObject.h"
#include "TavCore/record/images/CImage.h"
#include "TavCore/record/images/CImageEntry.h"
#include "TavCore/record/images/CImageManager.h"
#include "TavCore/record/images/CMappedFile.h"
#include "TavCore/record/images/CPicturePair.h"
#include "TavCore/record/pairs/ObjectPairs.h"
#include "TavCore/record/sources/CCitation.h"
#include "TavCore/record/sources/CSource.h"
#include "TavCore/record/sources/CSourceIdPool.h"
#include "TavCore/record/sources/CTavUser.h"
#include "TavCore/record/values/CAddressValue.h"
#include "TavCore/record/values/CDateValue.h"
#include "TavCore/record/values/CName.h"
#include "TavCore/record/values/CTextValue.h"
#include "TavCore/search/CSoundEx.h"
#include "TavCore/tree/links/LinkChanges.h"

namespace {

// Checks a hand-written table of interface identities with two run-time tests, and a list of
// alternative interface names at compile time. A row ties the IID constant from a model header to
// the same id spelled out as text. The first test parses the text and compares it with the
// constant; the second leaves the text aside and compares the constants with one another. Both
// walk the same table, so an interface is covered only once it has a row there. The compile-time
// checks look at types alone and stop the build when a name no longer means the expected
// interface.
struct IidCaseB {
    // Serves the failure messages, where it tells which row broke; no test compares it with the
    // constant beside it.
    const char* name;
    // A reference, so the row reads the very constant the header provides and not a second copy of
    // its value. It must be bound when the row is initialised, so a row cannot leave it out.
    const IID& iid;
    // The expected id as hexadecimal digits in the 8-4-4-4-12 form, without braces. It is typed
    // out here and not derived from the header, so changing the header's constant alone makes the
    // first test fail.
    const char* text;
};

// One row for each interface, in alphabetical order. A new interface needs its header included
// above and a row here, since neither test counts the rows or notices an absent one. The rows of
// IEnumFieldInfo and ITableConfig carry the same text; the second test depends on that pair and
// treats it apart from the others.
const IidCaseB kInterfacesB[] = {
    {"IAddress", IID_IAddress, "ADBC3272-CD12-4244-919F-67188FF2477D"},
    {"IAddressList", IID_IAddressList, "6E956DE4-523B-4908-9E70-26E6EAE09F11"},
    {"IAttachment", IID_IAttachment, "7760572D-561E-4C2E-BD5B-3F1900881875"},
    {"IAttachmentList", IID_IAttachmentList, "8FD718C8-C540-4980-9D98-603604B8A10D"},
    {"IAttachmentWalk", IID_IAttachmentWalk, "213D11A2-0D40-4AD6-8163-A5EF67385CC2"},
    {"ICaptionItem", IID_ICaptionItem, "F19D527E-7383-4DCA-8E24-01BB321574C2"},
    {"ICitation", IID_ICitation, "BDE57DCF-A0ED-456B-ACAC-0024242D5B33"},
    {"ICitationList", IID_ICitationList, "918D1FF4-EFB6-4BA2-9231-288FDD13D4D8"},
    {"ICollectionSource", IID_ICollectionSource, "A5874CB3-3050-4966-B027-B55262FAFCA9"},
    {"ICollectionSourceEvents", IID_ICollectionSourceEvents, "59D8E6D7-E7F8-41E1-8F10-53E0401A1984"},
    {"ICollectionSourceEvents2", IID_ICollectionSourceEvents2, "0DB14B99-F758-458C-BF0B-15991EFB95AB"},
    {"IComparable", IID_IComparable, "08EC7385-6F62-417D-B2A9-42875E521ABE"},
    {"IDate", IID_IDate, "195BEBD1-2370-4D03-AD0F-406B6C72904E"},
    {"IDisplayImageList", IID_IDisplayImageList, "B445BE8B-9EFE-4D64-B914-B2F99407186E"},
    {"IEditCommands", IID_IEditCommands, "9960C28B-5FB3-4D95-A4FB-7312B7825DA6"},
    {"IEnumAddresses", IID_IEnumAddresses, "B89C71BD-F47F-4583-96CE-D3F3AD04C61E"},
    {"IEnumAttachments", IID_IEnumAttachments, "E4595929-D5C1-47C4-9F87-8C0A0612740B"},
    {"IEnumCitations", IID_IEnumCitations, "0FE294C3-146E-49E3-BD5B-B1C855648689"},
    {"IEnumDisplayImages", IID_IEnumDisplayImages, "1259159D-D9DB-4907-AEA9-FAA5242E674C"},
    {"IEnumEvents", IID_IEnumEvents, "8010F74A-DB8F-4CAE-8DB5-8B7CE41BADE2"},
    {"IEnumFieldInfo", IID_IEnumFieldInfo, "5CC2DED0-BF5C-4A30-B8A2-3347ECBA3656"},
    {"IEnumObjectInfo", IID_IEnumObjectInfo, "DD887941-7CF5-4F1F-93D3-AD85067F723F"},
    {"IEnumStatisticTypes", IID_IEnumStatisticTypes, "A82063D6-D7B1-4D56-BAED-88472011ED3C"},
    {"IEnumTableConfigs", IID_IEnumTableConfigs, "857E8C48-0E1F-447F-B7F7-48A136D6BF7A"},
    {"IEventList", IID_IEventList, "A1213B10-CF83-4063-AFD0-C2C967449D0E"},
    {"IExportBook", IID_IExportBook, "F417F2B9-E34E-4870-92CE-419A2CFD8428"},
    {"IExportSelection", IID_IExportSelection, "2ABACBA4-8A96-4CE4-B826-25A6D51E516F"},
    {"IFieldInfo", IID_IFieldInfo, "4D002F0A-EFB8-4E2D-A5C1-258950609C6A"},
    {"IFieldInfoList", IID_IFieldInfoList, "11CE6DED-B142-4844-B9F0-A9A468446698"},
    {"IFileLink", IID_IFileLink, "31BE2BB7-BBDD-4340-B8B5-7E27E667281B"},
    {"IFilterHolder", IID_IFilterHolder, "0BA48999-1912-4285-9420-F7891EC613E4"},
    {"IGedcomEmitter", IID_IGedcomEmitter, "CE77B1B9-0ACD-4469-9B9D-8A4AAE746DB0"},
    {"IGedcomEmitterMap", IID_IGedcomEmitterMap, "F51E4581-77D0-473C-88CB-40222A989626"},
    {"IGedcomWriter", IID_IGedcomWriter, "2EE805EF-3FAF-44CB-BB05-5E2B4148DC62"},
    {"IImageFiles", IID_IImageFiles, "A7AA37A9-7C36-4806-A303-E9033ED84B88"},
    {"IImageManager", IID_IImageManager, "AD603037-4144-4F58-8FE9-EFDC94D64658"},
    {"IName", IID_IName, "087EC0CB-F14B-4FAB-9524-A39E41DDD8D5"},
    {"IObjectDropTarget", IID_IObjectDropTarget, "86E879BA-4563-45D5-A507-3C2D1266FDAD"},
    {"IObjectPair", IID_IObjectPair, "8985ECE7-D68B-4411-B1C7-A08966680623"},
    {"IObjectSnapshot", IID_IObjectSnapshot, "694C4660-7237-4BCA-A70A-41804BBD46E7"},
    {"IOrderedList", IID_IOrderedList, "6234B75B-5ED1-49F3-A2FA-53D7EDBF35E0"},
    {"IPersonLink", IID_IPersonLink, "8B2BAD58-88DB-4084-B1EB-535F4FB20FB0"},
    {"IPublication", IID_IPublication, "D9322F4B-BDFF-4134-A696-2ED7FA919487"},
    {"IPublisher", IID_IPublisher, "4076DB88-7E53-4629-903C-C1DF202164E4"},
    {"IResourceZip", IID_IResourceZip, "EEF29D28-B5AF-40F8-B41D-33E2476E3C7A"},
    {"IResourceZipFactory", IID_IResourceZipFactory, "005D5AB5-0392-41EF-A8EC-71FC12611CF7"},
    {"ISoundEx", IID_ISoundEx, "D87397B9-8A31-412C-9019-5EBE80CA562F"},
    {"ISource", IID_ISource, "BB92E0F4-33AC-4C93-A199-2B0BE0092363"},
    {"IStatisticType", IID_IStatisticType, "65A588F0-2776-4BDB-AD93-B0AF85515C61"},
    {"IStatisticTypeList", IID_IStatisticTypeList, "4D33C5C2-1243-45DB-B312-F08090741035"},
    {"IStatistics", IID_IStatistics, "41DCD60F-7633-400F-A9D1-246108CBB5A7"},
    {"IStatisticsFactory", IID_IStatisticsFactory, "0F6ECCB2-AE14-413B-AE80-4C531EF92520"},
    {"IStatisticsTable", IID_IStatisticsTable, "5E122683-47D4-468E-92AD-E6114AB60B26"},
    {"IStreamCopier", IID_IStreamCopier, "300B3AA8-433E-4369-B170-0489D25485F5"},
    {"ITableConfig", IID_ITableConfig, "5CC2DED0-BF5C-4A30-B8A2-3347ECBA3656"},
    {"ITableConfigList", IID_ITableConfigList, "E55FB007-FB58-4B64-B982-5E1433DFDEFC"},
    {"ITableManager", IID_ITableManager, "F7DB6815-66B4-4CFC-A198-2678C77E0E5E"},
    {"IUpdateInfo", IID_IUpdateInfo, "FBC280E6-D014-41CA-B13F-330B8042B4D7"},
    {"IUser", IID_IUser, "77A58878-99E1-4535-9F42-D9FC0B01EC57"},
};

// Turns the text of each row into a GUID and compares all of it with the constant. Callers built
// against an id find an interface by that value alone, so a single changed digit in a header has
// to show up here.
TEST(ModelInterfaceIds, EachHeaderNamesTheIdOfItsInterface) {
    for (const IidCaseB& entry : kInterfacesB) {
        // The parser gives an optional, so a mistyped text in the table is told apart from an id
        // that parses but differs.
        const std::optional<GUID> parsed = com::parse_Guid(std::string_view(entry.text));
        // Must stop the test and not merely record a failure: the next line dereferences the
        // optional, which is undefined when it is empty.
        ASSERT_TRUE(parsed) << entry.name;
        // A mismatch is only recorded, so one run lists every row whose id differs.
        EXPECT_EQ(entry.iid, *parsed) << entry.name;
    }
}

// Collects the ids in a set and reports an id that is already there. Without this check, two rows
// could agree with their headers in the first test and still hold one id, and a query for that id
// could not tell which interface the caller means.
TEST(ModelInterfaceIds, NoTwoInterfacesShareAnIdButTheFieldEnumeratorAndTableConfiguration) {
    // The one id that is allowed twice. It is written out again here and not taken from either
    // constant, so a change to one of the two headers cannot move the exception along with it.
    const IID shared = com::make_guid("5CC2DED0-BF5C-4A30-B8A2-3347ECBA3656");
    // Holds the ids as text, because std::set needs an ordering and std::string brings one.
    std::set<std::string> seen;
    for (const IidCaseB& entry : kInterfacesB) {
        // Passes over both rows of the pair by value. Without this, IEnumFieldInfo would enter the
        // set first and ITableConfig, further down the table, would be reported as a duplicate.
        if (entry.iid == shared) continue;
        // insert gives a pair whose second member is false when the text was already in the set.
        // The name printed is therefore the later of the two clashing rows; the earlier one has to
        // be looked up by its id.
        EXPECT_TRUE(seen.insert(com::to_String(entry.iid)).second) << entry.name;
    }
    // The loop skipped the pair, so their equality is checked here. An object asked for this id
    // gets only the id, not the name the caller used, so the two interfaces cannot be told apart
    // by a query.
    EXPECT_EQ(IID_ITableConfig, IID_IEnumFieldInfo);
}

// Names that other parts of the system use for the same interfaces resolve to one declaration.
static_assert(std::is_same_v<IExportReceiver, IExportBook>);
// Asks for the same type, not for a derived one: a pointer to either name then converts to the
// other without a cast, and a method declared with one name overrides a method declared with the
// other.
static_assert(std::is_same_v<IReportBook, IExportBook>);
// The third name for IExportBook, after IExportReceiver and IReportBook. All three are one type,
// so functions overloaded on two of them would be the same function declared twice.
static_assert(std::is_same_v<IInfoFilter, IExportBook>);
// Despite the similar name this is not IExportSelection, which has a row and an id of its own in
// the table.
static_assert(std::is_same_v<IExportSelectionSite, IFilterHolder>);
// The match is IStatisticsTable and not IStatistics; the table gives those two different ids.
static_assert(std::is_same_v<IStatisticPersons, IStatisticsTable>);
// Goes together with the next check: the list and its IEnum counterpart each have a shorter second
// name, and both must keep pointing to the display image interfaces.
static_assert(std::is_same_v<IImageCollection, IDisplayImageList>);
static_assert(std::is_same_v<IEnumImages, IEnumDisplayImages>);
// This name and the one in the next check both mean IEditCommands, so they are also the same type
// as each other.
static_assert(std::is_same_v<IEditClipboard, IEditCommands>);
static_assert(std::is_same_v<IClipboardCopy, IEditCommands>);
// The two names have nothing in common, so only this check shows that code using ITextAssign
// depends on the methods and the id of IObjectDropTarget.
static_assert(std::is_same_v<ITextAssign, IObjectDropTarget>);
// Through ITableConfig this name also leads to the id that IEnumFieldInfo uses, so a query made
// for IFieldSet falls under the same exception as the pair above.
static_assert(std::is_same_v<IFieldSet, ITableConfig>);
// Not to be mixed up with IFilterHolder, which goes by the name IExportSelectionSite above and has
// a different id.
static_assert(std::is_same_v<IFilterSource, ICollectionSource>);
// The type is IUser, although IPublication and IPublisher exist as well; each of the three has its
// own id in the table.
static_assert(std::is_same_v<IPublicationEditor, IUser>);
// An attachment is a file link with two more operations.
static_assert(std::is_base_of_v<IFileLink, IAttachment>);

}  // namespace
