/*
 * Keeps an entity's place in the tree and derives its world transform, UI rectangle and active
 * state from it. Only local transform values are stored; world values are computed on demand by
 * walking up the parents. Active state travels the other way, pushed down to the children and
 * switching components on the way. A new tree holds its hooks back until runCreateHooks; from then
 * on activation and added components deliver them at once. Changes of name, tag or parent take the
 * entity out of the world's index first and put it back afterwards.
 */
#include "engine/core/entity.h"

#include <algorithm>

#include "engine/core/world.h"

namespace nh {

// A null entity, or one not alive, leaves the handle empty with generation 0.
EntityRef::EntityRef(const Entity* e) {
  if (e && e->alive_) { world_ = &e->world_; index_ = e->slot(); gen_ = e->generation(); }
}

Entity* EntityRef::get() const { return world_ ? world_->resolve(*this) : nullptr; }

Entity::Entity(World& world, std::string name) : world_(world), name_(std::move(name)) {}
Entity::~Entity() = default;

void Entity::setName(std::string n) {
  if (n == name_) return;
  // Removal has to come while the old name is still set, so that the entry can be found under it.
  world_.indexRemove(*this);
  name_ = std::move(n);
  world_.indexAdd(*this);
}

void Entity::setTag(std::string t) {
  if (t == tag_) return;
  world_.indexRemove(*this);
  tag_ = std::move(t);
  world_.indexAdd(*this);
}

void Entity::setLayer(int l) { layer_ = std::clamp(l, 0, 31); }

void Entity::setActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Stops where the effective state does not change, so a subtree below an entity that is itself
// switched off is not visited.
void Entity::updateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && active_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now && hooksReady_) {
    // Creation hooks first, then on-enable, per component (hooks may add components).
    for (size_t i = 0; i < components_.size(); ++i) {
      // Components are reached by index because a hook may add one and reallocate the vector.
      // created_ is set before the call, so a nested activation cannot run onCreate twice.
      Component* c = components_[i].get();
      if (!c->created_ && !c->destroyed_) { c->created_ = true; c->onCreate(); }
      // onCreate may have deactivated this entity, so the state is read again before on-enable.
      if (activeInHierarchy_) world_.componentLive(*c, c->enabled_);
    }
  } else if (!now) {
    for (size_t i = 0; i < components_.size(); ++i) world_.componentLive(*components_[i], false);
  }
  // Hooks can change the child list, so a copy is walked and a child that has moved elsewhere is
  // skipped.
  auto kids = children_;
  for (Entity* k : kids)
    if (k->parent_ == this) k->updateActiveInHierarchy(activeInHierarchy_);
}

// Works from parent to child. If a parent's hook activates a child not yet reached, only its flag
// changes; its hooks follow when this walk gets there.
void Entity::runCreateHooks() {
  // First activation of a freshly built tree: hooks were held back until every
  // reference in it was resolved.
  hooksReady_ = true;
  if (activeInHierarchy_) {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (!c->created_ && !c->destroyed_) { c->created_ = true; c->onCreate(); }
      if (activeInHierarchy_ && !c->destroyed_) world_.componentLive(*c, c->enabled_);
    }
  }
  auto kids = children_;
  for (Entity* k : kids)
    if (k->parent_ == this && k->alive_) k->runCreateHooks();
}

void Entity::markPersistent() {
  if (parent_) setParent(nullptr, true);
  persistent_ = true;
}

