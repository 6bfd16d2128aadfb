// Scene settings: what a scene file sets on each tween, read and written through Serialize.
#include "MapArchive.h"
#include "TweenFixture.h"
#include "engine/ComponentRegistry.h"
#include "engine/SceneBatch.h"
#include "engine/SceneManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "tween/RegisterTweenComponents.h"
#include "tween/TweenAlpha.h"
#include "tween/TweenColor.h"
#include "tween/TweenSequence.h"
#include "tween/TweenTransforms.h"
#include "tween/TweenValue.h"

using namespace Velloran::Bastrow;
using engine::Vector3;
using tweentest::MapArchive;

namespace {
class TweenSettingsTest : public tweentest::TweenFixture {};
}  // namespace

// Sets a field on one tween after another, writes it to an archive and reads that archive into a
// second tween. The second one starts with its own defaults, so a setting that Serialize skips
// shows up as a mismatch below. A new scene setting needs a line in both halves to be covered.
TEST_F(TweenSettingsTest, TransformTweenSettingsRoundTripAndRunTimeStateDoesNot) {
    auto* a = Make<TweenTransforms>();
    a->MyTweenName = "glide";
    a->myTweenType = TweenBase::playStyles::PingPongOnce;
    a->myCurve = TweenCurve({{0, 0, 0, 2}, {0.5f, 0.25f, 1, 1}, {1, 1, 0, 0}});
    a->delay = 0.5f;
    a->duration = 2;
    a->IgnoreTimeScale = true;
    a->playOnStart = true;
    a->startingVector = {1, 2, 3};
    a->endVector = {4, 5, 6};
    a->TweenTransformProperty = TweenTransforms::TransformTypes::LocalPosition;
    a->ignoreRebalance = true;
    a->useDefaultVector = true;
    a->defaultVector = {7, 8, 9};
    a->CopyTransformTo = TweenTransforms::CopyTransforms::EndingVector;
    a->SetTransformTo = TweenTransforms::SetTransforms::DefaultVector;
    // These two belong to a run, not to the scene. They get values that a fresh tween does not
    // have, so that a leak through the archive would show as 1.5 and true on the second tween.
    a->timer = 1.5f;
    a->isDone = true;

    MapArchive archive;
    archive.StartWriting();
    a->Serialize(archive);
    // Looks at the written keys themselves, because the checks on the second tween alone could not
    // tell "never written" from "written but not read".
    EXPECT_EQ(archive.values.count("timer"), 0u);
    EXPECT_EQ(archive.values.count("isDone"), 0u);

    auto* b = Make<TweenTransforms>();
    archive.StartReading();
    b->Serialize(archive);
    EXPECT_EQ(b->MyTweenName, "glide");
    EXPECT_EQ(b->myTweenType, TweenBase::playStyles::PingPongOnce);
    EXPECT_EQ(b->myCurve.keys(), a->myCurve.keys());
    EXPECT_EQ(b->delay, 0.5f);
    EXPECT_EQ(b->duration, 2);
    EXPECT_TRUE(b->IgnoreTimeScale);
    EXPECT_TRUE(b->playOnStart);
    EXPECT_EQ(b->startingVector, Vector3(1, 2, 3));
    EXPECT_EQ(b->endVector, Vector3(4, 5, 6));
    EXPECT_EQ(b->TweenTransformProperty, TweenTransforms::TransformTypes::LocalPosition);
    EXPECT_TRUE(b->ignoreRebalance);
    EXPECT_TRUE(b->useDefaultVector);
    EXPECT_EQ(b->defaultVector, Vector3(7, 8, 9));
    EXPECT_EQ(b->CopyTransformTo, TweenTransforms::CopyTransforms::EndingVector);
    EXPECT_EQ(b->SetTransformTo, TweenTransforms::SetTransforms::DefaultVector);
    EXPECT_EQ(b->timer, 0);
    EXPECT_FALSE(b->isDone);
}

