/*
 * Small helpers shared by the game code for spawning, sounds, settings and calls by name. They
 * tolerate absent things: a null entity, an unknown class or no settings store ends in a null, a 0
 * or no action.
 */
#include "game/common.h"

#include "engine/settings/settings_store.h"

#include "engine/audio/audio_source.h"

namespace nh::game {

Entity* StageCanvas(World& w) { return w.findWithTag("Canvas"); }

Entity* SpawnAt(World& w, const TemplateRef& t, Vec3 position, float rotation) {
  // Callers must expect nullptr here, when the data names no template.
  if (t.empty()) return nullptr;
  return w.instantiate(t, position, rotation, StageCanvas(w));
}

Entity* SpawnAtSelf(const Entity& self, const TemplateRef& t) {
  return SpawnAt(self.world(), t, self.position(), self.rotation());
}

void PlaySound(Entity* e) {
  if (!e) return;
  if (auto* a = e->get<AudioSource>()) a->play();
}

void PlaySound(const EntityRef& r) { PlaySound(r.get()); }

Component* FindBehaviour(Entity* e, const std::string& cls) {
  if (!e) return nullptr;
  // The name is resolved through the registry, and its isInstance test then picks the matching
  // component.
  const TypeInfo* t = Registry::instance().find(cls);
  return t ? FindComponentOf(e, t->isInstance) : nullptr;
}

void CallContinueScreen(World& w, const char* method) {
  Entity* header = w.find("Header");
  if (!header) return;
  if (Component* c = FindBehaviour(header, "ContinueScript")) {
    // A method name that the type has not registered in its description is silently ignored, so a
    // misspelt one shows no error.
    if (const MethodInfo* m = c->typeInfo()->method(method)) m->call(*c);
  }
}

int GetSetting(const World& w, const std::string& key) {
  const SettingsStore* st = w.settings();
  return st ? st->GetInt(key) : 0;
}

void SetSetting(World& w, const std::string& key, int value) {
  if (SettingsStore* st = w.settings()) st->SetInt(key, value);
}

}  // namespace nh::game
