// Placement by the composers over small hand-made graphs: sibling spacing and centring, deep and short
// neighbours, the spread of squeezed siblings, partner rows, the four orientations, fan rings, indented
// lists and the generation-axis mover.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <deque>

#include "TavCore/charts/config/CGraphCfg.h"
#include "TavCore/charts/layout/CComposerRun.h"
#include "TavCore/charts/nodes/CComposer.h"

namespace TavGraph {
namespace {

constexpr int kSibling = 10;
constexpr int kGeneration = 20;

class Composing : public ::testing::Test {
protected:
    Composing() {
        cfg_.siblings.pixels.fill(kSibling);
        cfg_.generations.pixels.fill(kGeneration);
    }

    // A person (type 2) or family (type 3) box of the size, below the parent.
    CGraphNode* node(LONG width, LONG height, CGraphNode* parent = nullptr, bool family = false) {
        auto box = family ? std::make_unique<CChartNode>(static_cast<IFamily*>(nullptr))
                          : std::make_unique<CChartNode>(static_cast<IPerson*>(nullptr));
        nodes_.emplace_back(family ? CNodeKind::family : CNodeKind::descendant, std::move(box), 0);
        CGraphNode* made = &nodes_.back();
        made->rect() = CanvasRect{0, 0, width, height};
        if (parent) {
            made->parent = parent;
            parent->children.push_back(made);
        }
        return made;
    }

    bool lay_Out(CGraphNode* root, int kind = 0, int setA = 0) {
        CComposerRun run(*get_Composer(kind, setA), cfg_);
        return run.do_Layout(root);
    }

