// Every interface of the object model's export, GEDCOM, value and picture faces has the identity its callers
// rely on, and no two of them share one except the one documented pair.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "TavCore/model/IAddress.h"
#include "TavCore/model/IAddressList.h"
#include "TavCore/model/IAttachment.h"
#include "TavCore/model/IAttachmentList.h"
#include "TavCore/model/IAttachmentWalk.h"
#include "TavCore/model/ICaptionItem.h"
#include "TavCore/model/ICitation.h"
#include "TavCore/model/ICitationList.h"
#include "TavCore/model/ICollectionSource.h"
#include "TavCore/model/ICollectionSourceEvents.h"
#include "TavCore/model/ICollectionSourceEvents2.h"
#include "TavCore/model/IComparable.h"
#include "TavCore/model/IDate.h"
#include "TavCore/model/IDisplayImageList.h"
#include "TavCore/model/IEditCommands.h"
#include "TavCore/model/IEnumAddresses.h"
#include "TavCore/model/IEnumAttachments.h"
#include "TavCore/model/IEnumCitations.h"
#include "TavCore/model/IEnumDisplayImages.h"
#include "TavCore/model/IEnumEvents.h"
#include "TavCore/model/IEnumFieldInfo.h"
#include "TavCore/model/IEnumObjectInfo.h"
#include "TavCore/model/IEnumStatisticTypes.h"
#include "TavCore/model/IEnumTableConfigs.h"
#include "TavCore/model/IEventList.h"
#include "TavCore/model/IExportBook.h"
#include "TavCore/model/IExportSelection.h"
#include "TavCore/model/IFieldInfo.h"
#include "TavCore/model/IFieldInfoList.h"
#include "TavCore/model/IFileLink.h"
#include "TavCore/model/IFilterHolder.h"
#include "TavCore/model/IGedcomEmitter.h"
#include "TavCore/model/IGedcomEmitterMap.h"
#include "TavCore/model/IGedcomWriter.h"
#include "TavCore/model/IImageFiles.h"
#include "TavCore/model/IImageManager.h"
#include "TavCore/model/IName.h"
#include "TavCore/model/IObjectDropTarget.h"
#include "TavCore/model/IObjectPair.h"
#include "TavCore/model/IObjectSnapshot.h"
#include "TavCore/model/IOrderedList.h"
#include "TavCore/model/IPersonLink.h"
#include "TavCore/model/IPublication.h"
#include "TavCore/model/IPublisher.h"
#include "TavCore/model/IResourceZip.h"
#include "TavCore/model/IResourceZipFactory.h"
#include "TavCore/model/ISoundEx.h"
#include "TavCore/model/ISource.h"
#include "TavCore/model/IStatisticType.h"
#include "TavCore/model/IStatisticTypeList.h"
#include "TavCore/model/IStatistics.h"
#include "TavCore/model/IStatisticsFactory.h"
#include "TavCore/model/IStatisticsTable.h"
#include "TavCore/model/IStreamCopier.h"
#include "TavCore/model/ITableConfig.h"
#include "TavCore/model/ITableConfigList.h"
#include "TavCore/model/ITableManager.h"
#include "TavCore/model/IUpdateInfo.h"
#include "TavCore/model/IUser.h"
#include "TavCore/model/ModelCollections.h"

