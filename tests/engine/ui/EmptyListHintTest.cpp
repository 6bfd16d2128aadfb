/*
 * Checks that a hint text is enabled only while its list has no active child, by adding, hiding,
 * showing and destroying one row.
 */
#include "engine/SceneObject.h"
#include "engine/ui/EmptyListHint.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

using EmptyListHintTest = testsupport::EngineFixture;

TEST_F(EmptyListHintTest, TheHintShowsOnlyWhileTheListHasNoActiveEntry) {
    auto* list = SceneObject::Create("Rows");
    auto* hintObject = SceneObject::Create("Hint");
    auto* text = hintObject->AddComponent<Text>();
    auto* hint = hintObject->AddComponent<EmptyListHint>();
    hint->list = list;
    Frame();
    EXPECT_TRUE(text->enabled());

    auto* row = SceneObject::Create("Row", &list->transform());
    Frame();
    EXPECT_FALSE(text->enabled());

    row->SetActive(false);
    Frame();
    EXPECT_TRUE(text->enabled()) << "an inactive template is no entry";

    // Showing the row again turns the hint off first, so the last check sees the effect of
    // Destroy, not a leftover state.
    row->SetActive(true);
    Frame();
    Destroy(row);
    Frame();
    Frame();
    EXPECT_TRUE(text->enabled());
}

}  // namespace
