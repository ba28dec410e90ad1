/*
 * Registers the probe's methods under the names the rig's buttons call, and holds the log all
 * probes share.
 */
#include "engine/ui/ui_rig.h"

namespace nh::uitest {

NH_BEHAVIOUR(UiTestProbe);

void UiTestProbe::describe(Describe<UiTestProbe>& d) {
  d.method("Press", &UiTestProbe::Press).method("Release", &UiTestProbe::Release).method("Click", &UiTestProbe::Click);
}

std::vector<std::string>& UiTestProbe::Log() {
  static std::vector<std::string> log;
  return log;
}

}  // namespace nh::uitest
