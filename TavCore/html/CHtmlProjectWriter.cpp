/*
 * Runs one HTML export of a person set. Write first puts the style sheet and images in place, then
 * makes the person pages, the indices, the main page, the list of indices and the start page with
 * its frames, and at last, as the options ask, a help file, a zip and an upload. The steps share
 * the project: it gathers the names of the files and, in its help object, the contents and
 * keywords. The list of indices, the help project, the zip and the upload read what was gathered,
 * so they have to follow the pages.
 */
#include "TavCore/html/CHtmlProjectWriter.h"

#include <vector>

#include "TavCommon/connections/CProgress.h"
#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/app/resources/CResourceZip.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlIndexPages.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/CHtmlPersonList.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlDelivery.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/search/index/CIndex.h"
#include "TavCore/search/index/PersonLineCache.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/CFamilyTreeData.h"
#include "TavCore/tree/persons/CPerson.h"
#include "general/IGeneral.h"
#include "model/IEventTypeCollection.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureCollection.h"
#include "model/IFeatureList.h"
#include "model/IFeatureListCollection.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/IResourceZip.h"
#include "model/IResourceZipFactory.h"
#include "platform/resources/resources.h"
#include "platform/win/file.h"
#include "streams/streams.h"
#include "streams/stringable.h"

namespace core {

namespace {

constexpr UINT kIndicesText = 4174;
constexpr UINT kMainText = 4518;
constexpr WORD kImagesResource = 20000;
constexpr UINT kPersonsText = 4543;
constexpr UINT kEventTypesText = 4544;
// The help contents and keywords of the ancestor and descendant indices list this many generations of an
// entry's relatives and link the entry to its index page for the rest: listing every ancestor and descendant
// of every person made the help project grow with the square of the tree, beyond what the compiler takes.
constexpr int kHelpGenerations = 3;

constexpr char16_t kStyleSheet[] =
    u"DIV,MENU,BODY,TABLE,TR,TD,OL,UL,P  {\n\tcolor : black;\n\tfont-family : \"Verdana\", \"Arial\", "
    u"sans-serif;\n "
    u"font-size: 14px;\n}\nBODY  {\n\ttext-align : justify;\n\tbackground-attachment : fixed;\n\tfont-weight "
    u": "
    u"normal;\n}\na {\n\t\t\t\ttext-decoration: none;\n}\nA:link  {\n\tcolor : Purple;\n\tfont-weight : "
    u"normal;\n}\nA:active {\n\t\t\t\ttext-decoration: none;        \n\tcolor: #FF9A00;\n}\nA:visited  "
    u"{\n\tcolor "
    u": Navy;\n\tfont-weight : normal;\n}\nA:hover {\n\t\t\t\tcolor: Blue;\n\t\t\t\ttext-decoration: "
    u"underline;\n}\nEM  {\n\tfont-family : \"Trebuchet MS\", \"Verdana\", \"Arial\", "
    u"sans-serif;\n\tfont-weight "
    u": bold;\n\tfont-style : normal;\n\tcolor : Navy;\n}\nCODE  {\n\tfont-family : Courier;\n font-size: "
    u"14px;\n\tcolor : Navy;\n}\nUL LI  {\n\tcolor : black;\n\tfont-family : \"Verdana\", \"Arial\", "
    u"sans-serif;\n font-size: 14px;\n\tmargin-top : 2ex;\n}\nLISTING  {\n\tfont-family : "
    u"Courier;\n\tfont-weight "
    u": normal;\n font-size: 14px;\n\tcolor : Navy;\n}\nH1  {\n\tfont-family : \"Trebuchet MS\", "
    u"\"Verdana\", "
    u"\"Arial\", sans-serif;\n\tfont-weight : bold;\n font-size: 32px;\n\tcolor : navy;\n\ttext-align : "
    u"center;\n}\nH2  {\n\tfont-family : \"Trebuchet MS\", \"Verdana\", \"Arial\", "
    u"sans-serif;\n\tfont-weight : "
    u"bold;\n font-size: 18px;\n\tcolor : navy;\n\ttext-align : left;\n}\nH3  {\n\tfont-family : \"Trebuchet "
    u"MS\", "
    u"\"Verdana\", \"Arial\", sans-serif;\n\tfont-weight : bold;\n font-size: 18px;\n\tcolor : "
    u"navy;\n\ttext-align "
    u": left;\n}\n";

// The family file's name without folder and extension.
std::u16string tree_Name(CFamilyTree* tree) {
    if (!tree) return {};
    std::u16string name = tree->data().fileName_;
    // The folder goes first, so that a dot in a folder's name is not taken for the extension:
    // "D:/old.trees/oak" gives "oak". Then the last dot cuts, so "oak.2.ged" gives "oak.2"; a dot
    // in first place stays, as cutting there would leave an empty name.
    const std::size_t slash = name.find_last_of(u"/\\");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos && dot > 0) name.erase(dot);
    return name;
}

// The persons of the set in its order.
std::vector<CPerson*> persons_Of(IPersonManager* persons) {
    std::vector<CPerson*> out;
    ComPtr<IObjectCollection> collection;
    if (!persons || FAILED(persons->get_Persons(&collection)) || !collection) return out;
    LONG count = 0;
    collection->get_Count(&count);
    out.reserve(static_cast<std::size_t>(count));
    // The collection counts from 1. An item that is no person, or has no CPerson behind its
    // interface, is passed over, so the result can be shorter than count. The references taken
    // here end with each turn while the result holds bare pointers: the set has to keep the
    // persons alive as long as the list is used.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        ComPtr<IPerson> person;
        if (SUCCEEDED(collection->get_Item(i, &item)) && item && SUCCEEDED(item.As(&person)))
            if (CPerson* object = CPerson::from_Face(person.Get())) out.push_back(object);
    }
    return out;
}

