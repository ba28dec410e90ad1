#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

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

struct Builder {
  DrawList& out;
  const Types& t;
  uint32_t seq = 0, groups = 0;
  float cullX, cullY;

  void visit(const Entity& e, const Affine& parentM, Vec2 parentRect, bool parentHasRect, CanvasCtx canvas) {
    if (!e.activeSelf()) return;
    const Affine m = parentM * e.localMatrix();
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
    DrawList::Key k;
    k.index = uint32_t(out.unsorted.size());
    k.rank = rank;
    k.order = order;
    k.sortOrder = cv.sortOrder;
    k.seq = entitySeq;
    if (cv.overlay) {
      k.pass = 1;
      k.group = cv.group;
      k.z = 0;
    } else {
      k.pass = 0;
      k.group = 0;
      k.z = -z;
    }
    out.keys.push_back(k);
    out.unsorted.push_back(it);
  }
};

bool KeyLess(const DrawList::Key& x, const DrawList::Key& y) {
  if (x.pass != y.pass) return x.pass < y.pass;
  if (x.sortOrder != y.sortOrder) return x.sortOrder < y.sortOrder;
  if (x.pass == 0) {
    if (x.order != y.order) return x.order < y.order;
    if (x.z != y.z) return x.z < y.z;
    if (x.seq != y.seq) return x.seq < y.seq;
  } else {
    if (x.group != y.group) return x.group < y.group;
    if (x.seq != y.seq) return x.seq < y.seq;
    if (x.order != y.order) return x.order < y.order;
  }
  if (x.rank != y.rank) return x.rank < y.rank;
  return x.index < y.index;
}

}  // namespace

void BuildDrawList(World& w, DrawList& out) {
  static const Types types;
  out.items.clear();
  out.gui.clear();
  out.keys.clear();
  out.unsorted.clear();
  out.screenW = w.screenWidth();
  out.screenH = w.screenHeight();
  out.viewHalf = {w.cameraHalfHeight() * 16.f / 9.f, w.cameraHalfHeight()};
  Builder b{out, types, 0, 0, out.viewHalf.x, out.viewHalf.y};
  for (const Entity* r : w.roots()) b.visit(*r, Affine{}, {}, false, CanvasCtx{});
  std::sort(out.keys.begin(), out.keys.end(), KeyLess);
  out.items.reserve(out.unsorted.size());
  for (auto& k : out.keys) out.items.push_back(out.unsorted[k.index]);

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
