#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/world.h"
#include "engine/render/effects.h"
#include "engine/render/renderers.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/see_through.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"

namespace nh {

namespace {

struct Types {
  const TypeInfo* sprite = &TypeOf<SpriteRenderer>();
  const TypeInfo* mesh = &TypeOf<MeshRenderer>();
  const TypeInfo* text = &TypeOf<Text>();
  const TypeInfo* image = &TypeOf<Image>();
  const TypeInfo* canvas = &TypeOf<Canvas>();
  const TypeInfo* tween = &TypeOf<Tween>();
  const TypeInfo* particles = &TypeOf<Particles>();
  const TypeInfo* controls = &TypeOf<TouchControls>();
  const TypeInfo* button = &TypeOf<Button>();
  const TypeInfo* seeThrough = &TypeOf<SeeThrough>();
  const TypeInfo* above = &TypeOf<DrawAbove>();
};

struct CanvasCtx {
  bool overlay = false;
  int sortOrder = 0;
  uint32_t group = 0;
  bool lifted = false;  // a world entity drawn with the overlays (DrawAbove)
};

// What effects above an entity do to everything it draws.
struct Paint {
  Color tint = Color::White();
  Color flash{1, 1, 1, 0};
  float controlIdle = -1, controlHeld = -1;  // inside touch controls: their alphas now
  bool controlDecided = false;               // a control above has set the alpha
  bool plain = true;                         // no tint and no controls' alpha: colours as they are
  const SeeThrough* seeThrough = nullptr;    // the parent's: its children are its parts
};

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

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
  float cullX, cullY, overlayCullX;
  Vec2 shake;
  bool shaking;

  // One entity as it is drawn: where, in which canvas, with what paint. Most entities
  // change nothing of how things below them draw: they pass their parent's paint on
  // without copying it.
  struct Node {
    const Entity& e;
    Affine m;
    const RectTransform* rt;
    Vec2 rect{};
    CanvasCtx canvas;
    uint32_t seq;
    const Paint* pp;
    std::optional<Paint> local{};
    Paint& own() {
      if (!local) {
        local = *pp;
        pp = &*local;
      }
      return *local;
    }
  };

  void visit(const Entity& e, const Affine& parentM, Vec2 parentRect, bool parentHasRect, CanvasCtx canvas, const Paint& inherited) {
    if (!e.activeSelf()) return;
    Node n{e, parentM * Local(e), e.rectOrNull(), {}, canvas, seq++, &inherited};
    if (const SeeThrough* st = n.pp->seeThrough) {
      const float k = st->partAlpha(e);
      Paint& paint = n.own();
      paint.seeThrough = nullptr;
      if (k < 1) {
        paint.tint.a *= k;
        paint.plain = false;
      }
    }
    if (n.rt) {
      Vec2 ps = parentHasRect ? parentRect : Vec2{};
      n.rect = {(n.rt->anchorMax.x - n.rt->anchorMin.x) * ps.x + n.rt->size.x,
                (n.rt->anchorMax.y - n.rt->anchorMin.y) * ps.y + n.rt->size.y};
    }
    applyModifiers(n);
    if (n.pp->controlIdle >= 0 && !n.pp->controlDecided) decideControl(n);
    emit(n);
    for (const Entity* ch : e.children()) visit(*ch, n.m, n.rect, n.rt != nullptr || n.canvas.group != 0, n.canvas, *n.pp);
  }

