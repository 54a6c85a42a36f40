// The kinds of the dialog library's embedded dialogs: a view or a dialog asks the library for the dialog of a
// kind, and the library makes it in the dialog-hosting control.
#pragma once

namespace dialogkind {

enum Kind : int {
    kAutoComplete = 0,        // one-line combo field with auto-completion
    kDate = 1,                // one-line date field
    kImage = 2,               // picture field of an object
    kText = 3,                // one-line text field
    kName = 4,                // given name, surname, particle and title
    kAddress = 5,             // address and communication data
    kEventPane = 6,           // one event: date, place, note, source
    kEventList = 7,           // the event list
    kEventListTable = 8,      // the event list as a grid
    kEventTypeList = 9,       // the tree of defined event types
    kPersonList = 10,         // the person list tree
    kPersons = 11,            // the person list view
    kPerson = 12,             // the person editor
    kPersonNamePage = 13,     // person page: personal events, sex, religion, alive
    kPartnerPage = 14,        // person page: partners, descendants, partner events
    kParentPage = 15,         // person page: parents, siblings, parents' events
    kAddressPage = 16,        // person page: addresses
    kMiscPage = 17,           // person page: places, source, note, reference number, occupation
    kParents = 18,            // the parents of a person
    kEditPerson = 19,         // the person editor beside a person search
    kFindPerson = 20,         // the person search
    kHtmlReport = 21,         // HTML report: list type, settings, output format, browser
    kReportPane = 22,         // report pane: list type, tree, browser
    kRelationshipGraph = 23,  // the relationship graph: the second chart's picture with its graph tree
    kStatistics = 24,         // statistics: type and chart
    kTable = 25,              // table: type and grid
    kChart = 26,              // chart pane: zoom, depth, chart control
    kPersonOptions = 27,      // chart options: the person data the chart shows
    kFamilyOptions = 28,      // the same page for the family data
    kFont = 29,               // font field
    kProgress = 30,           // progress list with a cancel button
    kViewer = 31,             // viewer pane
    kInfo = 32,               // information on a person
    kSource = 33,             // one-line source field
    kSimpleSource = 34,       // simple source citation
    kEditSource = 35,         // source editor
    kSourceable = 36,         // the sources of an object
    kSourceList = 37,         // the source list tree
    kFindSource = 38,         // the source search
    kPublication = 39,        // publication
    kUser = 40,               // user
    kPublisher = 41,          // publisher
    kNote = 42,               // note
    kObject = 43,             // object tree
    kPlugin = 44,             // plug-ins and cache
    kHtmlHelp = 45,           // HTML help pane
    kLayout = 46,             // chart layout page
    kAttachment = 47,         // attachment list
    kSelectAttachment = 48,   // attachment selection
    kTableConfig = 49,        // table configuration
    kTableManager = 50,       // table configurations
    kZoom = 51,               // zoom page
    kPersonFilter = 52,       // person filter tree
    kRichEdit = 53,           // rich-text editor
    kTreeGraphics = 54,       // chart graphics page
    kFindResult = 55,         // one search
    kFindResults = 56,        // search results
    kTip = 57,                // tip of the day
    kInfoNode = 58,           // information node
    k3dChart = 59,            // no dialog has this kind: the 3D view stays empty
    kSoundEx = 60,            // SoundEx: name and its code
    kCalendar = 61,           // calendar
    kObjectPair = 62,         // pair of objects
    kSendMail = 63,           // sending e-mail with attachments
    kSymbols = 64,            // chart symbols page
    kUpdate = 65,             // update manager
    kProperty = 66,           // property grid
    kTask = 67,               // task
    kActiveDocument = 68,     // hosted active document
    kVerify = 69,             // verification
    kCount = 70,
};

}  // namespace dialogkind
