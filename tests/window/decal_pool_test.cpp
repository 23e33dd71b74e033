// The pool of marks: never more than it holds, and the oldest fade out first.
#include "window/render/decal_pool.hpp"

#include <gtest/gtest.h>

namespace {

using window::Decal;
using window::DecalPool;

Decal numbered(int n) {
    Decal d;
    d.seed = static_cast<float>(n);
    return d;
}

TEST(DecalPool, HoldsAtMostItsCapacityAndFadesTheOldestFirst) {
    DecalPool pool(16, 2.0);
    double now = 0;
    for (int n = 0; n < 40; ++n) {
        pool.add(numbered(n), now += 0.1);
        ASSERT_LE(pool.decals().size(), 16u);
    }
    // Oldest first: the fading ones lead, and every full one is newer than every fading one.
    bool seen_full = false;
    for (const Decal& d : pool.decals()) {
        const float opacity = pool.opacity(d, now + 0.5);
        if (opacity == 1)
            seen_full = true;
        else
            EXPECT_FALSE(seen_full) << "mark " << d.seed << " fades while an older one does not";
    }
    EXPECT_LT(pool.opacity(pool.decals().front(), now + 0.5), 1);
    EXPECT_EQ(pool.opacity(pool.decals().back(), now + 0.5), 1);
    EXPECT_EQ(pool.decals().back().seed, 39);
    const std::size_t before = pool.decals().size();
    pool.update(now + 2.5);
    EXPECT_LT(pool.decals().size(), before) << "faded marks go";
    for (const Decal& d : pool.decals())
        EXPECT_GT(pool.opacity(d, now + 2.5), 0);
}

TEST(DecalPool, MarksStayWhileThereIsRoom) {
    DecalPool pool(16, 2.0);
    for (int n = 0; n < 10; ++n)
        pool.add(numbered(n), n);
    pool.update(1000);
    ASSERT_EQ(pool.decals().size(), 10u);
    for (const Decal& d : pool.decals())
        EXPECT_EQ(pool.opacity(d, 1000), 1);
    pool.clear();
    EXPECT_TRUE(pool.decals().empty());
}

} // namespace
