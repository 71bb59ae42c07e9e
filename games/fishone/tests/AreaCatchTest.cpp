#include <gtest/gtest.h>

#include <cstring>

#include "FishLayers.h"

namespace {

struct AreaCatch : ::testing::Test {
  CFishManager fish;
  CLockManager locks;
  std::uint32_t now = 10000;
  std::vector<std::vector<BYTE>> sent;

  void SetUp() override {
    fish.AttachLocks(&locks, [] { return std::uint16_t{0}; }, [] { return false; }, [this] { return now; });
    fish.SetAreaCatchSender([this](CMD_C_SpecialCatch& r) {
      const BYTE* b = reinterpret_cast<const BYTE*>(&r);
      sent.emplace_back(b, b + 14 + 4 * r.count);
      return true;
    });
    fish.SetAreaRules(350, 300, 50);
  }
  Fish* Add(int kind, std::uint32_t id, float x, float y, int multiple = 10) {
    auto f = fish.CreateFish(kind, id, multiple, 2, 40, 40, 0);
    f->GetPath().assign(500, PathPoint{x, y, 0});
    f->SetHittable(true);
    f->Update(0, true);  // swimming, on screen
    return f.get();
  }
  static std::uint32_t Count(const std::vector<BYTE>& b) {
    std::uint32_t n;
    std::memcpy(&n, &b[10], 4);
    return n;
  }
  static std::uint32_t Id(const std::vector<BYTE>& b, int i) {
    std::uint32_t id;
    std::memcpy(&id, &b[14 + 4 * i], 4);
    return id;
  }
};

}  // namespace

TEST_F(AreaCatch, RecordBytes) {
  Add(22, 100, 800, 450);
  Add(5, 1, 810, 450);
  Add(6, 2, 1300, 450);  // outside the bomb area
  Add(7, 3, 790, 460)->SetHittable(false);
  ASSERT_TRUE(fish.SendAreaCatch(4, 100, 22));
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<BYTE> want = {4, 0, 100, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(sent[0], want);
  EXPECT_FALSE(fish.SendAreaCatch(4, 999, 22));  // gone
}

TEST_F(AreaCatch, KindRules) {
  // The bomb takes at most 300 of 350.
  Add(22, 100, 800, 450);
  for (std::uint32_t i = 0; i < 350; ++i) Add(3, 1000 + i, 800, 450, 10 + static_cast<int>(i % 80));
  fish.SendAreaCatch(0, 100, 22);
  EXPECT_EQ(Count(sent.back()), 300u);
  EXPECT_EQ(Id(sent.back(), 0), 1000u);
  // Kind 52: at most 30, only multiples within the bound.
  Add(52, 101, 800, 450);
  fish.SendAreaCatch(0, 101, 52);
  EXPECT_EQ(Count(sent.back()), 30u);
  Add(50, 102, 800, 450);
  Add(45, 7, 300, 300);
  Add(45, 8, 300, 300);
  fish.SendAreaCatch(0, 102, 50);
  ASSERT_EQ(Count(sent.back()), 2u);
  EXPECT_EQ(Id(sent.back(), 0), 7u);
  Add(33, 103, 800, 450);
  fish.SendAreaCatch(0, 103, 33);
  EXPECT_EQ(Count(sent.back()), 300u);  // a king takes its base kind
  const std::size_t before = sent.size();
  Add(12, 104, 800, 450);
  EXPECT_FALSE(fish.SendAreaCatch(0, 104, 12));
  EXPECT_EQ(sent.size(), before);
}

TEST_F(AreaCatch, PendingResends) {
  Add(20, 100, 800, 450);
  Add(5, 1, 810, 400, 10);
  Add(5, 2, 820, 400, 99);  // above the bound
  Add(22, 3, 830, 400, 10); // never in a kind-20 catch
  // Without a pending record nothing goes out.
  EXPECT_FALSE(fish.SendAreaCatch(0, 100, 20));
  fish.AddPendingCatch(0, 100, 20);
  fish.AddPendingCatch(0, 1, 5);  // not a pending kind
  ASSERT_EQ(fish.PendingCatches().size(), 1u);
  // The first message has no ids.
  ASSERT_TRUE(fish.SendAreaCatch(0, 100, 20));
  EXPECT_EQ(Count(sent.back()), 0u);
  EXPECT_EQ(fish.PendingCatches()[0].attempts, 1);
  // Resends at most every 700 ms, with the fish in the area.
  fish.Update(1 / 30.f, false);
  EXPECT_EQ(sent.size(), 1u);
  now += 700;
  fish.Update(1 / 30.f, false);
  ASSERT_EQ(sent.size(), 2u);
  ASSERT_EQ(Count(sent.back()), 1u);
  EXPECT_EQ(Id(sent.back(), 0), 1u);
  now += 300;
  fish.Update(1 / 30.f, false);
  EXPECT_EQ(sent.size(), 2u);
  for (int i = 0; i < 10; ++i) {
    now += 700;
    fish.Update(1 / 30.f, false);
  }
  EXPECT_EQ(sent.size(), 5u);  // five sends, then dropped
  EXPECT_TRUE(fish.PendingCatches().empty());
}
