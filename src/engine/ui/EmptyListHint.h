#pragma once
// Shows its object's graphic (a "nothing here yet" line) only while a list has no active
// entries: an empty leaderboard says so instead of showing a bare panel.
#include "engine/Component.h"

namespace engine::ui {

class EmptyListHint : public Component {
public:
    SceneObject* list = nullptr;  // scene setting: the object whose children are the entries

    bool ListIsEmpty() const;
    void Serialize(Archive& a) override;
    void OnEnabled() override;
    void AfterUpdate() override;

private:
    void Refresh();
};

}  // namespace engine::ui
