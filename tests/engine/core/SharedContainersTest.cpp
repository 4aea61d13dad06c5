/*
 * Checks holders that share their contents, or put off copying them, until someone writes. Most
 * tests copy a holder, change one side and check that the other still sees the old value. Equal
 * contents can't show whether storage is shared, so sameAs or a comparison of addresses is used
 * for that.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/DefaultedList.h"
#include "core/LazyFunction.h"
#include "core/OptionalBox.h"
#include "core/SharedList.h"
#include "flixel/CameraList.h"
#include "flixel/FlxCamera.h"

TEST(SharedList, OwnersShareOneListUntilOneWritesAndThenEachSeesItsOwn) {
    const SharedList<int> original{1, 2, 3};
    SharedList<int> a = original, b = original;
    EXPECT_TRUE(a.sameAs(b));
    EXPECT_EQ(a[1], 2); // reading through a const owner copies nothing
    // Three owners hold the list at this point, so the write must first give a its own copy. That
    // copy becomes {1, 20, 3}, while b and original stay on {1, 2, 3}.
    a[1] = 20;
    EXPECT_FALSE(a.sameAs(b));
    EXPECT_EQ(a.vector(), (std::vector<int>{1, 20, 3}));
    EXPECT_EQ(b.vector(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(original.vector(), (std::vector<int>{1, 2, 3}));
    // A list with one owner left is written in place.
    SharedList<int> alone{7};
    alone[0] = 8;
    EXPECT_EQ(alone[0], 8);
}

TEST(LazyFunction, BehavesAsAStdFunctionMemberWhenSetCopiedClearedAndCalled) {
    LazyFunction<int(const std::string&)> f;
    EXPECT_FALSE(f);
    f = [](const std::string& s) { return static_cast<int>(s.size()); };
    ASSERT_TRUE(f);
    EXPECT_EQ(f("abc"), 3);

    // Copies are copies of the function, not wrappers around the other holder.
    LazyFunction<int(const std::string&)> g;
    g = f;
    f = nullptr;
    EXPECT_FALSE(f);
    ASSERT_TRUE(g);
    EXPECT_EQ(g("ab"), 2);
    LazyFunction<int(const std::string&)> empty;
    // If the empty holder were stored as a callable, g would test true and fail only when called.
    g = empty;
    EXPECT_FALSE(g) << "copying an empty one clears";
    auto h = empty;
    EXPECT_FALSE(h);
}

namespace {
// Returns the same static vector on each call, which the address comparison below depends on.
const std::vector<int>& digits() {
    static const std::vector<int> list{1, 2, 3};
    return list;
}
} // namespace

TEST(DefaultedList, ReadsTheDefaultUntilItsOwnerWritesAndCopiesAreTheirOwn) {
    DefaultedList<int, &digits> a, b;
    EXPECT_TRUE(a.isDefault());
    EXPECT_EQ(&a.vector(), &digits()) << "no copy until a write";
    // as_const picks the reading operator[]; on a non-const list the call would go to the one used
    // for writing below.
    EXPECT_EQ(std::as_const(a)[1], 2);
    EXPECT_TRUE(a.isDefault()) << "a read through a const owner copies nothing";
    a[1] = 20;
    EXPECT_FALSE(a.isDefault());
    EXPECT_EQ(a.vector(), (std::vector<int>{1, 20, 3}));
    EXPECT_EQ(b.vector(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(digits(), (std::vector<int>{1, 2, 3}));
    // a already owns its values here, so c must copy {1, 20, 3} and not go back to the default.
    auto c = a;
    c[0] = 10;
    EXPECT_EQ(a.vector(), (std::vector<int>{1, 20, 3}));
    EXPECT_EQ(c.vector(), (std::vector<int>{10, 20, 3}));
    b = std::vector<int>{7};
    EXPECT_EQ(b.size(), 1u);
}

TEST(OptionalBox, ReadsAndWritesAsAnOptionalAndCopiesItsValue) {
    OptionalBox<std::vector<int>> a;
    EXPECT_FALSE(a);
    EXPECT_EQ(a.value_or({9}), (std::vector<int>{9}));
    a = std::vector<int>{1, 2};
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->size(), 2u);
    auto copy = a;
    copy->push_back(3);
    EXPECT_EQ(*a, (std::vector<int>{1, 2})) << "a copy has a value of its own";
    const std::vector<int>* held = &*a;
    a = std::vector<int>{4};
    // Assigning to a set box keeps the address, so a pointer to the value stays good until the box
    // is emptied.
    EXPECT_EQ(&*a, held) << "a set box is written in place";
    a = std::nullopt;
    EXPECT_FALSE(a);
    a = std::optional<std::vector<int>>(std::vector<int>{5});
    EXPECT_EQ(*a, (std::vector<int>{5}));
    copy = a;
    EXPECT_EQ(*copy, (std::vector<int>{5}));
    a = OptionalBox<std::vector<int>>();
    EXPECT_FALSE(a);
    EXPECT_TRUE(copy);
}

TEST(CameraList, OwnersShareOneListAndAChangeThroughOneIsItsOwn) {
    auto a = std::make_shared<FlxCamera>(0, 0, 10, 10, 1), b = std::make_shared<FlxCamera>(0, 0, 10, 10, 1);
    CameraList none;
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none.vector().empty());
    const CameraList one{a};
    CameraList x = one, y = one;
    EXPECT_TRUE(x.sameAs(y));
    EXPECT_EQ(x, (std::vector<CameraList::Camera>{a}));
    // x leaves the shared list before it grows, so y and one keep their single camera.
    x.push_back(b);
    EXPECT_EQ(x.size(), 2u);
    EXPECT_EQ(y.size(), 1u);
    EXPECT_EQ(one.size(), 1u);
    // Both lists hold the same camera pointer, but each was built with storage of its own.
    EXPECT_EQ(CameraList({a}), one) << "equal cameras compare equal without being one list";
    EXPECT_FALSE(CameraList({a}).sameAs(one));
    x.clear();
    EXPECT_TRUE(x.empty());
}
