// The interfaces and classes of the person, search, undo, list, feature, event and check objects: each
// interface has the identity the model gives it, aliases name the same interface, no two share an identity,
// and every header compiles.
#include "model/IAddressSet.h"
#include "model/IAttachmentList.h"
#include "model/IClipboardCommands.h"
#include "model/ICloneable.h"
#include "model/ICollectionSource.h"
#include "model/ICommandItem.h"
#include "model/ICommandItemList.h"
#include "model/ICommandItems.h"
#include "model/IComparable.h"
#include "model/ICopyFrom.h"
#include "model/ICopyTo.h"
#include "model/IDataChecker.h"
#include "model/IDelegatingCommand.h"
#include "model/IEditCommand.h"
#include "model/IEditCommand10.h"
#include "model/IEditCommand11.h"
#include "model/IEditCommand7.h"
#include "model/IEditCommand8.h"
#include "model/IEditCommandImpl.h"
#include "model/IEditDialog.h"
#include "model/IEnumAttachments.h"
#include "model/IEnumCommandItems.h"
#include "model/IEnumFeatureLists.h"
#include "model/IEnumFeatures.h"
#include "model/IEnumObjectInfo.h"
#include "model/IEnumOleUndoUnits.h"
#include "model/IEnumPersonManagers.h"
#include "model/IEnumSources.h"
#include "model/IEnumValidationMessages.h"
#include "model/IEvent.h"
#include "model/IEvent2.h"
#include "model/IEventBase.h"
#include "model/IExchangeSexCommand.h"
#include "model/IFamilyEvents.h"
#include "model/IFamilyTreeTest.h"
#include "model/IFeatureCollection.h"
#include "model/IFeatureList.h"
#include "model/IFeatureListCollection.h"
#include "model/IFindResult.h"
#include "model/IMailSender.h"
#include "model/IMergedList.h"
#include "model/INote.h"
#include "model/INullCommand.h"
#include "model/IObjectDrop.h"
#include "model/IObjectEditCommand.h"
#include "model/IObjectLinkCommand.h"
#include "model/IObjectPairCommand.h"
#include "model/IObjectProvider.h"
#include "model/IObjectSequence.h"
#include "model/IObjectSnapshot.h"
#include "model/IOleUndoManager.h"
#include "model/IOleUndoUnit.h"
#include "model/IParentsSelection.h"
#include "model/IPersonCreator.h"
#include "model/IPersonEvents.h"
#include "model/IPersonManagerList.h"
#include "model/IPersonOfCommand.h"
#include "model/IPersonOrder.h"
#include "model/IReportFactory.h"
#include "model/ISearch.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "model/ISortOrder.h"
#include "model/ISourceCollection.h"
#include "model/ISourceCreator.h"
#include "model/ISourceOwner.h"
#include "model/ISourceSearch.h"
#include "model/IStructureEvents.h"
#include "model/IText.h"
#include "model/ITextObjectCommand.h"
#include "model/ITextObjectPairCommand.h"
#include "model/IUndoAction.h"
#include "model/IUndoManager.h"
#include "model/IValidationMessage.h"
#include "model/IValidationMessageList.h"
#include "model/IValidationResults.h"
#include "model/IVersionInfo.h"
#include "model/UndoStep.h"

// The class shapes compile as included here.
#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCore/app/CVersionInfo.h"
#include "TavCore/editing/CEditCommandKind.h"
#include "TavCore/editing/undo/CUndoStack.h"
#include "TavCore/formats/textimport/CTextImport.h"
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/ObjectHelpers.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/ProductTexts.h"
#include "TavCore/foundation/notify/RelayFaces.h"
#include "TavCore/foundation/settings/CIniSettings.h"
#include "TavCore/foundation/settings/CSettingsStore.h"
#include "TavCore/people/orders/CPersonOrder.h"
#include "TavCore/record/dates/CJulianDate.h"
#include "TavCore/record/notes/CNoteRecord.h"
#include "TavCore/record/values/CAddressRecord.h"
#include "TavCore/record/values/CAddressSlots.h"
#include "TavCore/record/values/CNameParts.h"
#include "TavCore/record/values/ReligionCodes.h"
#include "TavCore/tree/persons/PersonTexts.h"

