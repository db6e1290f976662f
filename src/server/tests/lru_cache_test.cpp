#include "server/lru_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorix {
namespace {

// Long statements push the least recently used ones out by their weight, not by their number.
TEST(LruCache, KeepsNoMoreBytesThanItsBound) {
  std::vector<int> dropped;
  LruCache<int> cache(100, 1000, [&](int& v) { dropped.push_back(v); });
  cache.Insert("a", 1, 400);
  cache.Insert("b", 2, 400);
  cache.Find("a");  // b is now the least recently used
  cache.Insert("c", 3, 400);
  EXPECT_EQ(dropped, (std::vector<int>{2}));
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_LE(cache.Bytes(), 1000u);
  // One heavier than the whole bound is kept alone, and goes with the next insert.
  cache.Insert("huge", 4, 5000);
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(dropped, (std::vector<int>{2, 1, 3}));
  cache.Insert("d", 5, 10);
  EXPECT_EQ(cache.Find("huge"), nullptr);
  EXPECT_EQ(cache.Bytes(), 2u + 10u);
  cache.Clear();
  EXPECT_EQ(cache.Bytes(), 0u);
}

TEST(LruCache, KeepsNoMoreEntriesThanItsCapacity) {
  LruCache<int> cache(2, 1u << 20);
  for (int i = 0; i < 5; ++i) cache.Insert(std::to_string(i), i, 1);
  EXPECT_EQ(cache.Size(), 2u);
  ASSERT_NE(cache.Find("4"), nullptr);
  EXPECT_EQ(cache.Find("2"), nullptr);
}

}  // namespace
}  // namespace quorix
