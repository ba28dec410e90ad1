/*
 * Registers the behaviour and exposes the shared bgstarter switch as a static field.
 */
#include "game/enemies/BgHandler.h"

namespace nh::game {

NH_BEHAVIOUR(BgHandler);

void BgHandler::describe(Describe<BgHandler>& d) { d.staticField("bgstarter", &bgstarter); }

}  // namespace nh::game
