// A boundary set's pore-pressure condition (its kind and, as the seventh value, the
// pressure) is kept in the record's once reserved words; a file with them 0 reads none.
#include "tests/model/model_file_fixture.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"

namespace {

class BoundarySetPoreCondition : public ModelFileTest {
protected:
    bool reopen(const std::string& file) {
        clearModelTables();
        resetModelFileState();
        return readModelFile(file.c_str());
    }
};

TEST_F(BoundarySetPoreCondition, TheConditionComesBackAndAFileWithoutItReadsNone) {
    BoundarySet* plain = appendBoundarySet();
    plain->porePressureCondition = 0;
    BoundarySet* wet = appendBoundarySet();
    wet->porePressureCondition = 1, wet->porePressureKind = 1, wet->dofValue[6] = -12.5;
    const int32_t count = attributeSetTables.boundarySetCount;
    const std::string file = path("pore.mtr");
    ASSERT_TRUE(writeTo(file));
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(reopen(file));
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_EQ(attributeSetTables.boundarySetCount, count);
    const BoundarySet* back = attributeSetTables.boundarySetTable[count - 1];
    EXPECT_EQ(back->porePressureCondition, 1);
    EXPECT_EQ(back->porePressureKind, 1);
    EXPECT_EQ(back->dofValue[6], -12.5);
    EXPECT_EQ(attributeSetTables.boundarySetTable[count - 2]->porePressureCondition, 0);
    EXPECT_FALSE(areBoundarySetsEqual(attributeSetTables.boundarySetTable[count - 2], back));
}

}  // namespace
