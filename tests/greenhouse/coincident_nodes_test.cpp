// The merge partner of a member end among the nodes that coincide with it: which of two
// nodes is kept, and that two member ends on one spot never become each other's target.
#include <gtest/gtest.h>

#include "greenhouse/coincident_nodes.h"
#include "mesh/node_coalescing.h"
#include "model/model_records.h"
#include "tests/model/model_fixture.h"

namespace {

class MergePartner : public EmptyModel {};

TEST_F(MergePartner, TheNodeOfOneCurveGoesToTheEndAndAnEndToANodeOfMore) {
    struct Case {
        const char* name;
        int16_t otherUses;   // the coinciding node's use count
        bool otherToEnd;     // the end p takes q (false) or q takes p (true)
    } const cases[] = {{"held by one frame curve", 1, true}, {"held by two", 2, false}, {"another end", 0, false}};
    nodeAbsorption().absorptionTolerance = 0.001;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* p = node(1, 2, 0);
        Node* q = node(1, 2.0005, 0);
        p->useCount = 0, q->useCount = c.otherUses;
        findMergePartner(p);
        EXPECT_EQ(q->workLink == p, c.otherToEnd);
        EXPECT_EQ(p->workLink == q, !c.otherToEnd);
        // Looked at from q afterwards, the pair stays one way round.
        findMergePartner(q);
        EXPECT_FALSE(p->workLink == q && q->workLink == p);
        clearAbsorptionLinks();
    }
}

// q already merging into r: p takes q only when q lies nearer p than r. Outside the
// tolerance along any axis nothing coincides.
TEST_F(MergePartner, ANodeMergingElsewhereIsTakenOnlyWhenNearer) {
    nodeAbsorption().absorptionTolerance = 0.003;
    Node* p = node(0, 0, 0);
    Node* q = node(0.002, 0, 0);
    Node* far = node(0.02, 0, 0);
    q->workLink = far;
    p->useCount = 0, q->useCount = 2, far->useCount = 2;
    findMergePartner(p);
    EXPECT_EQ(p->workLink, q);
    clearAbsorptionLinks();
    Node* near = node(0.0035, 0, 0);
    q->workLink = near;
    findMergePartner(p);
    EXPECT_EQ(p->workLink, nullptr) << "q is nearer its own target";
    EXPECT_EQ(near->workLink, nullptr);
    clearAbsorptionLinks();
    Node* apart = node(0, 0.004, 0);
    apart->useCount = 1;
    findMergePartner(apart);
    EXPECT_EQ(apart->workLink, nullptr);
}

}  // namespace
