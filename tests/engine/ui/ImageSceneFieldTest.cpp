// A sliced image must survive a scene file: the component entry's own "type" member names the
// component, so the image's kind goes under another name.
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiComponents.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

using ImageSceneFieldTest = testsupport::EngineFixture;

TEST_F(ImageSceneFieldTest, ASlicedImageReadsAndWritesItsKind) {
    RegisterUiComponents();
    LogCapture log;
    auto r = SceneFile::Read(R"({"objects": [{"id": 1, "name": "Panel",
        "components": [{"type": "Image", "imageType": 1, "preserveAspect": false}]}]})",
                             "panel.json");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.problems.empty()) << log.Text();
    auto* image = r.objects.at(0)->Get<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type(), Image::Type::Sliced);
    std::string text = SceneFile::Write({r.objects.at(0)});
    EXPECT_NE(text.find("\"imageType\": 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"type\": \"Image\""), std::string::npos) << text;
}

}  // namespace
