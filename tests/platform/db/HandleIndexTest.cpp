// The handle index finds every stub by its handle, whatever the handles' spacing, and nothing else.
#include <gtest/gtest.h>

#include <deque>

#include "db/KxDbHandleIndex.h"

namespace {

// Handle number k of a spacing is first + k * step, with k counted from 0.
struct Spacing {
    const char* name;
    uint64_t first, step;
};

TEST(HandleIndex, FindsEveryHandleOfEachSpacingAndNoOther) {
    const Spacing spacings[] = {
        {"dense", 1, 1},
        {"runs apart by the run length", 0x40, 16},
        {"a large power of two apart", 0x100000, uint64_t(1) << 20},
        {"far apart", 0x1000000000, 0x10000000000},
        {"odd gaps", 7, 0x9E37},
        {"at the top of the range", ~uint64_t(0) - 3 * 5000, 3},
    };
    for (const Spacing& s : spacings) {
        SCOPED_TRACE(s.name);
        // The index stores pointers to the stubs. A deque doesn't move its elements when it grows
        // at the end, while a vector would leave those pointers dangling.
        std::deque<KxDbStub> stubs;
        KxDbHandleIndex index;
        const uint64_t n = 5000;
        for (uint64_t k = 0; k < n; ++k) {
            KxDbStub& st = stubs.emplace_back();
            st.handle = KxDbHandle(s.first + k * s.step);
            index.insert(&st);
        }
        EXPECT_EQ(index.size(), n);
        for (const KxDbStub& st : stubs) ASSERT_EQ(index.find(st.handle.value()), &st);
        // With step 1 the handle first + 1 is in the index, so this gap exists only for wider
        // steps.
        if (s.step > 1) {
            EXPECT_EQ(index.find(s.first + 1), nullptr);
        }
        EXPECT_EQ(index.find(s.first - 1), nullptr);
        // The first handle past the end. In the spacing at the top of the range it is exactly the
        // largest 64-bit value, so the sum doesn't wrap.
        EXPECT_FALSE(index.contains(s.first + n * s.step));
    }
}

TEST(HandleIndex, ReserveKeepsWhatIsThere) {
    std::deque<KxDbStub> stubs;
    KxDbHandleIndex index;
    EXPECT_EQ(index.find(1), nullptr);
    for (uint64_t h = 1; h <= 100; ++h) {
        stubs.emplace_back().handle = KxDbHandle(h);
        index.insert(&stubs.back());
    }
    // Reserving after the inserts makes the index grow while it holds 100 entries, and each must
    // still be found.
    index.reserve(100000);
    for (const KxDbStub& st : stubs) EXPECT_EQ(index.find(st.handle.value()), &st);
    EXPECT_EQ(index.find(101), nullptr);
}

}  // namespace
