#include "core/SafeClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
struct Target : SafeClass
{
};

// Each live cell holding the object is in its list exactly once, and nothing else is.
void ExpectRegistered(const SafeClass& object, const std::vector<const SafePointer*>& cells)
{
    ASSERT_EQ(object.References().size(), cells.size());
    for (const SafePointer* cell : cells)
    {
        EXPECT_EQ(cell->Get(), &object);
        EXPECT_EQ(std::count(object.References().begin(), object.References().end(), cell), 1);
    }
}
} // namespace

TEST(SafeClass, DestroyingTheObjectClearsEveryHolder)
{
    auto object = std::make_unique<Target>();
    SafePointer a(object.get());
    SafePointer b;
    InitSafePointer(b, object.get());
    auto c = std::make_unique<SafePointer>();
    AssignSafePointer(*c, object.get());
    ExpectRegistered(*object, {&a, &b, c.get()});

    object.reset();
    EXPECT_TRUE(a.IsNone());
    EXPECT_TRUE(b.IsNone());
    EXPECT_TRUE(c->IsNone());

    Target other;
    a = &other; // registers with the new object only
    ExpectRegistered(other, {&a});
    c.reset(); // a cleared cell goes without touching anything
    b = a;
    ExpectRegistered(other, {&a, &b});
}

TEST(SafeClass, AssignAndRelease)
{
    Target first, second;
    SafePointer cell(&first);
    cell = &first; // the same object again: still one registration
    ExpectRegistered(first, {&cell});
    cell = &second;
    ExpectRegistered(first, {});
    ExpectRegistered(second, {&cell});
    SafePointer& same = cell;
    cell = same; // self-assignment keeps the registration
    ExpectRegistered(second, {&cell});
    ReleaseSafePointer(cell);
    EXPECT_TRUE(cell.IsNone());
    ExpectRegistered(second, {});
    cell = nullptr;
    EXPECT_FALSE(cell);

    {
        SafePointer scoped(&first);
        ExpectRegistered(first, {&scoped});
    }
    ExpectRegistered(first, {});

    // A copy of an object is a new object: no holder points at it.
    SafePointer holder(&first);
    Target copy(first);
    EXPECT_TRUE(copy.References().empty());
    copy = first;
    EXPECT_TRUE(copy.References().empty());
    ExpectRegistered(first, {&holder});
    EXPECT_EQ(holder.GetAs<Target>(), &first);
}

TEST(SafeClass, GrowingVectorKeepsOneRegistrationPerCell)
{
    Target object;
    std::vector<SafePointer> cells;
    for (int i = 0; i < 100; ++i) // reallocates several times
        cells.emplace_back(&object);
    std::vector<const SafePointer*> live;
    for (const SafePointer& cell : cells)
        live.push_back(&cell);
    ExpectRegistered(object, live);

    cells.erase(cells.begin() + 10, cells.begin() + 60);
    cells.shrink_to_fit();
    live.clear();
    for (const SafePointer& cell : cells)
        live.push_back(&cell);
    ExpectRegistered(object, live);
    cells.clear();
    ExpectRegistered(object, {});
}

TEST(SafeClass, VectorHelpers)
{
    Target a, b, c;
    std::vector<SafePointer> cells;
    EXPECT_TRUE(AddUniqueSafePointer(cells, &a));
    EXPECT_FALSE(AddUniqueSafePointer(cells, &a));
    EXPECT_TRUE(AddUniqueSafePointer(cells, &b));
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_EQ(FindSafePointerIndex(&b, cells), 1);
    EXPECT_EQ(FindSafePointerIndex(&c, cells), -1);

    RemoveSafePointerFromVector(cells, &c); // not there: nothing changes
    EXPECT_EQ(cells.size(), 2u);
    RemoveSafePointerFromVector(cells, &a);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].Get(), &b);
    ExpectRegistered(a, {});
    ExpectRegistered(b, {&cells[0]});

    // Only the first of two equal entries goes.
    SafePointer cell;
    std::vector<SafePointer*> list = {&cell, nullptr, &cell};
    EXPECT_TRUE(ListRemoveFirst(list, &cell));
    EXPECT_EQ(list, (std::vector<SafePointer*>{nullptr, &cell}));
    EXPECT_FALSE(ListRemoveFirst(list, reinterpret_cast<SafePointer*>(&a)));
}