  // First what changes how this entity and everything below it draws: a canvas,
  // effects, touch controls and the controls in them.
  void applyModifiers(Node& n) {
    for (auto& cp : n.e.components()) {
      const Component* c = cp.get();
      if (!c->enabled() || c->isDestroyed()) continue;
      const TypeInfo* ti = c->typeInfo();
      if (ti == t.canvas) {
        auto* cv = static_cast<const Canvas*>(c);
        n.canvas = {cv->overlay, cv->sortOrder, ++groups};
        if (!n.rt) n.rect = {Canvas::kWidth, Canvas::kHeight};
        // A canvas of its own inside touch controls (a menu they carry) is no control:
        // it draws at its own colours, also while the controls are faded or hidden.
        if (n.pp->controlIdle >= 0) {
          Paint& paint = n.own();
          paint.controlIdle = paint.controlHeld = -1;
          paint.controlDecided = false;
          paint.plain = paint.tint == Color::White() && paint.flash.a == 0;
        }
      } else if (ti == t.tween) {
        auto* tw = static_cast<const Tween*>(c);
        if (!tw->played()) continue;
        const float k = tw->drawScale(), rot = tw->drawRotation();
        const Vec2 o = tw->drawOffset();
        Affine step;
        if (rot != 0) {
          step = Affine::TRS({o, 0}, rot, {k, k, 1});
        } else {
          step.a = step.d = k;
          step.tx = o.x;
          step.ty = o.y;
        }
        n.m = n.m * step;
        Paint& paint = n.own();
        paint.tint = Mul(paint.tint, tw->drawColor());
        paint.plain = paint.plain && paint.tint == Color::White();
        if (Color f = tw->drawFlash(); f.a > paint.flash.a) paint.flash = f;
      } else if (ti == t.above && !n.canvas.overlay) {
        n.canvas = {true, static_cast<const DrawAbove*>(c)->sortOrder, ++groups, true};
      } else if (ti == t.seeThrough) {
        n.own().seeThrough = static_cast<const SeeThrough*>(c);
      } else if (ti == t.controls) {
        auto* tc = static_cast<const TouchControls*>(c);
        Paint& paint = n.own();
        paint.controlIdle = tc->idleAlpha * tc->visibility();
        paint.controlHeld = tc->heldAlpha * tc->visibility();
        paint.controlDecided = false;
        paint.plain = false;
      }
    }
  }

  // Inside touch controls: a control (a button or a finger target such as the joystick)
  // sets the alpha of itself and what is below it, held or idle.
  void decideControl(Node& n) {
    bool control = false, held = false;
    for (auto& cp : n.e.components()) {
      const Component* c = cp.get();
      if (!c->enabled() || c->isDestroyed()) continue;
      if (c->typeInfo() == t.button) {
        control = true;
        held = held || static_cast<const Button*>(c)->pressed();
      } else if (auto* pt = dynamic_cast<const PointerTarget*>(c)) {
        control = true;
        held = held || pt->holdsPointer();
      }
    }
    if (!control) return;
    Paint& paint = n.own();
    paint.tint.a *= held ? paint.controlHeld : paint.controlIdle;
    paint.controlDecided = true;
  }

  // The colour a part is drawn in under the node's paint.
  static Color Tinted(const Paint& paint, Color c) {
    if (paint.plain) return c;
    c = Mul(c, paint.tint);
    // Inside touch controls but under no control: drawn as the idle controls are.
    c.a *= paint.controlIdle >= 0 && !paint.controlDecided ? paint.controlIdle : 1.f;
    return c;
  }

  void emit(const Node& n) {
    const float cull = n.canvas.overlay && !n.canvas.lifted ? overlayCullX : cullX;
    for (auto& cp : n.e.components()) {
      const Component* c = cp.get();
      if (!c->enabled() || c->isDestroyed()) continue;
      const TypeInfo* ti = c->typeInfo();
      if (ti == t.sprite) emitSprite(n, *static_cast<const SpriteRenderer*>(c), cull);
      else if (ti == t.particles) emitParticles(n, *static_cast<const Particles*>(c), cull);
      else if (ti == t.mesh) emitMesh(n, *static_cast<const MeshRenderer*>(c), cull);
      else if (ti == t.image) emitImage(n, *static_cast<const Image*>(c), cull);
      else if (ti == t.text) emitText(n, *static_cast<const Text*>(c));
    }
  }

  void emitSprite(const Node& n, const SpriteRenderer& s, float cull) {
    if (s.sprite.empty()) return;
    Color col = Tinted(*n.pp, s.color);
    if (col.a <= 0) return;
    DrawItem it;
    it.kind = DrawKind::Sprite;
    it.blend = s.additive ? Blend::Additive : Blend::Alpha;
    setQuad(it, n.m, {0, 0}, s.size);
    if (culled(it, 1.6f, cull)) return;
    it.color = col;
    it.name = &s.sprite.name;
    push(it, n.canvas, n.seq, s.order, n.m.tz, 2);
    pushFlash(it, *n.pp, n.canvas, n.seq, s.order, n.m.tz, 2);
  }

  void emitParticles(const Node& n, const Particles& p, float cull) {
    if (p.sprite.empty()) return;
    for (const Particles::Particle& q : p.particles()) {
      Color col = Tinted(*n.pp, p.colorOf(q));
      if (col.a <= 0.001f) continue;
      const float size = p.sizeOf(q);
      if (size <= 0) continue;
      const Affine pm = n.m * Affine::TRS({q.pos, 0}, p.angleOf(q), {p.lengthOf(q), size, 1});
      DrawItem it;
      it.kind = DrawKind::Sprite;
      it.blend = p.additive ? Blend::Additive : Blend::Alpha;
      setQuad(it, pm, {0, 0}, {1, 1});
      if (culled(it, 1.6f, cull)) continue;
      it.color = col;
      it.name = &p.sprite.name;
      push(it, n.canvas, n.seq, p.order, n.m.tz, 2);
    }
  }