// The main page's counts of the tree: its event types, then the features of each feature list.
void write_TreeCounts(CHtmlWriter& writer, CFamilyTree* tree) {
    if (!tree) return;
    ComPtr<IEventTypeCollection> types;
    LONG count = 0;
    if (SUCCEEDED(tree->enumerate(&types)) && types && SUCCEEDED(types->get_Count(&count)))
        CHtmlPerson::WriteNumberRow(writer, kEventTypesText, count);
    ComPtr<IFeatureListCollection> lists;
    LONG listCount = 0;
    if (FAILED(tree->feature_Catalog()->get_Lists(&lists)) || !lists || FAILED(lists->get_Count(&listCount)))
        return;
    for (LONG i = 1; i <= listCount; ++i) {
        ComPtr<IFeatureList> list;
        ComPtr<IFeatureCollection> features;
        LONG featureCount = 0;
        if (FAILED(lists->get_Item(i, &list)) || !list || FAILED(list->get_Features(&features)) ||
            !features || FAILED(features->get_Count(&featureCount)))
            continue;
        ComPtr<IStringable> name;
        const char16_t* label = nullptr;
        if (FAILED(list.As(&name)) || FAILED(name->get_String(&label)) || !label || !*label) label = u"???";
        // WriteNumberRow takes the number of a text, but this label is a string, so the row is
        // built here. The Ends close the italics and the first cell, then the second cell and the
        // row.
        writer.Row().Cell(0).Tag(u"i").Text(label).End().End().Cell(0).Number(featureCount).End().End();
    }
}

}  // namespace

CHtmlProjectWriter::CHtmlProjectWriter(IPersonManager* persons, CHtmlProject& project)
    : persons_(persons), project_(project) {}