TEST_F(TweenSettingsTest, FieldsASceneLeavesOutKeepTheirDefaults) {
    MapArchive archive;
    // The map is filled by hand, without a writing pass, to stand for a scene that names just this
    // one field. A key that is absent must leave the member as its constructor set it.
    archive.values["duration"] = 1.5f;
    archive.StartReading();
    auto* v = Make<TweenValue>();
    v->Serialize(archive);
    EXPECT_EQ(v->duration, 1.5f);
    EXPECT_EQ(v->startValue, 1);
    EXPECT_EQ(v->endValue, 0);
    EXPECT_EQ(v->myCurve.length(), 2);
    // Pins the shape of the default curve, an ease in and out: 3 * 0.25² - 2 * 0.25³ = 0.1875 -
    // 0.03125 = 0.15625. A straight line would give 0.25.
    EXPECT_EQ(v->myCurve.Evaluate(0.25f), 0.15625f);

    auto* c = Make<TweenColor>();
    archive.values["startingColor"] = engine::Color(1, 0.5f, 0, 1);
    c->Serialize(archive);
    EXPECT_EQ(c->startingColor, engine::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(c->endColor, engine::Color(0, 0, 0, 255));
}

TEST_F(TweenSettingsTest, ASceneCurveIsKeptInTimeOrder) {
    MapArchive archive;
    // The list is stored as a count under "#length" and one entry per index and member. The key at
    // time 1 comes first on purpose, so the entries are out of time order.
    archive.values["myCurve/keys/#length"] = 2;
    archive.values["myCurve/keys/0//time"] = 1.0f;
    archive.values["myCurve/keys/0//value"] = 1.0f;
    archive.values["myCurve/keys/1//time"] = 0.0f;
    archive.values["myCurve/keys/1//value"] = 0.0f;
    archive.StartReading();
    auto* v = Make<TweenValue>();
    v->Serialize(archive);
    ASSERT_EQ(v->myCurve.length(), 2);
    // The curve has to sort the keys while it reads them; had it kept the file's order, the first
    // key would have time 1.
    EXPECT_EQ(v->myCurve.keys()[0].time, 0);
    EXPECT_EQ(v->myCurve.Evaluate(0.5f), 0.5f);
}

TEST_F(TweenSettingsTest, ASequenceListsItsTweensByReference) {
    auto* first = Make<TweenValue>("First");
    auto* second = Make<TweenTransforms>("Second");
    auto* seq = Make<TweenSequence>("Group");
    seq->sequenceName = "intro";
    seq->testSequenceOnStart = true;
    // Holds two different kinds of tween, so the list is shown to work through their common base
    // and to keep its order.
    seq->tweenSequence = {first, second};

    MapArchive archive;
    archive.StartWriting();
    seq->Serialize(archive);
    auto* copy = Make<TweenSequence>("Copy");
    archive.StartReading();
    copy->Serialize(archive);
    // References are settled in a separate pass after reading, so this has to come after Serialize
    // and before the list is checked.
    archive.Resolve();
    EXPECT_EQ(copy->sequenceName, "intro");
    EXPECT_TRUE(copy->testSequenceOnStart);
    ASSERT_EQ(copy->tweenSequence.size(), 2u);
    // The pointers are compared, not the contents: the copy must refer to the very same tweens
    // rather than to duplicates.
    EXPECT_EQ(copy->tweenSequence[0], first);
    EXPECT_EQ(copy->tweenSequence[1], second);
}

TEST_F(TweenSettingsTest, AlphaTargetsAreLookedUpWhateverTheSceneSet) {
    auto* elsewhere = engine::SceneObject::Create("Elsewhere");
    auto* otherRenderer = elsewhere->AddComponent<engine::MeshRenderer>();
    auto* otherImage = elsewhere->AddComponent<engine::ui::Image>();
    // Scene loads set every field before any creation step runs.
    engine::SceneBatch batch;
    // The open batch holds back the creation step, which leaves time to set the two targets first.
    // Without the batch the step would run inside Make and the assignments below would come after
    // the lookup.
    auto* t = Make<TweenAlpha>("Faded");
    t->renderAlpha = otherRenderer;
    t->imageAlpha = otherImage;
    batch.End();
    // The targets sit on "Elsewhere", while "Faded" was given neither component. The lookup at
    // creation therefore replaces both pointers with null instead of keeping what was set.
    EXPECT_EQ(t->renderAlpha, nullptr);
    EXPECT_EQ(t->imageAlpha, nullptr);
}

TEST_F(TweenSettingsTest, RegisteredTypesAreMadeByNameAndTheirOperationsCalledByName) {
    // Has to come before the lookups by name, which find the types through this registration.
    RegisterTweenComponents();
    for (const char* name :
         {"TweenValue", "TweenAlpha", "TweenColor", "TweenVector", "TweenTransforms", "TweenSequence"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(engine::ComponentRegistry::HasType(name));
        auto made = engine::ComponentRegistry::Create(name);
        ASSERT_NE(made, nullptr);
        // Checks the way back as well: the name found for the made component must be the one it
        // was made from.
        EXPECT_EQ(engine::ComponentRegistry::NameOf(*made), name);
    }

    auto* go = engine::SceneObject::Create("Animated");
    auto* fade = go->AddComponent<TweenValue>();
    auto* move = go->AddComponent<TweenTransforms>();
    move->endVector = {0, 1, 0};
    // A delay of one second makes BeginInstantly visible: it starts the clock at 1, just past the
    // delay, where a plain start would leave it at 0.
    fade->delay = move->delay = 1;
    // Called on an object, Invoke returns how many of its components took the operation, here both
    // tweens.
    EXPECT_EQ(engine::ComponentRegistry::Invoke(*go, "BeginInstantly"), 2);
    EXPECT_TRUE(fade->isPlaying && move->isPlaying);
    EXPECT_EQ(fade->timer, 1);
    EXPECT_EQ(engine::ComponentRegistry::Invoke(*go, "Pause"), 2);
    EXPECT_TRUE(fade->paused && move->paused);
    EXPECT_EQ(engine::ComponentRegistry::Invoke(*go, "Resume"), 2);
    EXPECT_EQ(engine::ComponentRegistry::Invoke(*go, "Stop"), 2);
    // Stop counts as a completion, one for each tween, and it also puts the moving tween on its
    // end vector, as the next check shows.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(move->transform().position(), Vector3(0, 1, 0));
    EXPECT_EQ(engine::ComponentRegistry::Invoke(*go, "Reset"), 2);
    EXPECT_FALSE(fade->isDone || move->isDone);
    EXPECT_EQ(engine::ComponentRegistry::Invoke(*go, "SwitchTargets"), 2);
    // The default values run from 1 to 0, so the swap leaves 0 as the start.
    EXPECT_EQ(fade->startValue, 0);
    EXPECT_EQ(engine::ComponentRegistry::Invoke(*go, "Begin"), 2);
    // Just one of the two components has this operation. The other is passed over without an
    // error, so the count is 1.
    EXPECT_EQ(engine::ComponentRegistry::Invoke(*go, "UpdateTransformProperty"), 1);

    auto* group = engine::SceneObject::Create("Group")->AddComponent<TweenSequence>();
    auto* member = Make<TweenValue>();
    // The sequence needs a member, since the completion counted at the end comes from stopping it.
    group->tweenSequence = {member};
    for (const char* op :
         {"BeginSequence", "StopSequence", "ResetSequence", "ResumeSequence", "ResetAndPlaySequence"})
        EXPECT_TRUE(engine::ComponentRegistry::Invoke(*group, op)) << op;
    EXPECT_EQ(completions, 3);  // the one StopSequence
}
