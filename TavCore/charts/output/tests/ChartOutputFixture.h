// A laid-out chart of a shared family file for the output tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/charts/tests/ChartFixture.h"

namespace TavGraph::fixture {

// Composer styles: the tree, the partner rows, the fan.
inline constexpr int kTreeStyle = 0;
inline constexpr int kPartnerRowStyle = 4;
inline constexpr int kFanStyle = 6;

struct LoadedChart {
    LoadedTree loaded;
    std::unique_ptr<CGraphTree> chart;

    // False when the file is missing (the test skips) ; fails the test when it cannot be laid out.
    bool open(const std::string& file, LONG start, int style = kTreeStyle, int kind = kDescendantChart) {
        const std::string path = testdata() + "/gedcom/" + file;
        if (!std::filesystem::exists(path)) return false;
        EXPECT_TRUE(loaded.read(path));
        chart = std::make_unique<CGraphTree>(loaded.face.Get());
        chart->config().fontFace = u"DejaVu Sans";
        chart->config().composer = get_Composer(style, 0);
        EXPECT_EQ(chart->create_Chart(loaded.person(start), kind), S_OK) << file;
        return true;
    }
};

}  // namespace TavGraph::fixture