    CGraphCfg cfg_;
    std::deque<CGraphNode> nodes_;
};

TEST_F(Composing, LeafSiblingsAreSpacedAndTheParentCentred) {
    CGraphNode* parent = node(30, 8);
    CGraphNode* a = node(40, 8, parent);
    CGraphNode* b = node(40, 8, parent);
    ASSERT_TRUE(lay_Out(parent));
    EXPECT_EQ(a->rect().x, 0);
    EXPECT_EQ(b->rect().x, 40 + kSibling);
    EXPECT_EQ(parent->rect().x, (2 * 40 + kSibling - 30) >> 1);
    // Orientation 2: generations downwards, aligned on their top edges.
    EXPECT_EQ(parent->rect().y, 0);
    EXPECT_EQ(a->rect().y, 8 + kGeneration);
    EXPECT_EQ(a->box->final_Rect().x, a->rect().x);
}

TEST_F(Composing, LoneRootPerOrientation) {
    struct Case {
        int kind, setA;
        LONG x, y;
    };
    for (const Case& c : {Case{0, 0, 0, 0}, Case{0, 1, 0, -8}, Case{1, 0, 0, 0}, Case{1, 1, -30, 0}}) {
        CGraphNode* root = node(30, 8);
        ASSERT_TRUE(lay_Out(root, c.kind, c.setA));
        EXPECT_EQ(root->rect().x, c.x) << c.kind << c.setA;
        EXPECT_EQ(root->rect().y, c.y) << c.kind << c.setA;
    }
}

TEST_F(Composing, GenerationsGrowInTheFourOrientations) {
    // The child's edge facing the parent lies one generation distance beyond the parent's box.
    struct Case {
        int kind, setA;
    };
    for (const Case& c : {Case{0, 0}, Case{0, 1}, Case{1, 0}, Case{1, 1}}) {
        CGraphNode* parent = node(30, 8);
        CGraphNode* child = node(50, 12, parent);
        ASSERT_TRUE(lay_Out(parent, c.kind, c.setA));
        const CanvasRect& p = parent->rect();
        const CanvasRect& k = child->rect();
        switch (get_Composer(c.kind, c.setA)->get_Orientation()) {
            case 0:
                EXPECT_EQ(k.y + k.height + kGeneration, p.y);
                break;
            case 2:
                EXPECT_EQ(p.y + p.height + kGeneration, k.y);
                break;
            case 3:
                EXPECT_EQ(k.x + k.width + kGeneration, p.x);
                break;
            default:
                EXPECT_EQ(p.x + p.width + kGeneration, k.x);
                break;
        }
    }
}

TEST_F(Composing, ShortRightSubtreeClearsADeepLeftOneAtEveryLevel) {
    CGraphNode* root = node(10, 8);
    CGraphNode* left = node(10, 8, root);
    // Wide at the third level, narrow above.
    CGraphNode* middle = node(10, 8, left);
    node(100, 8, middle);
    node(100, 8, middle);
    CGraphNode* right = node(10, 8, root);
    CGraphNode* rightChild = node(10, 8, right);
    CGraphNode* rightGrandchild = node(10, 8, rightChild);
    ASSERT_TRUE(lay_Out(root));
    // The widest level decides: the right grandchild starts one sibling distance after the wide pair.
    CGraphNode* lastWide = middle->children.back();
    EXPECT_EQ(rightGrandchild->rect().x, lastWide->rect().x + 100 + kSibling);
    EXPECT_GT(right->rect().x, left->rect().x + 10);
}

TEST_F(Composing, ThirdSiblingCollidingWithTheFirstSpreadsTheSecond) {
    CGraphNode* root = node(10, 8);
    CGraphNode* first = node(10, 8, root);
    node(200, 8, first);
    CGraphNode* second = node(10, 8, root);
    CGraphNode* third = node(10, 8, root);
    node(10, 8, third);
    ASSERT_TRUE(lay_Out(root));
    // The first sits centred over its wide child at 95; the second was pushed to 95 + 10 + s = 115. For the
    // third, need(second) = 125 and need(first) = 200 (the wide child): the third goes to 200 + s and the
    // second moves by (200 - 125) × 1 / 2 = 37.
    EXPECT_EQ(first->rect().x, 95);
    EXPECT_EQ(third->rect().x, 200 + kSibling);
    EXPECT_EQ(second->rect().x, 115 + 37);
    EXPECT_EQ(root->rect().x, (95 + 210 + 10 - 10) >> 1);
}

TEST_F(Composing, PartnerRowsPutFamiliesBesideThePerson) {
    CGraphNode* person = node(30, 8);
    CGraphNode* f1 = node(20, 8, person, true);
    CGraphNode* f2 = node(20, 8, person, true);
    node(10, 8, f1);
    node(10, 8, f2);
    ASSERT_TRUE(lay_Out(person, 4, 0));
    EXPECT_EQ(f1->rect().y, person->rect().y);
    EXPECT_EQ(f2->rect().y, person->rect().y);
    EXPECT_EQ(f1->rect().x, person->rect().x + 30 + kSibling);
    EXPECT_EQ(f2->rect().x, f1->rect().x + 20 + kSibling);

    CGraphNode* alone = node(30, 8);
    ASSERT_TRUE(lay_Out(alone, 4, 0));
    EXPECT_EQ(alone->rect().x, 0);

    // Parents are no partners: an ancestor's father and mother (and a start box's parent) stay a
    // generation further out, in both partner-row composers.
    for (int kind : {4, 5}) {
        CGraphNode* child = node(30, 8);
        CGraphNode* father = node(20, 8, child);
        CGraphNode* grandfather = node(20, 8, father);
        CGraphNode* mother = node(20, 8, child);
        ASSERT_TRUE(lay_Out(child, kind, 0));
        const bool alongX = kind == 4;
        for (CGraphNode* parent : {father, mother}) {
            EXPECT_EQ(alongX ? parent->rect().y : parent->rect().x,
                      alongX ? child->rect().y + 8 + kGeneration : child->rect().x + 30 + kGeneration)
                << kind;
        }
        EXPECT_EQ(alongX ? grandfather->rect().y : grandfather->rect().x,
                  alongX ? father->rect().y + 8 + kGeneration : father->rect().x + 20 + kGeneration)
            << kind;
    }
}

TEST_F(Composing, FanBendsLevelsOntoRings) {
    cfg_.fanAngle = 16383;
    CGraphNode* root = node(40, 8);
    CGraphNode* a = node(40, 8, root);
    CGraphNode* b = node(40, 8, root);
    ASSERT_TRUE(lay_Out(root, 6, 0));
    EXPECT_TRUE(a->box->state_Flags() & CChartNode::kAngleSet);
    // Mirror images about the centre line; the root sits on it.
    EXPECT_NEAR(a->box->angle(), -b->box->angle(), 1e-5);
    EXPECT_NEAR(root->box->angle(), 0, 1e-5);
    // The outer ring lies one generation step beyond the inner one.
    EXPECT_EQ(a->box->final_Rect().y - root->box->final_Rect().y, 8 + kGeneration);
    EXPECT_EQ(a->box->final_Rect().x, -20);
}

TEST_F(Composing, IndentedColumnStacksChildrenBelow) {
    CGraphNode* root = node(40, 10);
    CGraphNode* a = node(30, 10, root);
    node(20, 10, a);
    CGraphNode* b = node(20, 10, root);
    ASSERT_TRUE(lay_Out(root, 2, 0));
    // Set B: the column lies right of the parent's centre line.
    EXPECT_EQ(a->rect().x, 40 - 20 + kGeneration);
    EXPECT_EQ(a->rect().y, 10 + kSibling);
    // The second child comes after the first's whole subtree.
    EXPECT_EQ(b->rect().y, a->box->subtree_Bounds().y + a->box->subtree_Bounds().height + kSibling);
    EXPECT_EQ(b->rect().x, a->rect().x);
}

TEST_F(Composing, MoverGapTable) {
    CGraphNode* p = node(10, 10);
    CGraphNode* q = node(10, 10);
    struct Case {
        CanvasRect p, q;
        int orientation;
        int gap;
    };
    const Case cases[] = {
        {{0, 50, 10, 10}, {5, 0, 10, 10}, 0, 40},        // p above q's bottom by 40
        {{0, 0, 10, 10}, {5, 30, 10, 10}, 2, 20},        // q below p
        {{0, 0, 10, 10}, {10, 30, 10, 10}, 2, INT_MAX},  // touching edges do not overlap
        {{50, 0, 10, 10}, {0, 5, 10, 10}, 3, 40},       {{0, 0, 10, 10}, {30, 5, 10, 10}, 1, 20},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, 2, -5},
    };
    for (const Case& c : cases) {
        p->rect() = c.p;
        q->rect() = c.q;
        EXPECT_EQ(mover_Gap(c.orientation, {p}, {q}), c.gap) << c.orientation;
    }
    mover_Shift(2, -7, {p});
    EXPECT_EQ(p->rect().y, -7);
    mover_Shift(1, 3, {p});
    EXPECT_EQ(p->rect().x, 3);
}

}  // namespace
}  // namespace TavGraph
