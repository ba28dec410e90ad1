// The sprite, sound and material readers on hostile bytes: each parse refuses or
// gives a description within the bounds, and small ones are drawn or synthesised.
#include <string>
#include <vector>

#include "engine/core/json_read.h"
#include "engine/render/material.h"
#include "engine/render/sound_synth.h"
#include "engine/render/vector_sprite.h"

#include <nlohmann/json.hpp>

using namespace nh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json doc;
  std::string error;
  if (!ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", doc, error)) return 0;
  std::vector<std::string> errors;
  VectorSprite sprite;
  if (ParseVectorSprite(doc, sprite, errors)) (void)RasteriseSprite(sprite, 48, 32);
  SoundDesc sound;
  // At a low rate, so that a sound at the bound still runs quickly here.
  if (ParseSound(doc, sound, errors) && SynthesisSeconds(sound) <= 30) (void)SynthesiseSound(sound, 4000);
  MaterialDesc material;
  if (ParseMaterial(doc, material, errors) && material.generated() && TextureWork(material) <= 2e6) (void)GenerateTexture(material);
  return 0;
}
