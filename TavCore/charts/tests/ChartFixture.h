// Family files for the chart tests: written from text into a temporary folder, or the shared test files,
// read into a tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TavCore/charts/draw/SymbolFont.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IFamilyTree.h"
#include "platform/com/ComPtr.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace TavGraph::fixture {

// The folder of the shared test files; TAV_TESTDATA_DIR names it when the build's own path is not there.
inline std::string testdata() {
    if (std::filesystem::is_directory(TAV_TESTDATA)) return TAV_TESTDATA;
    const char* other = std::getenv("TAV_TESTDATA_DIR");
    return other ? other : TAV_TESTDATA;
}

struct LoadedTree {
    com::ComPtr<IFamilyTree> face;
    core::CFamilyTree* tree = nullptr;

    // False when the file cannot be read.
    bool read(const std::string& path) {
        add_SymbolFont(text::from_Utf8(TAV_BINARY_DIR "/bin"));
        if (CreateFamilyTreeW(&face) != S_OK) return false;
        tree = core::CFamilyTree::from_Unknown(face.Get());
        return core::read_GedcomFile(*tree, text::from_Utf8(path).c_str(), nullptr) == S_OK;
    }

    bool read_Text(const tavtest::TempFolder& folder, const std::string& gedcom) {
        const std::string path = folder.path("fixture.ged");
        std::ofstream(path) << gedcom;
        return read(path);
    }

    core::CPerson* person(LONG id) const { return tree->find_PersonById(id); }
};

}  // namespace TavGraph::fixture
