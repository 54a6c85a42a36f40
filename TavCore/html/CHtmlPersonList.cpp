/*
 * Turns a list of persons into HTML in two ways: a page of its own for each person the project
 * includes, or the persons one after another on a page that is already open. Both leave the
 * content to CHtmlPerson and stop before the next person once the project is cancelled.
 */
#include "TavCore/html/CHtmlPersonList.h"

#include "TavCommon/connections/CProgress.h"
#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/html/CHtmlImageSet.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/html/PageFileQueue.h"
#include "TavCore/tree/persons/CPerson.h"

namespace core {

CHtmlProject& CHtmlPersonList::Write(CHtmlProject& project) {
    TAV_LOG_INFO(get_HtmlLogger(), "Exporting persons: " << persons_.size());
    CProgress progress(project.progress());
    progress.SetAction(4377);
    CProgressRange range(project.progress(), static_cast<ULONG>(persons_.size()), 4113);
    // The pages' files are made while the pages after them are written; all are there when it returns.
    CPageFileQueue files(project);
    for (CPerson* person : persons_) {
        if (project.is_Cancelled()) break;
        range.Step();
        CHtmlPerson(person, false).Write(person_PagePath(person->id()), project);
    }
    return project;
}

CHtmlWriter& CHtmlPersonList::WriteInline(CHtmlWriter& writer, CHtmlProject& project) {
    for (CPerson* person : persons_) {
        if (project.is_Cancelled()) break;
        if (tableForm_) writer.Table(0).Row().Cell(0);
        CHtmlPerson(person, shortForm_, linkTarget_.c_str()).WriteContent(writer, project);
        writer.Raw(u"<br/>");
        if (!tableForm_) continue;
        if (project.check_Person(person)) {
            writer.Tag(u"small");
            CHtmlPerson::WriteLifeData(writer, project, *person);
            writer.End();
        }
        // The first End closes the left cell; the three after the thumbnails close the right cell,
        // the row and the table. Each person thus gets a table of its own, and the writer is back
        // at the caller's level for the next one.
        writer.End().Cell(0).Raw(u" ");
        CHtmlImageSet::WritePersonLinks(writer, *person, CHtmlImageSet::kThumb);
        writer.End().End().End();
    }
    return writer;
}

}  // namespace core
