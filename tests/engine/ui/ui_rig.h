#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"

namespace nh::uitest {

// Records the button events that reach it as "entity:event".
class UiTestProbe : public Behaviour {
 public:
  static void describe(Describe<UiTestProbe>& d);
  void Press() { Log().push_back(entity().name() + ":press"); }
  void Release() { Log().push_back(entity().name() + ":release"); }
  void Click() { Log().push_back(entity().name() + ":click"); }
  static std::vector<std::string>& Log();
};

// A world on the fixed step with a screen canvas and buttons that log their events.
struct UiRig {
  World w;
  Entity* canvas;
  std::vector<std::string> errors;

  UiRig() {
    w.setFixedStep(true);
    w.errorSink = [this](const std::string& line) { errors.push_back(line); };
    canvas = w.create("Canvas");
    canvas->setTag("Canvas");
    canvas->add<Canvas>();
    UiTestProbe::Log().clear();
  }
  ~UiRig() { UiTestProbe::Log().clear(); }

  UiSystem& ui() { return w.system<UiSystem>(); }
  InputSystem& input() { return w.system<InputSystem>(); }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) w.step(1.0f / 60.0f);
  }
  std::vector<std::string>& log() { return UiTestProbe::Log(); }

  // A canvas-centred element (anchors and pivot in the middle) at ap, size given.
  static Entity* Place(Entity* e, Vec2 ap, Vec2 size) {
    e->rect().size = size;
    e->setAnchoredPosition(ap);
    return e;
  }
  Button* button(const std::string& name, Vec2 ap, Vec2 size, Entity* parent = nullptr) {
    Entity* e = Place(w.create(name, parent ? parent : canvas), ap, size);
    e->add<UiTestProbe>();
    auto* b = e->add<Button>();
    b->onPress = {{EntityRef(e), "UiTestProbe.Press", "."}};
    b->onRelease = {{EntityRef(e), "UiTestProbe.Release", "."}};
    b->onClick = {{EntityRef(e), "UiTestProbe.Click", "."}};
    return b;
  }
};

}  // namespace nh::uitest