bool CHtmlProjectWriter::Write() {
    prepare();
    // Three steps are announced and three are taken: the person pages, the indices, and the main
    // page with all that follows. A stage with a step of its own needs a higher count here.
    CProgressRange steps(project_.progress(), 3, 4392);
    steps.Step();
    CProgress(project_.progress()).SetAction(4113);
    // Has to come before the first person page: it makes the sources page, empties what was cached
    // for an earlier set and takes up the selection that check_Person and the event checks ask.
    project_.set_Persons(persons_.Get());
    CHtmlPersonList(persons_Of(persons_.Get()), false, false).Write(project_);
    steps.Step();
    write_Indices();
    // Ends the person set and empties the caches made for it. The sources page outlives this call,
    // as set_Persons replaces it just when it is given a set; close_Sources finishes it further
    // down.
    project_.set_Persons(nullptr);
    steps.Step();
    if (!project_.is_Cancelled()) write_MainPage();
    write_IndexOverview();
    write_Frameset();
    project_.close_Sources();
    // From here on the list is sorted and free of doubles, so the help project, the zip and the
    // upload meet each name once.
    project_.finish_Files();
    const bool cancelled = project_.is_Cancelled();
    CHtmlOptions& options = project_.options();
    const std::u16string& folder = project_.destination();
    // The help project, help file and zip share this name: for the tree "oak.ged" and the
    // destination "D:/out/" they are "D:/out/oak.hhp", "D:/out/oak.chm" and "D:/out/oak.zip". The
    // text resource stands in when there is no tree or its name is empty.
    std::u16string name = tree_Name(project_.tree());
    if (name.empty()) name = load_String(4096);
    if (options.get_MakeChm() && !cancelled) {
        CProgress(project_.progress()).SetAction(4417);
        // A help file that cannot be made does not fail the export; compile_Help logs why. A project whose
        // files are incomplete is not compiled into a help file that would silently miss entries.
        const std::u16string helpFile = folder + name + u".chm";
        if (!project_.help().write_HelpProject(folder, name, options.get_Title(), project_.files()))
            TAV_LOG_ERROR(get_HtmlLogger(), "the help project is incomplete; no help file is compiled");
        else if (compile_Help(folder + name + u".hhp", helpFile) && options.get_ShowChm())
            show_Help(helpFile);
    }
    if (options.get_MakeZip() && !project_.is_Cancelled())
        write_Zip(folder + name + u".zip", folder, project_.files(), project_.progress());
    bool uploaded = true;
    // The cancel state is asked anew, as the user may have stopped during the help file or the
    // zip. Of these last steps the upload alone can turn the result false.
    if (options.get_FtpUpload() && !project_.is_Cancelled())
        uploaded = SUCCEEDED(upload(options, folder, project_.files(), project_.progress()));
    // The project holds both as bare pointers and can outlive this call, so they are dropped
    // before returning. Without a progress is_Cancelled answers false, which is why the result
    // rests on the value read before the help file was made.
    project_.set_Tree(nullptr);
    project_.set_Progress(nullptr);
    return !cancelled && uploaded;
}

void CHtmlProjectWriter::prepare() {
    IGeneral& g = general();
    const std::u16string root = project_.destination();
    const std::u16string style = root + CHtmlProject::get_StyleSheetName();
    if (g.make_Path(style.c_str()) && write_AnsiFile(style, kStyleSheet))
        project_.add_File(CHtmlProject::get_StyleSheetName());
    // The images come from the library's archive, unpacked to a temporary folder and copied, as the archive
    // removes what it unpacked when it goes.
    const std::u16string images = root + u"images/";
    if (!g.make_Path(images.c_str())) return;
    ComPtr<IResourceZipFactory> factory;
    ComPtr<IResourceZip> archive;
    ComPtr<IStringList> files;
    if (FAILED(create_ResourceZipFactory(reinterpret_cast<HMODULE>(-1), nullptr, &factory)) ||
        FAILED(factory->open_Archive(MAKEINTRESOURCEW(kImagesResource), nullptr, &archive)) ||
        FAILED(archive->get_Files(&files))) {
        TAV_LOG_ERROR(get_HtmlLogger(), "the images archive cannot be unpacked");
        return;
    }
    int count = 0;
    files->get_Count(&count);
    for (int i = 1; i <= count; ++i) {
        ComPtr<IStringable> item;
        const char16_t* path = nullptr;
        if (FAILED(files->get_Item(i, &item)) || FAILED(item->get_String(&path)) || !path || !*path) continue;
        const std::u16string source(path);
        // A file unpacked as "C:/tmp/a/up.png" is copied to "images/up.png" below the destination
        // and listed under that relative name, the form get_UpIcon and the other icon names have.
        // For a path without a separator npos + 1 wraps to 0, and the whole path is the name.
        const std::u16string name = source.substr(source.find_last_of(u"/\\") + 1);
        if (g.copy_File((images + name).c_str(), source.c_str())) project_.add_File(u"images/" + name);
    }
}