#include "TavCore/analysis/checks/CDataChecker.h"
#include "TavCore/analysis/checks/CValidationMessage.h"
#include "TavCore/analysis/checks/CValidationResults.h"
#include "TavCore/app/CFamilyTreeTest.h"
#include "TavCore/app/CHelpTarget.h"
#include "TavCore/app/mail/CMailSender.h"
#include "TavCore/app/mail/CTempAttachments.h"
#include "TavCore/editing/undo/CChildUnit.h"
#include "TavCore/editing/undo/CImageUnit.h"
#include "TavCore/editing/undo/CPartnerUnit.h"
#include "TavCore/editing/undo/CPersonAddUnit.h"
#include "TavCore/editing/undo/CUndoManager.h"
#include "TavCore/editing/undo/CUndoUnit.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/notify/RelayFaces.h"
#include "TavCore/people/lists/CFamilyRoot.h"
#include "TavCore/people/lists/CListMerged.h"
#include "TavCore/people/lists/CParentsSelection.h"
#include "TavCore/people/lists/PersonLists.h"
#include "TavCore/people/orders/CSortOrder.h"
#include "TavCore/record/events/CBirthValue.h"
#include "TavCore/record/events/CBurialValue.h"
#include "TavCore/record/events/CChristeningValue.h"
#include "TavCore/record/events/CDeathEvent.h"
#include "TavCore/record/events/CDeathValue.h"
#include "TavCore/record/events/CDivorceValue.h"
#include "TavCore/record/events/CEngagementValue.h"
#include "TavCore/record/events/CEvent.h"
#include "TavCore/record/events/CEventValue.h"
#include "TavCore/record/events/CMarriageValue.h"
#include "TavCore/record/events/CTypedEventValue.h"
#include "TavCore/record/features/CFeatureCatalog.h"
#include "TavCore/record/features/CFeatureList.h"
#include "TavCore/record/images/CImageLink.h"
#include "TavCore/record/images/CImageList.h"
#include "TavCore/record/notes/CNote.h"
#include "TavCore/record/sources/CNumberedSourceList.h"
#include "TavCore/record/sources/CSourceList.h"
#include "TavCore/record/values/CAddressSet.h"
#include "TavCore/search/CFindResult.h"
#include "TavCore/search/CSearch.h"
#include "TavCore/search/CSearchHitList.h"
#include "TavCore/search/CSourceMatchList.h"
#include "TavCore/search/CSourceSearch.h"
#include "TavCore/tree/creators/CPersonCreatorImpl.h"
#include "TavCore/tree/creators/CSourceCreator.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "TavCore/tree/persons/CPersonFace.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/com/guid.h"

#include "model/IFeatureCatalog.h"

