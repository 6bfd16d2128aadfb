/*
 * Switches a RectTransform between two placements as the screen's proportions change. Start and
 * Update call Apply, which compares the orientation with the last one applied and writes only when
 * it differs. The first Apply that finds a RectTransform saves its values as the landscape
 * placement, before any portrait write can replace them.
 */
#include "engine/ui/PortraitPlacement.h"

#include "engine/Archive.h"
#include "engine/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void PortraitPlacement::Serialize(Archive& a) {
    a.Field("anchorMin", anchorMin);
    a.Field("anchorMax", anchorMax);
    a.Field("pivot", pivot);
    a.Field("sizeDelta", sizeDelta);
    a.Field("anchoredPosition", anchoredPosition);
}

PortraitPlacement::Placement PortraitPlacement::Read(const RectTransform& rt) {
    return {rt.anchorMin(), rt.anchorMax(), rt.pivot(), rt.sizeDelta(), rt.anchoredPosition()};
}

void PortraitPlacement::Write(RectTransform& rt, const Placement& p) {
    rt.SetAnchorMin(p.anchorMin);
    rt.SetAnchorMax(p.anchorMax);
    rt.SetPivot(p.pivot);
    rt.SetSizeDelta(p.sizeDelta);
    rt.SetAnchoredPosition(p.anchoredPosition);
}

void PortraitPlacement::Apply(int screenWidth, int screenHeight) {
    RectTransform* rt = Get<RectTransform>();
    if (!rt) return;
    if (!remembered_) {
        landscape_ = Read(*rt);
        remembered_ = true;
    }
    // A square screen counts as landscape.
    const bool portrait = screenWidth < screenHeight;
    // Leaves alone whatever other code, such as a tween, has written since the last switch. On a
    // wide screen the first call also ends here, as portrait_ starts false.
    if (portrait == portrait_) return;
    portrait_ = portrait;
    Write(*rt, portrait ? Placement{anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition} : landscape_);
}

void PortraitPlacement::Start() {
    Apply(Screen::width(), Screen::height());
}

void PortraitPlacement::OnEnabled() {
    // Fields are read from the scene file after the component is added: the first placement
    // is remembered at the first Apply, which waits for a RectTransform that has them.
    if (remembered_) Apply(Screen::width(), Screen::height());
}

void PortraitPlacement::Update() {
    Apply(Screen::width(), Screen::height());
}

}  // namespace engine::ui