// The classes of these faces compile as declared.
#include "TavCore/attachments/AttachmentSources.h"
#include "TavCore/attachments/CAttachmentCollector.h"
#include "TavCore/attachments/CAttachmentWalk.h"
#include "TavCore/attachments/CLinkAttachment.h"
#include "TavCore/checks/CCheckContext.h"
#include "TavCore/checks/CEventRules.h"
#include "TavCore/collections/CCollectionSource.h"
#include "TavCore/download/CUrlDownload.h"
#include "TavCore/events/CEventListImpl.h"
#include "TavCore/events/CEventType.h"
#include "TavCore/events/CEventTypeList.h"
#include "TavCore/events/CStandardEventTypes.h"
#include "TavCore/events/ConnectionCursor.h"
#include "TavCore/events/EventComparisons.h"
#include "TavCore/events/TagLess.h"
#include "TavCore/export/CBook.h"
#include "TavCore/export/CExportFilter.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/gedcom/CAddressEmitter.h"
#include "TavCore/gedcom/CGedcomEmitter.h"
#include "TavCore/gedcom/CGedcomEmitterMap.h"
#include "TavCore/gedcom/CGedcomLine.h"
#include "TavCore/gedcom/CGedcomParser.h"
#include "TavCore/gedcom/CGedcomTextStream.h"
#include "TavCore/gedcom/CGedcomWriter.h"
#include "TavCore/gedcom/GedcomCharsets.h"
#include "TavCore/gedcom/GedcomReader.h"
#include "TavCore/hashes/digest.h"
#include "TavCore/images/CDisplayImages.h"
#include "TavCore/images/CFileLink.h"
#include "TavCore/images/CFileLinkObject.h"
#include "TavCore/images/CImage.h"
#include "TavCore/images/CImageEntry.h"
#include "TavCore/images/CImageManager.h"
#include "TavCore/images/CMappedFile.h"
#include "TavCore/images/CPicturePair.h"
#include "TavCore/links/PersonLinks.h"
#include "TavCore/merge/TreeMerge.h"
#include "TavCore/packages/CZipEntryWriter.h"
#include "TavCore/packages/FamilyPackages.h"
#include "TavCore/pairs/ObjectPairs.h"
#include "TavCore/personsets/CItemSet.h"
#include "TavCore/personsets/PersonHashSet.h"
#include "TavCore/product/ProductSettings.h"
#include "TavCore/resources/CResourceZip.h"
#include "TavCore/services/CSoundEx.h"
#include "TavCore/services/CUpdateInfo.h"
#include "TavCore/sources/CCitation.h"
#include "TavCore/sources/CSource.h"
#include "TavCore/sources/CSourceIdPool.h"
#include "TavCore/sources/CTavUser.h"
#include "TavCore/statistics/CStatistics.h"
#include "TavCore/statistics/CStatisticsTable.h"
#include "TavCore/tables/CFieldInfo.h"
#include "TavCore/tables/CFieldNode.h"
#include "TavCore/tables/CTableManager.h"
#include "TavCore/text/CTextBuffer.h"
#include "TavCore/text/CTextDecoder.h"
#include "TavCore/values/CAddressValue.h"
#include "TavCore/values/CDateValue.h"
#include "TavCore/values/CName.h"
#include "TavCore/values/CTextValue.h"
#include "TavCore/values/TearOffFaces.h"
#include "TavCore/walks/CObjectSet.h"
#include "TavCore/walks/PersonSetWalks.h"
#include "TavCore/xml/CXmlElementDispatcher.h"

namespace {

struct IidCase {
    const char* name;
    const IID& iid;
    const char* text;
};

const IidCase kInterfaces[] = {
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

TEST(ModelInterfaceIds, EachHeaderNamesTheIdOfItsInterface) {
    for (const IidCase& entry : kInterfaces) {
        const std::optional<GUID> parsed = com::parse_Guid(std::string_view(entry.text));
        ASSERT_TRUE(parsed) << entry.name;
        EXPECT_EQ(entry.iid, *parsed) << entry.name;
    }
}

TEST(ModelInterfaceIds, NoTwoInterfacesShareAnIdButTheFieldEnumeratorAndTableConfiguration) {
    const IID shared = com::make_guid("5CC2DED0-BF5C-4A30-B8A2-3347ECBA3656");
    std::set<std::string> seen;
    for (const IidCase& entry : kInterfaces) {
        if (entry.iid == shared) continue;
        EXPECT_TRUE(seen.insert(com::to_String(entry.iid)).second) << entry.name;
    }
    EXPECT_EQ(IID_ITableConfig, IID_IEnumFieldInfo);
}

// Names that other parts of the system use for the same interfaces resolve to one declaration.
static_assert(std::is_same_v<IExportReceiver, IExportBook>);
static_assert(std::is_same_v<IReportBook, IExportBook>);
static_assert(std::is_same_v<IInfoFilter, IExportBook>);
static_assert(std::is_same_v<IExportSelectionSite, IFilterHolder>);
static_assert(std::is_same_v<IStatisticPersons, IStatisticsTable>);
static_assert(std::is_same_v<IImageCollection, IDisplayImageList>);
static_assert(std::is_same_v<IEnumImages, IEnumDisplayImages>);
static_assert(std::is_same_v<IEditClipboard, IEditCommands>);
static_assert(std::is_same_v<IClipboardCopy, IEditCommands>);
static_assert(std::is_same_v<ITextAssign, IObjectDropTarget>);
static_assert(std::is_same_v<IFieldSet, ITableConfig>);
static_assert(std::is_same_v<IFilterSource, ICollectionSource>);
static_assert(std::is_same_v<IPublicationEditor, IUser>);
// An attachment is a file link with two more operations.
static_assert(std::is_base_of_v<IFileLink, IAttachment>);

}  // namespace
