#include "game/state/SpecialHud.h"

#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"
#include "game/menus/PauseScript.h"
#include "game/player/BombButton.h"

namespace nh::game {

NH_BEHAVIOUR(SpecialHud);

void SpecialHud::describe(Describe<SpecialHud>& d) {
  d.field("Icon", &SpecialHud::Icon).field("Count", &SpecialHud::Count);
}

void SpecialHud::onUpdate() {
  // The run's special button, as the control lock knows it; its look decides the icon.
  Entity* button = PauseScript::BombBtnStatic.get();
  const BombButton* look = button ? button->get<BombButton>() : nullptr;
  const Image* fromIcon = look ? look->myImageComponent.get() : nullptr;
  const Entity* fromCount = look ? look->Count.get() : nullptr;
  const Text* fromText = fromCount ? fromCount->get<Text>() : nullptr;
  float shown = 0;
  // The nearest TouchControls at or above the button decides; with none, shown stays 0 and both
  // copies are invisible.
  for (Entity* e = button; e; e = e->parent())
    if (const auto* set = e->get<TouchControls>()) {
      shown = set->standIn();
      break;
    }
  if (auto* img = Icon.get<Image>()) {
    if (fromIcon) {
      img->sprite = fromIcon->sprite;
      img->color = fromIcon->color;
    }
    // The alpha is worked out from the source each frame, so the scaling never builds up.
    img->color.a = fromIcon ? fromIcon->color.a * shown : 0;
  }
  if (auto* text = Count.get<Text>()) {
    if (fromText) {
      text->text = fromText->text;
      text->color = fromText->color;
    }
    text->color.a = fromText ? fromText->color.a * shown : 0;
  }
}

}  // namespace nh::game
