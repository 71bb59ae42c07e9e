// The commands byte for byte, and the looking-on rule.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GameCommands.h"

namespace {

// One captured command. The bytes are copied out of the caller's buffer, which need not outlive
// the send.
struct Sent {
  WORD sub;
  std::vector<BYTE> data;
};

// Stands in for the connection: the first callback records what would go out, the second says
// whether the player is looking on. The second reads lookon at call time, so a test may change it
// after SetUp.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    commands.SetSender(
        [this](WORD sub, const void* data, WORD size) {
          const BYTE* p = static_cast<const BYTE*>(data);
          sent.push_back({sub, std::vector<BYTE>(p, p + size)});
          return true;
        },
        [this] { return lookon; });
  }
  template <typename T>
  T At(std::size_t i, std::size_t offset) const {
    // The value is copied out because fields may lie at unaligned offsets, such as the DWORD at 18
    // in the hit command; reading through a cast pointer would be undefined there.
    T value;
    std::memcpy(&value, sent[i].data.data() + offset, sizeof value);
    return value;
  }
  GameCommands commands;
  std::vector<Sent> sent;
  bool lookon = false;
};

// SendFire returns the number of the shot, counted from 1, and the same number travels in the last
// field at offset 20. The token leads the command and is 0 until a seed is set; setting the seed
// does not restart the count.
TEST_F(Commands, FireCarriesTheTokenAndTheCounter) {
  EXPECT_EQ(commands.SendFire(3, 1.5f, 100, 0), 1u);  // before any token: 0
  commands.Token().SetSeed(4242);
  EXPECT_EQ(commands.SendFire(1, 0.25f, 10, 77), 2u);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].sub, SUB_C_FIRE);
  ASSERT_EQ(sent[1].data.size(), 24u);
  EXPECT_EQ(At<DWORD>(0, 0), 0u);
  EXPECT_EQ(At<DWORD>(1, 0), FireTokenFromSeed(4242));
  EXPECT_EQ(At<DWORD>(1, 4), 1u);
  EXPECT_EQ(At<float>(1, 8), 0.25f);
  EXPECT_EQ(At<DWORD>(1, 12), 10u);
  EXPECT_EQ(At<DWORD>(1, 16), 77u);
  EXPECT_EQ(At<DWORD>(1, 20), 2u);
}

TEST_F(Commands, HitsAreaCatchesAndTheRest) {
  DWORD one[] = {9};
  ASSERT_TRUE(commands.SendHitFish(one, 1, 7, 5, 2, 10));
  ASSERT_EQ(sent[0].data.size(), 26u);
  EXPECT_EQ(At<WORD>(0, 0), 7);
  EXPECT_EQ(At<DWORD>(0, 18), 9u);
  // The hit command has room for two fish, and the unused second slot is filled with 0.
  EXPECT_EQ(At<DWORD>(0, 22), 0u);
  // Three fish do not fit into two slots, so the call is refused whole and records nothing:
  // sent[1] below is already the next command.
  EXPECT_FALSE(commands.SendHitFish(one, 3, 7, 5, 2, 10));

  ASSERT_TRUE(commands.SendSpecialCatch(3, 3, 40, {1, 2, 3}));
  // The list is cut at 300 fish: 350 ids give 14 + 4 x 300 = 1214 bytes. The field at offset 6 is
  // 1 for the call above, whose first two arguments are equal, and all ones here, where they are 2
  // and 3.
  ASSERT_TRUE(commands.SendSpecialCatch(2, 3, 40, std::vector<DWORD>(350, 1)));
  EXPECT_EQ(sent[1].data.size(), 14u + 12u);
  EXPECT_EQ(At<DWORD>(1, 6), 1u);
  EXPECT_EQ(sent[2].data.size(), 14u + 4u * 300u);
  EXPECT_EQ(At<DWORD>(2, 6), 0xFFFFFFFFu);

  ASSERT_TRUE(commands.SendTimeSync(1, 2, 3));
  ASSERT_TRUE(commands.SendSeatOption(1));
  ASSERT_TRUE(commands.SendScoreSync(2));
  EXPECT_EQ(sent[3].data.size(), 12u);
  EXPECT_EQ(sent[4].data, (std::vector<BYTE>{1, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(sent[5].data, (std::vector<BYTE>{1, 2}));
}

// A refused shot returns 0, which no sent shot can be mistaken for, as the first one is numbered
// 1.
TEST_F(Commands, LookingOnSendsNothing) {
  lookon = true;
  DWORD one[] = {9};
  EXPECT_EQ(commands.SendFire(1, 0, 1, 0), 0u);
  EXPECT_FALSE(commands.SendHitFish(one, 1, 0, 1, 1, 1));
  EXPECT_FALSE(commands.SendSpecialCatch(0, 0, 1, {}));
  EXPECT_FALSE(commands.SendSeatOption(1));
  EXPECT_FALSE(commands.SendScoreSync(0));
  EXPECT_TRUE(sent.empty());
}

}  // namespace