Affine Entity::worldMatrix() const {
  Affine m = localMatrix();
  // Each ancestor multiplies from the left, so the nearest parent applies first and the root last.
  for (const Entity* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Vec3 Entity::position() const {
  if (!parent_) return localPos_;
  return parent_->worldMatrix().apply(localPos_);
}

void Entity::setPosition(Vec3 w) {
  if (!parent_) { localPos_ = w; return; }
  // Apply the difference: setting the current position changes nothing, and the
  // rounding error follows the size of the move, not the distance from the origin.
  Affine m = parent_->worldMatrix();
  // With a parent scaled by 2 at x = 10, local x = 1 is world 12. Moving to 14 gives a difference
  // of 2, which is 1 in local units, so local x becomes 2. The z difference is added unscaled.
  Vec3 d = w - m.apply(localPos_);
  Vec2 dl = m.inverse().applyVector(d.xy());
  localPos_ = {localPos_.x + dl.x, localPos_.y + dl.y, localPos_.z + d.z};
}

void Entity::translate(Vec3 d) {
  if (d == Vec3{}) return;
  Vec2 l = parent_ ? parent_->worldMatrix().inverse().applyVector(d.xy()) : d.xy();
  localPos_ = {localPos_.x + l.x, localPos_.y + l.y, localPos_.z + d.z};
}

// A plain sum of degrees, not wrapped: 270 under a parent at 180 reads 450.
float Entity::rotation() const {
  float r = localRot_;
  for (const Entity* p = parent_; p; p = p->parent_) r += p->localRot_;
  return r;
}

void Entity::setRotation(float w) { localRot_ = w - (parent_ ? parent_->rotation() : 0.f); }

Vec3 Entity::lossyScale() const {
  Vec3 s = localScale_;
  for (const Entity* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

RectTransform& Entity::rect() {
  if (!rect_) rect_.emplace();
  return *rect_;
}

// Resolved through the parents; one without a rect counts as size zero. Anchors 0 to 1 in a parent
// 200 wide with size.x = -20 give 180.
Vec2 Entity::rectSize() const {
  if (!rect_) return {};
  Vec2 ps = parent_ ? parent_->rectSize() : Vec2{};
  return {(rect_->anchorMax.x - rect_->anchorMin.x) * ps.x + rect_->size.x,
          (rect_->anchorMax.y - rect_->anchorMin.y) * ps.y + rect_->size.y};
}

// Takes the point between the anchors at this pivot's fraction, measured from the parent's pivot.
// Both anchors at x = 1 in a parent 200 wide with pivot 0.5 give (1 - 0.5) * 200 = 100.
Vec2 Entity::anchorReference() const {
  if (!rect_ || !parent_ || !parent_->rect_) return {};
  Vec2 ps = parent_->rectSize();
  Vec2 pp = parent_->rect_->pivot;
  const RectTransform& r = *rect_;
  Vec2 a{Lerp(r.anchorMin.x, r.anchorMax.x, r.pivot.x), Lerp(r.anchorMin.y, r.anchorMax.y, r.pivot.y)};
  return {(a.x - pp.x) * ps.x, (a.y - pp.y) * ps.y};
}

Vec2 Entity::anchoredPosition() const { return localPos_.xy() - anchorReference(); }

void Entity::setAnchoredPosition(Vec2 p) {
  Vec2 ref = anchorReference();
  localPos_.x = ref.x + p.x;
  localPos_.y = ref.y + p.y;
}

void Entity::setAnchors(Vec2 min, Vec2 max) {
  // Must be read before the anchors change, since it is derived from them.
  Vec2 ap = anchoredPosition();
  rect().anchorMin = min;
  rect().anchorMax = max;
  setAnchoredPosition(ap);
}

void Entity::setAnchorsKeepWorld(Vec2 min, Vec2 max) {
  // The local position is what places the element; it stays, the anchored position follows.
  rect().anchorMin = min;
  rect().anchorMax = max;
}

void Entity::setParent(Entity* p, bool keepWorld) {
  // Attaching to itself or to a descendant would close a loop, and the walks up the parents would
  // never end.
  if (p == parent_ || p == this || (p && p->isDescendantOf(this))) return;
  // World values are taken while the old parent is still linked; afterwards they could not be
  // recovered.
  Affine w = worldMatrix();
  float wr = rotation();
  Vec3 ws = lossyScale();
  world_.indexRemove(*this);  // hierarchy order changes
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  } else {
    auto& r = world_.roots_;
    r.erase(std::find(r.begin(), r.end(), this));
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  else world_.roots_.push_back(this);
  // A fresh highest key matches the push to the back of the sibling list.
  siblingKey_ = ++world_.siblingSeq_;
  world_.indexAdd(*this);
  if (keepWorld) {
    localPos_ = p ? p->worldMatrix().inverse().apply(Vec3{w.tx, w.ty, w.tz}) : Vec3{w.tx, w.ty, w.tz};
    localRot_ = wr - (p ? p->rotation() : 0.f);
    Vec3 psc = p ? p->lossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent scale of 2 gives local 3. An axis the parent scales to zero
    // keeps the world value instead of dividing by zero.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = {div(ws.x, psc.x), div(ws.y, psc.y), div(ws.z, psc.z)};
  }
  // Comes last because it can run hooks, which should see the finished links and transform.
  updateActiveInHierarchy(p ? p->activeInHierarchy_ : true);
}

Entity* Entity::root() {
  Entity* e = this;
  while (e->parent_) e = e->parent_;
  return e;
}

bool Entity::isDescendantOf(const Entity* e) const {
  for (const Entity* p = parent_; p; p = p->parent_)
    if (p == e) return true;
  return false;
}

Entity* Entity::findInSubtree(const std::string& n) {
  if (name_ == n) return this;
  for (Entity* c : children_)
    if (Entity* f = c->findInSubtree(n)) return f;
  return nullptr;
}

// Consumes one segment per call; an empty rest means the target is reached. Among children of the
// same name the search backtracks, so "a/b" finds the b under a second "a" if the first has none.
Entity* Entity::findPath(const std::string& path) {
  if (path.empty() || path == ".") return this;
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  if (head == ".") return findPath(rest);
  for (Entity* c : children_)
    if (c->name_ == head)
      if (Entity* f = c->findPath(rest)) return f;
  return nullptr;
}

std::string Entity::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

// The entity takes ownership. Owner, type and serial are filled in before the world is told of the
// component.
void Entity::attachComponent(std::unique_ptr<Component> c, const TypeInfo* type) {
  c->entity_ = this;
  c->type_ = type;
  c->serial_ = world_.nextSerial();
  Component* raw = c.get();
  components_.push_back(std::move(c));
  world_.registerComponent(*raw);
}

Component* Entity::addByType(const TypeInfo& type) {
  attachComponent(type.make(), &type);
  // Fetched before onCreate, which may add further components and so change what back() returns.
  Component* c = components_.back().get();
  if (hooksReady_ && activeInHierarchy_) {
    c->created_ = true;
    c->onCreate();
    if (!c->destroyed_ && activeInHierarchy_) world_.componentLive(*c, c->enabled_);
  }
  return c;
}

// Ref relies on this check: its raw pointer is handed out only while a component with that serial
// is present and not destroyed.
bool Entity::hasComponentSerial(uint64_t serial) const {
  for (auto& c : components_)
    if (c->serial_ == serial) return !c->destroyed_;
  return false;
}

}  // namespace nh
