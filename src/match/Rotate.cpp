/*
 * Turns the object about y from the angles it has at Start, which replace the serialized angle.
 */
#include "match/Rotate.h"

#include "engine/Archive.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void Rotate::Serialize(engine::Archive& a) {
    a.Field("angle", angle);
}

void Rotate::Start() {
    angle = transform().eulerAngles();
}

void Rotate::Update() {
    angle.y += 100.0f * engine::Time::frameTime();
    transform().SetEulerAngles(angle);
}