  void emitMesh(const Node& n, const MeshRenderer& s, float cull) {
    if (s.material.empty()) return;
    Color col = Tinted(*n.pp, s.color);
    if (col.a <= 0) return;
    DrawItem it;
    it.kind = DrawKind::Mesh;
    setQuad(it, n.m, {0, 0}, s.size);
    if (culled(it, 1.f, cull)) return;
    it.color = col;
    it.name = &s.material.name;
    it.uvOffset = s.textureOffset;
    it.uvRepeat = s.tiling;
    push(it, n.canvas, n.seq, s.order, n.m.tz, 0, false);
  }

  // A UI graphic's quad: its rect, or 100 x 100 about its centre without one.
  DrawItem GraphicQuad(const Node& n, Color col) const {
    Vec2 size = n.rt ? n.rect : Vec2{100, 100};
    Vec2 pivot = n.rt ? n.rt->pivot : Vec2{0.5f, 0.5f};
    Vec2 centre{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
    DrawItem it;
    setQuad(it, n.m, centre, size);
    it.color = col;
    return it;
  }

  void emitImage(const Node& n, const Image& im, float cull) {
    Color col = Tinted(*n.pp, im.drawColor());
    if (col.a <= 0.001f) return;
    DrawItem it = GraphicQuad(n, col);
    if (culled(it, 1.6f, cull)) return;
    // A held button answers the finger.
    if (const Button* b = n.e.get<Button>(); b && b->pressed()) it.color = {col.r * 0.7f, col.g * 0.7f, col.b * 0.7f, col.a};
    it.kind = im.sprite.empty() ? DrawKind::Rect : DrawKind::Sprite;
    it.name = im.sprite.empty() ? nullptr : &im.sprite.name;
    push(it, n.canvas, n.seq, im.order, n.m.tz, 1);
    if (it.name) pushFlash(it, *n.pp, n.canvas, n.seq, im.order, n.m.tz, 1);
  }

  void emitText(const Node& n, const Text& tx) {
    Color col = Tinted(*n.pp, tx.drawColor());
    if (col.a <= 0.001f) return;
    if (tx.text.empty() || tx.fontSize <= 0) return;
    DrawItem it = GraphicQuad(n, col);
    it.kind = DrawKind::Text;
    it.text = &tx.text;
    it.fontSize = tx.fontSize * std::sqrt(n.m.c * n.m.c + n.m.d * n.m.d);
    it.align = tx.align == "left" ? TextAlign::Left : tx.align == "right" ? TextAlign::Right : TextAlign::Center;
    push(it, n.canvas, n.seq, tx.order, n.m.tz, 3);
  }

  // Folds the size into the axes and moves the origin to the given centre, so that the item's unit
  // square covers the rectangle.
  static void setQuad(DrawItem& it, const Affine& m, Vec2 centre, Vec2 size) {
    it.a = m.a * size.x;
    it.b = m.b * size.x;
    it.c = m.c * size.y;
    it.d = m.d * size.y;
    it.tx = m.a * centre.x + m.c * centre.y + m.tx;
    it.ty = m.b * centre.x + m.d * centre.y + m.ty;
  }

  // Tests the upright box around the turned quad. The margin widens it about its centre: at 1.6, a
  // quad 2 units wide is tested as 3.2 wide, so an item is dropped a little later than its bare
  // quad would be.
  bool culled(const DrawItem& it, float margin, float cx) const {
    float hx = 0.5f * margin * (std::fabs(it.a) + std::fabs(it.c));
    float hy = 0.5f * margin * (std::fabs(it.b) + std::fabs(it.d));
    return it.tx - hx > cx || it.tx + hx < -cx || it.ty - hy > cullY || it.ty + hy < -cullY;
  }

  // A flash: the sprite's shape again, added on top in the flash colour.
  void pushFlash(const DrawItem& base, const Paint& paint, const CanvasCtx& cv, uint32_t entitySeq, int order, float z, uint8_t rank) {
    if (paint.flash.a <= 0.001f) return;
    // The base has not been shaken, because push() shifts only the copy it stores; the flash
    // therefore gets the same shift once, not twice. Its key differs from the base's in the item
    // number alone, so it lands right on top.
    DrawItem it = base;
    it.blend = Blend::Additive;
    it.silhouette = true;
    // Multiplying by the base's alpha lets a half faded sprite flash at half strength.
    it.color = {paint.flash.r, paint.flash.g, paint.flash.b, paint.flash.a * base.color.a};
    push(it, cv, entitySeq, order, z, rank);
  }

  void push(const DrawItem& it, const CanvasCtx& cv, uint32_t entitySeq, int order, float z, uint8_t rank, bool shakes = true) {
    // hi: pass (1 bit), sortOrder (16), then the world's order (16) and farther z
    // first (31), or the overlay canvas's place (47); lo: the entity's place in the
    // hierarchy (24), the overlay's order (16), the kind (3), the item (21).
    auto u16 = [](int v) { return uint64_t(uint16_t(std::clamp(v, -32768, 32767) + 32768)); };
    // A lifted entity sorts among its parts as the world does, in the pass of the overlays.
    uint64_t hi = (cv.overlay ? 1ull << 63 : 0) | u16(cv.sortOrder) << 47;
    uint64_t lo = uint64_t(std::min<uint32_t>(entitySeq, 0xffffff)) << 40 | uint64_t(rank) << 21 |
                  uint64_t(std::min<size_t>(out.unsorted.size(), 0x1fffff));
    if (cv.overlay && !cv.lifted) {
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
    out.unsorted.back().inView = cv.lifted;
    if (shaking && shakes && (!cv.overlay || cv.lifted)) {
      out.unsorted.back().tx += shake.x;
      out.unsorted.back().ty += shake.y;
    }
  }
};

}  // namespace

void BuildDrawList(World& w, DrawList& out) {
  static const Types types;
  out.items.clear();
  out.gui.clear();
  out.topmost.clear();
  out.keys.clear();
  out.unsorted.clear();
  out.screenW = w.screenWidth();
  out.screenH = w.screenHeight();
  out.viewHalf = {w.cameraHalfHeight() * 16.f / 9.f, w.cameraHalfHeight()};
  out.overlayHalf = {Canvas::OverlayWidth(w.windowAspect()) * 0.5f * Canvas::kUnit, out.viewHalf.y};
  const auto* fx = w.systemIfAny<EffectSystem>();
  out.cameraOffset = fx ? fx->cameraOffset() : Vec2{};
  Builder b{out, types, 0, 0, out.viewHalf.x, out.viewHalf.y, out.overlayHalf.x, out.cameraOffset,
            out.cameraOffset.x != 0 || out.cameraOffset.y != 0};
  for (const Entity* r : w.roots()) b.visit(*r, Affine{}, {}, false, CanvasCtx{}, Paint{});
  // Visiting order is hierarchy order, so the keys often arrive sorted already and
  // the items are in place.
  if (std::is_sorted(out.keys.begin(), out.keys.end())) {
    // Swapping instead of copying leaves both buffers allocated for the next frame.
    std::swap(out.items, out.unsorted);
  } else {
    std::sort(out.keys.begin(), out.keys.end());
    out.items.reserve(out.unsorted.size());
    // The mask must match the width of the item number that push() writes into the key.
    for (auto& k : out.keys) out.items.push_back(out.unsorted[k.lo & 0x1fffff]);
  }
  // The keys are in order now: overlay items are the tail.
  out.overlayFrom = size_t(std::partition_point(out.keys.begin(), out.keys.end(), [](const DrawList::Key& k) { return !(k.hi >> 63); }) -
                           out.keys.begin());

  const auto& cmds = w.gui().commands();
  std::vector<std::pair<int, size_t>> byDepth;
  byDepth.reserve(cmds.size());
  for (size_t i = 0; i < cmds.size(); ++i) byDepth.push_back({cmds[i].depth, i});
  // The stable sort keeps commands of equal depth in the order they were issued, so later ones
  // cover earlier ones.
  std::stable_sort(byDepth.begin(), byDepth.end(), [](auto& x, auto& y) { return x.first < y.first; });
  for (auto& [depth, i] : byDepth) {
    const auto& c = cmds[i];
    // The texture pointer refers to the command's own string, so it lasts only as long as the
    // command list stays unchanged.
    out.gui.push_back({c.rect, c.color, c.texture.empty() ? nullptr : &c.texture});
  }
}

}  // namespace nh
