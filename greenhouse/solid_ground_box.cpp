#include "greenhouse/solid_ground_box.h"

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"

#include "platform/interface_language.h"
#include "platform/notices.h"

const char* const solidGroundRefusedText[2] = {"3D solid boundary conditions cannot be applied to this model.",
                                               "이 모델에는 3차원 지반 경계조건을 적용할 수 없습니다."};

bool generateSolidGroundModel() {
    // The house's model class stays as the edition set it: the member drawings of the
    // house views go by it, and the box that would make it a volume model is not built.
    if (groundSupportKind != groundSolidModel) return false;
    if (greenhouseSpanCount() > spanLimitOfSolidGround ||
        greenhouseDefinition.additionalColumnCount > columnLineLimitOfSolidGround) {
        showNotice(solidGroundRefusedText[greenhouseKoreanTexts ? 1 : 0]);
        return false;
    }
    return false;
}

std::vector<GroundBoxFace> solidGroundBoxFaces() { return {}; }
