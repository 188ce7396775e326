// Ref<T>: every holder gives back exactly the references it took, whichever way the handle
// is copied, moved, reset or adopted.
#include <gtest/gtest.h>

#include <utility>

#include "framework/gui/Ref.h"

using namespace gui;

namespace {

struct Counted {
    int references = 1; // the creator's
    void addRef() { ++references; }
    void release() { --references; }
};

TEST(Ref, HoldsExactlyOneReferenceWhateverIsDoneWithIt) {
    Counted a;
    Counted b;
    {
        Ref<Counted> first(&a);
        EXPECT_EQ(a.references, 2);
        Ref<Counted> copy = first;
        EXPECT_EQ(a.references, 3);
        Ref<Counted> moved = std::move(copy);
        EXPECT_EQ(a.references, 3) << "a move takes no reference";
        EXPECT_EQ(copy.get(), nullptr);
        moved = first; // the same object again
        EXPECT_EQ(a.references, 3);
        moved.reset(&b);
        EXPECT_EQ(a.references, 2);
        EXPECT_EQ(b.references, 2);
        first = std::move(moved);
        EXPECT_EQ(a.references, 1);
        EXPECT_EQ(b.references, 2);
        first.reset(first.get()); // storing the object held keeps it
        EXPECT_EQ(b.references, 2);
        first.reset();
        EXPECT_EQ(b.references, 1);
        EXPECT_TRUE(first == nullptr);
    }
    EXPECT_EQ(a.references, 1);
    EXPECT_EQ(b.references, 1);
    {
        const Ref<Counted> adopted = Ref<Counted>::adopt(&a);
        EXPECT_EQ(a.references, 1) << "adopting takes over the caller's reference";
    }
    EXPECT_EQ(a.references, 0);
}

} // namespace
