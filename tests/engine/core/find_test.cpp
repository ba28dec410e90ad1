// Finding by name and tag: first active in hierarchy order (roots in creation
// order, then depth-first); the subtree search includes inactive entities.
#include <functional>

#include "engine/core/core_test_support.h"

namespace nh::coretest {
namespace {

// Roots A, B, C in creation order. "x" marks inactive (self).
//   A            tag T
//   ├─ A1  (x)   name Target, tag T
//   │   └─ A1a   name Target        (inactive in hierarchy)
//   └─ A2        tag T
//       └─ A2a   name Target, tag T
//   B            name Target, tag T
//   C (x)        tag T
//   └─ C1        name Target, tag T (inactive in hierarchy)
// Created out of hierarchy order on purpose: A2a is created last, B before A2.
struct Tree {
  TestWorld t;
  Entity *A, *A1, *A1a, *A2, *A2a, *B, *C, *C1;
  Tree() {
    World& w = t.w;
    A = w.create("A");
    A1 = w.create("Target", A);
    B = w.create("Target");
    C = w.create("C");
    C1 = w.create("Target", C);
    A2 = w.create("A2", A);
    A1a = w.create("Target", A1);
    A2a = w.create("Target", A2);
    for (Entity* e : {A, A1, A2, A2a, B, C, C1}) e->setTag("T");
    A1->setActive(false);
    C->setActive(false);
  }
  std::string label(const Entity* e) const {
    if (!e) return "none";
    const std::pair<const Entity*, const char*> names[] = {{A, "A"},   {A1, "A1"}, {A1a, "A1a"}, {A2, "A2"},
                                                           {A2a, "A2a"}, {B, "B"},   {C, "C"},     {C1, "C1"}};
    for (auto& [p, n] : names)
      if (p == e) return n;
    return "other";
  }
  std::string labels(const std::vector<Entity*>& v) const {
    std::vector<std::string> s;
    for (Entity* e : v) s.push_back(label(e));
    return Joined(s);
  }
};

struct FindCase {
  const char* name;
  std::function<void(Tree&)> change;  // applied to the tree first; may be empty
  const char* find;                   // result of find("Target")
  const char* findWithTag;            // result of findWithTag("T")
  const char* findAll;                // findAllWithTag("T")
};

class FindOrder : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindOrder, FirstActiveInHierarchyOrder) {
  const FindCase& c = GetParam();
  Tree tr;
  if (c.change) c.change(tr);
  EXPECT_EQ(tr.label(tr.t.w.find("Target")), c.find);
  EXPECT_EQ(tr.label(tr.t.w.findWithTag("T")), c.findWithTag);
  EXPECT_EQ(tr.labels(tr.t.w.findAllWithTag("T")), c.findAll);
}

const FindCase kFindCases[] = {
    {"AsBuilt", nullptr, "A2a", "A", "A A2 A2a B"},
    {"SubtreeActivated", [](Tree& t) { t.A1->setActive(true); }, "A1", "A", "A A1 A2 A2a B"},
    {"FirstRootHidden", [](Tree& t) { t.A->setActive(false); }, "B", "B", "B"},
    {"LaterRootShown", [](Tree& t) { t.C->setActive(true); t.A->setActive(false); }, "B", "B", "B C C1"},
    {"MovedToTheLastRoot", [](Tree& t) { t.A2->setParent(t.C); t.C->setActive(true); }, "B", "A", "A B C C1 A2 A2a"},
    {"MovedToTheFront", [](Tree& t) { t.B->setParent(t.A); }, "A2a", "A", "A A2 A2a B"},
    {"Renamed", [](Tree& t) { t.A2a->setName("Other"); }, "B", "A", "A A2 A2a B"},
    {"NameGiven", [](Tree& t) { t.A2->setName("Target"); }, "A2", "A", "A A2 A2a B"},
    {"Retagged", [](Tree& t) { t.A->setTag("Untagged"); t.B->setTag("U"); }, "A2a", "A2", "A2 A2a"},
    {"DestroyedAtEndOfFrame", [](Tree& t) { t.t.w.destroy(t.A2); t.t.step(); }, "B", "A", "A B"},
    {"NoneActive", [](Tree& t) { t.A->setActive(false); t.B->setActive(false); }, "none", "none", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, FindOrder, ::testing::ValuesIn(kFindCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct SubtreeCase {
  const char* from;  // label of the entity searched from
  const char* name;
  const char* found;
};

class FindInSubtree : public ::testing::TestWithParam<SubtreeCase> {};

TEST_P(FindInSubtree, IncludesInactiveDepthFirst) {
  const SubtreeCase& c = GetParam();
  Tree tr;
  Entity* from = nullptr;
  for (Entity* e : {tr.A, tr.A1, tr.A2, tr.B, tr.C})
    if (tr.label(e) == c.from) from = e;
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(tr.label(from->findInSubtree(c.name)), c.found);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindInSubtree,
                         ::testing::Values(SubtreeCase{"A", "Target", "A1"},   // inactive, first depth-first
                                           SubtreeCase{"A2", "Target", "A2a"},
                                           SubtreeCase{"C", "Target", "C1"},   // under an inactive root
                                           SubtreeCase{"A1", "Target", "A1"},  // itself
                                           SubtreeCase{"B", "A2", "none"},     // not below B
                                           SubtreeCase{"A", "A2", "A2"}));

}  // namespace
}  // namespace nh::coretest
