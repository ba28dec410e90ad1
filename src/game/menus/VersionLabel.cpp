/*
 * Writes the build's version once, on creation, into the text on the same entity; NH_VERSION must
 * expand to a C string.
 */
#include "game/menus/VersionLabel.h"

#include <string>

#include "engine/ui/ui.h"

#ifndef NH_VERSION
#error "the build names the version (NH_VERSION)"
#endif

namespace nh::game {

NH_BEHAVIOUR(VersionLabel);

void VersionLabel::describe(Describe<VersionLabel>&) {}

const char* VersionLabel::Version() { return NH_VERSION; }

void VersionLabel::onCreate() {
  if (auto* t = entity().get<Text>()) t->text = std::string("v") + Version();
}

}  // namespace nh::game
