#include <gtest/gtest.h>

#include <string>

#include "core/LazyFunction.h"
#include "core/SharedList.h"

TEST(SharedList, OwnersShareOneListUntilOneWritesAndThenEachSeesItsOwn) {
    const SharedList<int> original{1, 2, 3};
    SharedList<int> a = original, b = original;
    EXPECT_TRUE(a.sameAs(b));
    EXPECT_EQ(a[1], 2); // reading through a const owner copies nothing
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
    g = empty;
    EXPECT_FALSE(g) << "copying an empty one clears";
    auto h = empty;
    EXPECT_FALSE(h);
}
