/*
 * Picks the special-weapon button's icon, count and pressable state anew on each update from the
 * shared stocks in Variables and the escort times in PlayerShooting. The first weapon in stock
 * wins and ends the update. Pressing is allowed again only while time runs and PauseScript::keysOn
 * is set, so this never undoes the lock.
 */
#include "game/player/BombButton.h"

#include <string>

#include "game/menus/PauseScript.h"
#include "game/player/PlayerShooting.h"
#include "game/state/Variables.h"

namespace nh::game {

NH_BEHAVIOUR(BombButton);

void BombButton::describe(Describe<BombButton>& d) {
  d.field("myImageComponent", &BombButton::myImageComponent).field("IconObj", &BombButton::IconObj)
      .field("disabled", &BombButton::disabled).field("Bombs", &BombButton::Bombs)
      .field("LineBomb", &BombButton::LineBomb).field("LaserBomb", &BombButton::LaserBomb)
      .field("HomingMissile", &BombButton::HomingMissile).field("Canon", &BombButton::Canon)
      .field("Count", &BombButton::Count).field("notFaded", &BombButton::notFaded).field("faded", &BombButton::faded);
}

void BombButton::onStart() {
  Entity* icon = IconObj.get();
  myImageComponent = icon ? icon->get<Image>() : nullptr;
  if (Image* img = myImageComponent.get()) {
    notFaded = img->color;
    // The same colour at half opacity, taken from the icon's starting colour.
    faded = {notFaded.r, notFaded.g, notFaded.b, 0.5f};
  }
}

void BombButton::onUpdate() {
  Image* img = myImageComponent.get();
  Text* count = Count.get<Text>();
  Button* button = entity().get<Button>();
  auto show = [&](const SpriteRef& s, const Color& c, const std::string& n) {
    if (img) {
      img->sprite = s;
      img->color = c;
    }
    if (count) count->text = n;
  };
  // Paused or locked (the screens between stages), the lock's choice stands.
  const bool paused = world().timeScale() == 0 || !PauseScript::keysOn;
  if (Variables::Bombs == 0 && Variables::LineBombs == 0 && Variables::LaserBombs == 0 &&
      Variables::HomingMissiles == 0 && PlayerShooting::CanonTime <= 0 && PlayerShooting::CanonTime1 <= 0) {
    show(disabled, faded, " ");
    // Not held back by the pause check: locking an empty button cannot conflict with the lock.
    if (button) button->interactable = false;
    return;
  }
  struct Stock { int n; const SpriteRef* icon; };
  // The order is the priority: with 0 bombs, 2 line bombs and 3 laser bombs the button shows the
  // line bomb and "2".
  for (const Stock& s : {Stock{Variables::Bombs, &Bombs}, Stock{Variables::LineBombs, &LineBomb},
                         Stock{Variables::LaserBombs, &LaserBomb}, Stock{Variables::HomingMissiles, &HomingMissile}}) {
    if (s.n >= 1) {
      show(*s.icon, notFaded, std::to_string(s.n));
      if (button && !paused) button->interactable = true;
      return;
    }
  }
  if (PlayerShooting::CanonTime > 0) {
    show(Canon, faded, " ");
    if (button && !paused) button->interactable = true;
  }
}

}  // namespace nh::game
