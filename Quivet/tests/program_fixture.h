// What the program's tests set up alike: the program's context for a whole suite (the libraries found in the
// libraries' folder, as the program loads them), a document manager with the program's template for family
// files, and a suite of documents shown in the start frame.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>

#include <chrono>
#include <filesystem>

#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/document/CQuivetDocManager.h"
#include "Quivet/frame/CDocumentPage.h"
#include "Quivet/frame/CStartFrame.h"
#include "appcontext/CAppContext.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/ui/testing/testing.h"

namespace quivettest {

class ProgramContext {
public:
    static void start() {
        std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
        context_ = new CAppContext;
        quivet::set_AppContext(context_);
    }
    static void stop() {
        quivet::set_AppContext(nullptr);
        context_->release_All();
        delete context_;
        context_ = nullptr;
    }
    static CAppContext* context() { return context_; }

private:
    static inline CAppContext* context_ = nullptr;
};

// A document manager whose family files open in views of the class.
inline quivet::CQuivetDocManager* make_Documents(wxClassInfo* view) {
    auto* manager = new quivet::CQuivetDocManager;
    new wxDocTemplate(manager, "Quivet", "*.ged", "", "ged", "Quivet", view->GetClassName(),
                      CLASSINFO(quivet::CQuivetDoc), view);
    return manager;
}

// Documents in the start frame's pages.
class StartFrameDocuments : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ProgramContext::start(); }
    static void TearDownTestSuite() { ProgramContext::stop(); }
    void SetUp() override {
        manager_ = make_Documents(CLASSINFO(quivet::CDocumentPage));
        frame_ = new quivet::CStartFrame(manager_, "Stammbaum");
        wxTheApp->SetTopWindow(frame_);
        frame_->Show();
    }
    void TearDown() override {
        manager_->Clear(true);
        frame_->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        ui::testing::pump(std::chrono::milliseconds(50));
        delete manager_;
    }
    quivet::CQuivetDoc* open(const std::string& path) {
        return dynamic_cast<quivet::CQuivetDoc*>(
            manager_->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
    }

    quivet::CQuivetDocManager* manager_ = nullptr;
    quivet::CStartFrame* frame_ = nullptr;
};

// The number of persons in a document's tree, -1 when it has none.
inline LONG persons_Of(quivet::CQuivetDoc* document) {
    com::ComPtr<IFamilyTree> tree;
    com::ComPtr<IPersonManager> persons;
    com::ComPtr<IObjectCollection> collection;
    LONG count = -1;
    if (SUCCEEDED(document->get_Tree(&tree)) && SUCCEEDED(tree.As(&persons)) &&
        SUCCEEDED(persons->get_Persons(&collection)))
        collection->get_Count(&count);
    return count;
}

}  // namespace quivettest