void CHtmlProjectWriter::write_Indices() {
    CProgressRange range(project_.progress(), kIndexKinds, kIndicesText);
    HelpItem* overview =
        project_.help().add_ContentsItem(nullptr, load_String(kIndicesText), u"index/indices.html");
    // A person's reference is made once for all indices.
    CIndexReferences references;
    for (LONG kind = 0; kind < kIndexKinds && !project_.is_Cancelled(); ++kind) {
        range.Step();
        if (!project_.options().get_IndexFlag(kind)) continue;
        CIndex index(kind);
        // An index whose build returns false gets neither pages nor help entries; kind 13 goes on
        // whatever build answers.
        if (!index.build(kind, persons_.Get(), nullptr) && kind != 13) continue;
        CHtmlIndexPages(index, kind, project_, &references).WriteIndexPages();
        // The help project's contents and keywords are only written with the help file: the entries of the
        // ancestor and descendant indices list millions of persons in a large tree.
        if (!project_.options().get_MakeChm() || project_.is_Cancelled()) continue;
        if (kind == 19 || kind == 20) {
            // The pages are written by now, so the full entries are let go before the second,
            // smaller index is built, and the two need not be held in memory together. The limit
            // on generations is set ahead of build, which gathers the entries.
            index.clear_Entries();
            CIndex near(kind);
            near.set_Generations(kHelpGenerations);
            near.build(kind, persons_.Get(), nullptr);
            project_.help().add_IndexContents(near, overview, true);
            project_.help().add_Index(near);
            continue;
        }
        project_.help().add_IndexContents(index, overview);
        project_.help().add_Index(index);
    }
}

void CHtmlProjectWriter::write_MainPage() {
    project_.help().add_ContentsItem(nullptr, load_String(kMainText), u"index/main.html");
    CHtmlWriter writer(u"index/main.html", &project_);
    const std::u16string name = tree_Name(project_.tree());
    writer.Head(load_String(kMainText), writer.RelativePath(CHtmlProject::get_StyleSheetName()).c_str())
        .Body();
    writer.Heading(1).Text(name).End().Table(0);
    CHtmlPerson::WriteSectionRow(writer, 4450);
    CHtmlPerson::WriteLabelRow(writer, 4149, name.c_str());
    // The project's person set has already been ended, so the persons come from the writer's own
    // reference. The number counts the whole set, including persons the selection gives no page.
    const std::vector<CPerson*> persons = persons_Of(persons_.Get());
    CHtmlPerson::WriteNumberRow(writer, kPersonsText, static_cast<LONG>(persons.size()));
    write_TreeCounts(writer, project_.tree());
    writer.End().WritePageFooter().End();
}

void CHtmlProjectWriter::write_IndexOverview() {
    CHtmlWriter writer(u"index/indices.html", &project_);
    writer.Head(load_String(kIndicesText), writer.RelativePath(CHtmlProject::get_StyleSheetName()).c_str())
        .Body();
    writer.Heading(2).Text(load_String(kIndicesText)).End().Tag(u"ul");
    for (LONG kind = 0; kind < kIndexKinds && !project_.is_Cancelled(); ++kind) {
        if (!project_.options().get_IndexFlag(kind)) continue;
        const std::u16string frameset = index_FramesetPath(kind);
        // An index can be switched on and still have no pages, for instance when its build
        // returned false. Asking for the registered frameset keeps dead links off the list, and it
        // works because write_Indices ran before.
        if (!project_.has_File(frameset)) continue;
        writer.Tag(u"li").Link(writer.RelativePath(frameset).c_str()).Text(report_Text(kind)).End().End();
    }
    writer.End().WritePageFooter().End();
}

void CHtmlProjectWriter::write_Frameset() {
    CHtmlWriter writer(u"index.html", &project_);
    writer.Head(tree_Name(project_.tree()).c_str(), nullptr);
    // The start page shows two other pages side by side or stacked in shares of 30 and 70: the
    // list of indices, then the main page. A link that names INDEX_FRAME or DATA_FRAME as its
    // target opens in that frame, so the names have to match those used by links.
    writer.Frameset(false, true, {30, 70});
    writer.Frame(writer.RelativePath(u"index/indices.html").c_str(), u"INDEX_FRAME");
    writer.Frame(writer.RelativePath(u"index/main.html").c_str(), u"DATA_FRAME");
}

}  // namespace core
