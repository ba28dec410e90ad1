#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui.h"

namespace nh {

namespace {

struct Types {
  const TypeInfo* sprite = &TypeOf<SpriteRenderer>();
  const TypeInfo* mesh = &TypeOf<MeshRenderer>();
  const TypeInfo* text = &TypeOf<Text>();
  const TypeInfo* image = &TypeOf<Image>();
  const TypeInfo* canvas = &TypeOf<Canvas>();
};

struct CanvasCtx {
  bool overlay = false;
  int sortOrder = 0;
  uint32_t group = 0;
};

// The entity's local matrix, without trigonometry for the unrotated.
Affine Local(const Entity& e) {
  float r = e.localRotation();
  if (r != 0) return e.localMatrix();
  Vec3 p = e.localPosition(), s = e.localScale();
  Affine m;
  m.a = s.x;
  m.d = s.y;
  m.tx = p.x;
  m.ty = p.y;
  m.tz = p.z;
  return m;
}

struct Builder {
  DrawList& out;
  const Types& t;
  uint32_t seq = 0, groups = 0;
  float cullX, cullY;

  void visit(const Entity& e, const Affine& parentM, Vec2 parentRect, bool parentHasRect, CanvasCtx canvas) {
    if (!e.activeSelf()) return;
    const Affine m = parentM * Local(e);
    const RectTransform* rt = e.rectOrNull();
    Vec2 rect{};
    if (rt) {
      Vec2 ps = parentHasRect ? parentRect : Vec2{};
      rect = {(rt->anchorMax.x - rt->anchorMin.x) * ps.x + rt->size.x, (rt->anchorMax.y - rt->anchorMin.y) * ps.y + rt->size.y};
    }
    const uint32_t mySeq = seq++;
    const auto& comps = e.components();
    // A canvas first: everything on this entity and below belongs to it.
    for (auto& cp : comps) {
      const Component* c = cp.get();
      if (c->typeInfo() == t.canvas && c->enabled() && !c->isDestroyed()) {
        auto* cv = static_cast<const Canvas*>(c);
        canvas = {cv->overlay, cv->sortOrder, ++groups};
        if (!rt) rect = {Canvas::kWidth, Canvas::kHeight};
      }
    }
    for (auto& cp : comps) {
      const Component* c = cp.get();
      if (!c->enabled() || c->isDestroyed()) continue;
      const TypeInfo* ti = c->typeInfo();
      if (ti == t.sprite) {
        auto* s = static_cast<const SpriteRenderer*>(c);
        if (s->sprite.empty() || s->color.a <= 0) continue;
        DrawItem it;
        it.kind = DrawKind::Sprite;
        it.blend = s->additive ? Blend::Additive : Blend::Alpha;
        setQuad(it, m, {0, 0}, s->size);
        if (culled(it, 1.6f)) continue;
        it.color = s->color;
        it.name = &s->sprite.name;
        push(it, canvas, mySeq, s->order, m.tz, 2);
      } else if (ti == t.mesh) {
        auto* s = static_cast<const MeshRenderer*>(c);
        if (s->material.empty() || s->color.a <= 0) continue;
        DrawItem it;
        it.kind = DrawKind::Mesh;
        setQuad(it, m, {0, 0}, s->size);
        if (culled(it, 1.f)) continue;
        it.color = s->color;
        it.name = &s->material.name;
        it.uvOffset = s->textureOffset;
        it.uvRepeat = s->tiling;
        push(it, canvas, mySeq, s->order, m.tz, 0);
      } else if (ti == t.image || ti == t.text) {
        auto* g = static_cast<const Graphic*>(c);
        Color col = g->drawColor();
        if (col.a <= 0.001f) continue;
        Vec2 size = rt ? rect : Vec2{100, 100};
        Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
        Vec2 centre{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
        DrawItem it;
        setQuad(it, m, centre, size);
        it.color = col;
        if (ti == t.image) {
          auto* im = static_cast<const Image*>(g);
          if (culled(it, 1.6f)) continue;
          // A held button answers the finger.
          if (const Button* b = e.get<Button>(); b && b->pressed()) it.color = {col.r * 0.7f, col.g * 0.7f, col.b * 0.7f, col.a};
          it.kind = im->sprite.empty() ? DrawKind::Rect : DrawKind::Sprite;
          it.name = im->sprite.empty() ? nullptr : &im->sprite.name;
          push(it, canvas, mySeq, g->order, m.tz, 1);
        } else {
          auto* tx = static_cast<const Text*>(g);
          if (tx->text.empty() || tx->fontSize <= 0) continue;
          it.kind = DrawKind::Text;
          it.text = &tx->text;
          it.fontSize = tx->fontSize * std::sqrt(m.c * m.c + m.d * m.d);
          it.align = tx->align == "left" ? TextAlign::Left : tx->align == "right" ? TextAlign::Right : TextAlign::Center;
          push(it, canvas, mySeq, g->order, m.tz, 3);
        }
      }
    }
    for (const Entity* ch : e.children()) visit(*ch, m, rect, rt != nullptr || canvas.group != 0, canvas);
  }

  static void setQuad(DrawItem& it, const Affine& m, Vec2 centre, Vec2 size) {
    it.a = m.a * size.x;
    it.b = m.b * size.x;
    it.c = m.c * size.y;
    it.d = m.d * size.y;
    it.tx = m.a * centre.x + m.c * centre.y + m.tx;
    it.ty = m.b * centre.x + m.d * centre.y + m.ty;
  }

  bool culled(const DrawItem& it, float margin) const {
    float hx = 0.5f * margin * (std::fabs(it.a) + std::fabs(it.c));
    float hy = 0.5f * margin * (std::fabs(it.b) + std::fabs(it.d));
    return it.tx - hx > cullX || it.tx + hx < -cullX || it.ty - hy > cullY || it.ty + hy < -cullY;
  }

  void push(const DrawItem& it, const CanvasCtx& cv, uint32_t entitySeq, int order, float z, uint8_t rank) {
    // hi: pass (1 bit), sortOrder (16), then the world's order (16) and farther z
    // first (31), or the overlay canvas's place (47); lo: the entity's place in the
    // hierarchy (24), the overlay's order (16), the kind (3), the item (21).
    auto u16 = [](int v) { return uint64_t(uint16_t(std::clamp(v, -32768, 32767) + 32768)); };
    uint64_t hi = (cv.overlay ? 1ull << 63 : 0) | u16(cv.sortOrder) << 47;
    uint64_t lo = uint64_t(std::min<uint32_t>(entitySeq, 0xffffff)) << 40 | uint64_t(rank) << 21 |
                  uint64_t(std::min<size_t>(out.unsorted.size(), 0x1fffff));
    if (cv.overlay) {
      hi |= uint64_t(cv.group) & ((1ull << 47) - 1);
      lo |= u16(order) << 24;
    } else {
      uint32_t bits;
      float nz = -z;  // farther first
      std::memcpy(&bits, &nz, 4);
      bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;  // float order as unsigned order
      hi |= u16(order) << 31 | uint64_t(bits >> 1);
    }
    out.keys.push_back({hi, lo});
    out.unsorted.push_back(it);
  }
};

}  // namespace

void BuildDrawList(World& w, DrawList& out) {
  static const Types types;
  out.items.clear();
  out.gui.clear();
  out.overlay.clear();
  out.keys.clear();
  out.unsorted.clear();
  out.screenW = w.screenWidth();
  out.screenH = w.screenHeight();
  out.viewHalf = {w.cameraHalfHeight() * 16.f / 9.f, w.cameraHalfHeight()};
  Builder b{out, types, 0, 0, out.viewHalf.x, out.viewHalf.y};
  for (const Entity* r : w.roots()) b.visit(*r, Affine{}, {}, false, CanvasCtx{});
  // Visiting order is hierarchy order, so the keys often arrive sorted already and
  // the items are in place.
  if (std::is_sorted(out.keys.begin(), out.keys.end())) {
    std::swap(out.items, out.unsorted);
  } else {
    std::sort(out.keys.begin(), out.keys.end());
    out.items.reserve(out.unsorted.size());
    for (auto& k : out.keys) out.items.push_back(out.unsorted[k.lo & 0x1fffff]);
  }

  const auto& cmds = w.gui().commands();
  std::vector<std::pair<int, size_t>> byDepth;
  byDepth.reserve(cmds.size());
  for (size_t i = 0; i < cmds.size(); ++i) byDepth.push_back({cmds[i].depth, i});
  std::stable_sort(byDepth.begin(), byDepth.end(), [](auto& x, auto& y) { return x.first < y.first; });
  for (auto& [depth, i] : byDepth) {
    const auto& c = cmds[i];
    out.gui.push_back({c.rect, c.color, c.texture.empty() ? nullptr : &c.texture});
  }
}

}  // namespace nh