namespace {

// One row of the identity table: the constant the code uses beside the text it must equal. The two
// are written down separately, so a slip in either one shows as a difference.
struct IidCaseA {
    // Appears in failure messages and is not compared with anything. A wrong name here would fail
    // no test, but would send the reader of a failure to the wrong interface.
    const char* name;
    // A reference, so a row refers to the constant itself and not to a copy, and its value is read
    // when a test runs.
    const IID& iid;
    // Without braces, in capitals and in groups of 8, 4, 4, 4 and 12 digits. The comparison is
    // between strings, so a small letter would fail even where the identity is the same.
    const char* text;  // as the model writes it
};

// Both tests below run over these rows, so adding a row is enough to have an interface checked for
// its value and against all the others. An interface whose header is included above but which has
// no row, such as IEventBase, is checked here for compiling and no more. The order of the rows
// does not affect the outcome. The three OLE undo interfaces, IOleUndoManager, IOleUndoUnit and
// IEnumOleUndoUnits, carry the identities Windows defines for them, so they cannot be chosen anew.
// An alias must not get a row: it would repeat its interface's identity and fail the second test.
const IidCaseA kInterfacesA[] = {
    {"IAddressSet", IID_IAddressSet, "35EB7779-F3DA-46DE-A32C-F939C06C409F"},
    {"IAttachmentList", IID_IAttachmentList, "8FD718C8-C540-4980-9D98-603604B8A10D"},
    {"IClipboardCommands", IID_IClipboardCommands, "9960C28B-5FB3-4D95-A4FB-7312B7825DA6"},
    {"ICloneable", IID_ICloneable, "9A45A36A-E295-4ECA-BF6E-117933E651B1"},
    {"ICollectionSource", IID_ICollectionSource, "A5874CB3-3050-4966-B027-B55262FAFCA9"},
    {"ICommandItem", IID_ICommandItem, "6415B303-44D7-44A6-BB06-09B79DD951F5"},
    {"ICommandItemList", IID_ICommandItemList, "2654EF3E-7698-4E9F-8879-DF2C9B93832F"},
    {"ICommandItems", IID_ICommandItems, "71B21AA6-1C02-4898-9E04-212428101F65"},
    {"IComparable", IID_IComparable, "08EC7385-6F62-417D-B2A9-42875E521ABE"},
    {"ICopyFrom", IID_ICopyFrom, "3ED82359-578D-4848-970F-7E6B606C3FB8"},
    {"ICopyTo", IID_ICopyTo, "6BDEC087-9CD2-4E5C-991A-A55C97CB1885"},
    {"IDataChecker", IID_IDataChecker, "BF41D236-8122-48DB-B0F2-EE7BAF473825"},
    {"IDelegatingCommand", IID_IDelegatingCommand, "7A9BD7AE-1DAE-4736-9689-7FC173A3A24F"},
    {"IEditCommand10", IID_IEditCommand10, "1C149483-1B90-4995-AC99-B25D78FD188A"},
    {"IEditCommand11", IID_IEditCommand11, "261A869F-148A-4805-A0C7-7D8605A6433E"},
    {"IEditCommand7", IID_IEditCommand7, "71977CD3-966D-4A77-A90A-B538B896E3EE"},
    {"IEditCommand8", IID_IEditCommand8, "9024CDD5-02B3-4714-B69F-458E6AB68ABB"},
    {"IEditCommandImpl", IID_IEditCommandImpl, "BDDBBE09-20EC-4801-BD60-3300F23A0EB0"},
    {"IEditDialog", IID_IEditDialog, "DE458BFB-B467-4DAE-AFC7-BBCC90C9EB2D"},
    {"IEnumAttachments", IID_IEnumAttachments, "E4595929-D5C1-47C4-9F87-8C0A0612740B"},
    {"IEnumCommandItems", IID_IEnumCommandItems, "A4ABE62C-04F4-4155-BB2A-FB2FA356B7D0"},
    {"IEnumFeatureLists", IID_IEnumFeatureLists, "41F3FF4F-14D5-4312-BD55-C908A7A4CB1E"},
    {"IEnumFeatures", IID_IEnumFeatures, "27FA9F28-49E2-428E-83BB-AD3173D28710"},
    {"IEnumObjectInfo", IID_IEnumObjectInfo, "DD887941-7CF5-4F1F-93D3-AD85067F723F"},
    {"IEnumOleUndoUnits", IID_IEnumOleUndoUnits, "B3E7C340-EF97-11CE-9BC9-00AA00608E01"},
    {"IEnumPersonManagers", IID_IEnumPersonManagers, "0820D73C-F0B2-4E6B-995A-7317440067B6"},
    {"IEnumSources", IID_IEnumSources, "10D6F117-B044-4DB0-B0B8-51589751C81B"},
    {"IEnumValidationMessages", IID_IEnumValidationMessages, "415A8FE9-526F-4E12-9F8E-9D16A830818C"},
    {"IEvent", IID_IEvent, "BBF71B57-E875-42DD-A851-924363A1B579"},
    {"IEvent2", IID_IEvent2, "30DB2D3F-8CC5-48D0-8292-C8B239C6DEAD"},
    {"IExchangeSexCommand", IID_IExchangeSexCommand, "D69EBF02-48A3-4888-AA1C-C67E03C3A260"},
    {"IFamilyEvents", IID_IFamilyEvents, "8791C6D3-20B4-40F4-B942-CF7D98F79832"},
    {"IFamilyTreeTest", IID_IFamilyTreeTest, "77C4E9CD-D458-4FEE-B709-A23660247D0C"},
    {"IFeatureCollection", IID_IFeatureCollection, "32B1887D-223D-49CD-B9A9-6C0181C9FD4C"},
    {"IFeatureList", IID_IFeatureList, "F43E1BC1-E584-4824-B8EB-8C4E52D68AF4"},
    {"IFeatureListCollection", IID_IFeatureListCollection, "0CD6A262-8A5F-4B75-B975-ED7037054859"},
    {"IFindResult", IID_IFindResult, "D868F9C0-DBA7-4292-ABDA-577C1ADE47A2"},
    {"IMailSender", IID_IMailSender, "8BE1A4E3-6290-4768-9274-45EDE778B46B"},
    {"IMergedList", IID_IMergedList, "81F2E955-1CE4-441F-9E41-0D4F643EB632"},
    {"INote", IID_INote, "533B3BD5-DCA3-4513-BC14-A8B642C82F45"},
    {"INullCommand", IID_INullCommand, "0E1B56E0-1754-4824-A5BF-55D1125B5F5C"},
    {"IObjectDrop", IID_IObjectDrop, "86E879BA-4563-45D5-A507-3C2D1266FDAD"},
    {"IObjectEditCommand", IID_IObjectEditCommand, "AE5D74B7-4D2A-4F1B-97AE-B30695A24698"},
    {"IObjectLinkCommand", IID_IObjectLinkCommand, "367E5130-17DB-40E1-9DCB-704BE20AF697"},
    {"IObjectPairCommand", IID_IObjectPairCommand, "CBEE5A39-969B-4559-A4E0-0F7E863FFFAF"},
    {"IObjectProvider", IID_IObjectProvider, "147A9280-F348-425E-909B-1F27EC139245"},
    {"IObjectSequence", IID_IObjectSequence, "56AE78EB-569C-4E19-A599-B58B7FA54D7F"},
    {"IObjectSnapshot", IID_IObjectSnapshot, "694C4660-7237-4BCA-A70A-41804BBD46E7"},
    {"IOleUndoManager", IID_IOleUndoManager, "D001F200-EF97-11CE-9BC9-00AA00608E01"},
    {"IOleUndoUnit", IID_IOleUndoUnit, "894AD3B0-EF97-11CE-9BC9-00AA00608E01"},
    {"IParentsSelection", IID_IParentsSelection, "F7F63C57-C8D7-4F77-A6EE-78BE9918D888"},
    {"IPersonCreator", IID_IPersonCreator, "CFEB1B84-5269-4C43-BD73-04A70EBC2297"},
    {"IPersonEvents", IID_IPersonEvents, "08737FF9-0A00-46BB-92D2-EBAFD89C686D"},
    {"IPersonManagerList", IID_IPersonManagerList, "56AF2765-1290-4183-AEB7-60EC61BA8B8B"},
    {"IPersonOfCommand", IID_IPersonOfCommand, "6533F5A4-C5FF-4B5B-A02E-AC8CDA15770B"},
    {"IPersonOrder", IID_IPersonOrder, "59C5896D-0B84-44C5-9FA9-9B4860FC364F"},
    {"IReportFactory", IID_IReportFactory, "2DAB02E6-AF47-4330-AFE4-1CF9DB2EB434"},
    {"ISearch", IID_ISearch, "8B20AB2E-2F0B-4764-BE33-D5F64F48E6F6"},
    {"ISelection", IID_ISelection, "B11E58AB-F3BE-41AF-9729-71FC78018837"},
    {"ISelectionTarget", IID_ISelectionTarget, "BA10F133-B059-44F3-8026-29F77E5DD994"},
    {"ISortOrder", IID_ISortOrder, "50ABE045-51B1-4D47-9C0D-DB3B0A33AB41"},
    {"ISourceCollection", IID_ISourceCollection, "34545041-09A0-4D83-8561-6D9EDB104A38"},
    {"ISourceCreator", IID_ISourceCreator, "CEE4C4BC-68D3-4B8E-8D86-1BB959EE08D0"},
    {"ISourceOwner", IID_ISourceOwner, "63134E85-546B-4C92-B4B3-B6EDDAAE6455"},
    {"ISourceSearch", IID_ISourceSearch, "973E27EC-4899-484C-9977-0E7F7531F9C4"},
    {"IStructureEvents", IID_IStructureEvents, "18C5310B-DE90-4DB2-B664-FF2372CBDC56"},
    {"IText", IID_IText, "2BA595A6-3192-4877-89A2-0D3A8D0CD4E2"},
    {"ITextObjectCommand", IID_ITextObjectCommand, "0BFF0923-44CB-48F3-A11D-B0A359FB47B1"},
    {"ITextObjectPairCommand", IID_ITextObjectPairCommand, "E9E099BF-6BAC-436B-BB29-037A867E91A7"},
    {"IUndoAction", IID_IUndoAction, "5E3590DC-D4A2-4866-AD49-6D9F34CC73AA"},
    {"IUndoManager", IID_IUndoManager, "91AE9416-F2BD-4CF5-8053-82A5319FAF75"},
    {"IValidationMessage", IID_IValidationMessage, "4984F899-A6EA-4618-AF31-05BAB10820F6"},
    {"IValidationMessageList", IID_IValidationMessageList, "199FC39C-4F38-474D-9F13-AB328FAA17A1"},
    {"IValidationResults", IID_IValidationResults, "B3AC65F5-C292-4324-A056-1704CA660D54"},
    {"IVersionInfo", IID_IVersionInfo, "58C5BC8A-F4F4-4B71-B61F-43C24D92E8EA"},
    {"IFeatureCatalog", IID_IFeatureCatalog, "AA2C7292-E179-4BC0-9FFC-CAE9B61EEE4C"},
};

// Identities are a contract between separately built parts: a caller asks for an interface by this
// value, so a changed digit would make the query fail at run time with no complaint from the
// compiler. Comparing with a written text turns such a change into a named failure.
TEST(ModelAInterfaces, EachIdentityIsTheOneTheModelGives) {
    for (const auto& c : kInterfacesA) {
        // The braces are added here because to_String writes them: the row for IText must give
        // "{2BA595A6-3192-4877-89A2-0D3A8D0CD4E2}". EXPECT lets the loop go on after a mismatch,
        // so one run reports every wrong row, each with its name.
        EXPECT_EQ(com::to_String(c.iid), "{" + std::string(c.text) + "}") << c.name;
    }
}

// Catches what the first test cannot: a row copied with both its constant and its text still
// agrees with itself. If two interfaces did share a value, a query for one could be answered with
// a pointer to the other, and calls through it would land in the wrong methods.
TEST(ModelAInterfaces, NoTwoShareAnIdentity) {
    // Holds the text forms, since strings bring the ordering a std::set needs. Equal identities
    // give equal texts, so nothing is lost by comparing them this way.
    std::set<std::string> seen;
    for (const auto& c : kInterfacesA) {
        // The insert reports false in its second member when the text is already there. The name
        // printed is that of the later row: if IText had the value of INote, the message would say
        // IText, and the earlier partner has to be looked up by its value.
        EXPECT_TRUE(seen.insert(com::to_String(c.iid)).second) << c.name;
    }
}

// Names that other callers use for the same interface resolve to one declaration.
static_assert(std::is_same_v<IPersonChangeEvents, IPersonEvents>);
// Together with the assertion before it, this makes the person and list names one type. A class
// that receives both kinds of change therefore implements one interface and names it once: listing
// both names as direct bases would not compile.
static_assert(std::is_same_v<IListChangeEvents, IPersonEvents>);
// Asks for the same type, which is stricter than the same identity: a second declaration with
// equal methods and an equal value would fail here, while a query at run time would not notice it.
static_assert(std::is_same_v<IFamilyChangeEvents, IFamilyEvents>);
// Link changes arrive through the family interface too, so an object that answers IFamilyEvents
// needs no further face for them.
static_assert(std::is_same_v<ILinkChangeEvents, IFamilyEvents>);
// A pointer held under either name can be passed where the other is expected, with no cast and no
// query, because the compiler sees one type.
static_assert(std::is_same_v<IFilterSource, ICollectionSource>);
// The report is the whole result object. It is not IValidationMessageList, which has a row and an
// identity of its own in the table.
static_assert(std::is_same_v<IValidationReport, IValidationResults>);
// In spite of its name, this too stands for the results and not for IValidationMessageList. Code
// that wants the latter has to ask for it by its full name.
static_assert(std::is_same_v<IMessageList, IValidationResults>);
// The plural matters: this is the clipboard interface, not a relative of IEditCommand7 or the
// other numbered command interfaces, each of which has its own identity.
static_assert(std::is_same_v<IEditCommands, IClipboardCommands>);
// The second of three names for the clipboard interface. A change to the methods of
// IClipboardCommands reaches the users of all three, so look for each name before changing it.
static_assert(std::is_same_v<IEditClipboard, IClipboardCommands>);
// Not to be confused with ICopyTo and ICopyFrom, which are interfaces of their own with separate
// rows above.
static_assert(std::is_same_v<IClipboardCopy, IClipboardCommands>);
// A query made under this name uses the identity listed for IMailSender, the value with which the
// sender's tests also create the object.
static_assert(std::is_same_v<ISendMail, IMailSender>);
// Names the owner of the sources, not the collection: ISourceCollection is a separate interface
// with a different identity.
static_assert(std::is_same_v<ICitations, ISourceOwner>);
// This and the next assertion tie two names to one address interface, so a person's addresses and
// those of another owner are reached through the same methods.
static_assert(std::is_same_v<IPersonAddresses, IAddressSet>);
// If the two names ever have to differ, this line fails to compile first, which points to the
// callers that rely on their being one type.
static_assert(std::is_same_v<IAddressOwner, IAddressSet>);
// Stands for the catalog, and not for IFeatureCollection or IFeatureListCollection, whose names
// are close but whose identities differ.
static_assert(std::is_same_v<ITreeObjects, IFeatureCatalog>);

// The death event answers the event operations under its own identity: neither face derives from the other.
static_assert(!std::is_base_of_v<IEvent, IEvent2> && !std::is_base_of_v<IEvent2, IEvent>);

}  // namespace
