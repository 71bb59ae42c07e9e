// The coaching fee through the table: the payer's confirmation, the code the payer gets,
// the payee's entries (a wrong one refused, three dropping the fee), a fresh code on
// request, and the fee settled with the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "CExtractionCode.h"
#include "CTableFrameSink.h"
#include "GameProtocol.h"
#include "RecordingTable.h"

namespace {

const char16_t kDigest[] = u"0123456789ABCDEF0123456789ABCDEF";

// A seated user whose logon digest is kDigest.
class Player : public moduletest::SeatedUser {
 public:
  using SeatedUser::SeatedUser;
  bool ContrastLogonPass(LPCWSTR digest) override { return std::u16string(digest) == kDigest; }
};

class FeeTable : public moduletest::RecordingTable {
 public:
  FeeTable() : RecordingTable(0, GOMOKU_CHAIRS) {}
  IServerUserItem* GetTableUserItem(WORD chair) override { return chair < 2 ? &players[chair] : nullptr; }
  Player players[2] = {Player(0, 1000, 100000), Player(1, 1001, 100000)};
};

class TableFee : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sink_.InitializeSink(&table_));
    table_.StartTableGame();
    ASSERT_TRUE(sink_.OnEventGameStart());
    table_.sent.clear();
  }
  bool Send(WORD chair, WORD sub, const void* data, WORD size) {
    return sink_.OnGameMessage(sub, const_cast<void*>(data), size, &table_.players[chair]);
  }
  bool Pay(WORD chair, SCORE amount, const char16_t* digest = kDigest) {
    CMD_C_PayTuition pay{amount, {}};
    std::copy(digest, digest + std::char_traits<char16_t>::length(digest), pay.szPassword);
    return Send(chair, SUB_C_PAY_TUITION, &pay, sizeof pay);
  }
  bool Enter(WORD chair, const std::u16string& code) {
    CMD_C_PayCode entry{};
    std::copy(code.begin(), code.end(), entry.szCode);
    return Send(chair, SUB_C_PAY_CODE, &entry, sizeof entry);
  }
  // What went out since the last call, as "chair:sub" words.
  std::string Drain() {
    std::string out;
    for (const auto& s : table_.sent) {
      if (!out.empty()) out += ' ';
      out += std::to_string(s.chair == INVALID_CHAIR ? -1 : s.chair) + ":" + std::to_string(s.sub);
      if (s.sub == SUB_S_PAYER_CODE) code_ = Text(s.data);
      if (s.sub == SUB_S_PAY_CODE_FAIL) fail_ = Text(s.data);
      if (s.sub == SUB_S_ASK_PAY_CODE) std::memcpy(&ask_, s.data.data(), sizeof ask_);
      if (s.sub == SUB_S_PAY_RESULT) std::memcpy(&result_, s.data.data(), sizeof result_);
    }
    table_.sent.clear();
    return out;
  }
  static std::u16string Text(const std::vector<BYTE>& data) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
      const char16_t c = char16_t(data[i] | data[i + 1] << 8);
      if (c == 0) break;
      text += c;
    }
    return text;
  }
  // A code of six digits that is not the payer's.
  std::u16string WrongCode() const {
    std::u16string wrong = code_;
    wrong[0] = wrong[0] == u'9' ? u'0' : char16_t(wrong[0] + 1);
    return wrong;
  }
  // Whether the bytes of the table object hold the code, as UTF-16 or as ASCII.
  bool SinkHoldsInClear(const std::u16string& code) const {
    const BYTE* p = reinterpret_cast<const BYTE*>(&sink_);
    const BYTE* end = p + sizeof sink_;
    std::string ascii(code.begin(), code.end());
    const BYTE* wide = reinterpret_cast<const BYTE*>(code.data());
    return std::search(p, end, ascii.begin(), ascii.end()) != end ||
           std::search(p, end, wide, wide + code.size() * 2) != end;
  }

  FeeTable table_;
  CTableFrameSink sink_;
  std::u16string code_;
  CMD_S_AskPayCode ask_{};
  CMD_S_PayResult result_{};
  std::u16string fail_;
};

TEST_F(TableFee, TheCodeGoesToThePayerAndTheRightEntryPaysTheFeeWithTheGame) {
  ASSERT_TRUE(Pay(0, 500));
  EXPECT_EQ(Drain(), "0:1000 1:111");
  ASSERT_EQ(code_.size(), 6u);
  EXPECT_TRUE(std::all_of(code_.begin(), code_.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }));
  EXPECT_EQ(+ask_.lTuition, 500);
  EXPECT_EQ(+ask_.dwAttempts, 0u);
  EXPECT_FALSE(SinkHoldsInClear(code_));

  // The payer cannot answer for the payee.
  ASSERT_TRUE(Enter(0, code_));
  EXPECT_EQ(Drain(), "");

  ASSERT_TRUE(Enter(1, code_));
  EXPECT_EQ(Drain(), "-1:9");
  EXPECT_EQ(+result_.wPayerChair, 0);
  EXPECT_EQ(+result_.cbPaid, 1);
  EXPECT_EQ(+result_.lAmount, 500);
  // Used once: the same entry again finds no fee waiting.
  ASSERT_TRUE(Enter(1, code_));
  EXPECT_EQ(Drain(), "");

  const BYTE surrender = GIVEUP_SURRENDER;
  ASSERT_TRUE(Send(0, SUB_C_GIVEUP_REQ, &surrender, 1));
  EXPECT_EQ(table_.scores[0].lScore, -10 - 500);
  EXPECT_EQ(table_.scores[1].lScore, 10 + 500);
}

TEST_F(TableFee, AWrongCodeIsRefusedAndThreeDropTheFee) {
  ASSERT_TRUE(Pay(0, 700));
  Drain();
  for (DWORD miss = 1; miss <= 2; ++miss) {
    ASSERT_TRUE(Enter(1, WrongCode()));
    EXPECT_EQ(Drain(), "1:112 1:111") << miss;
    EXPECT_EQ(+ask_.dwAttempts, miss);
    EXPECT_EQ(fail_, miss == 1 ? u"提取密码错误，您还有2次输入机会。" : u"提取密码错误，您还有1次输入机会。");
  }
  ASSERT_TRUE(Enter(1, WrongCode()));
  EXPECT_EQ(Drain(), "1:112 -1:9");
  EXPECT_EQ(fail_, u"提取密码错误，本次指导费已取消。");
  EXPECT_EQ(+result_.cbPaid, 0);
  EXPECT_EQ(+result_.lAmount, 700);
  // Too late for the right one.
  ASSERT_TRUE(Enter(1, code_));
  EXPECT_EQ(Drain(), "");
}

TEST_F(TableFee, ThePayerGetsAFreshCodeAndTheOldOneNoLongerPays) {
  ASSERT_TRUE(Pay(0, 300));
  Drain();
  const std::u16string first = code_;
  // Only the payer may ask; the payee's request changes nothing.
  ASSERT_TRUE(Send(1, SUB_C_NEW_CODE, nullptr, 0));
  EXPECT_EQ(Drain(), "");
  std::u16string fresh;
  // Six random digits repeat one time in a million; ask again until they differ.
  for (int i = 0; i < 5 && (fresh.empty() || fresh == first); ++i) {
    ASSERT_TRUE(Send(0, SUB_C_NEW_CODE, nullptr, 0));
    EXPECT_EQ(Drain(), "0:1000");
    fresh = code_;
  }
  ASSERT_NE(fresh, first);
  ASSERT_TRUE(Enter(1, first));
  EXPECT_EQ(Drain(), "1:112 1:111");
  ASSERT_TRUE(Enter(1, fresh));
  EXPECT_EQ(Drain(), "-1:9");
  EXPECT_EQ(+result_.cbPaid, 1);
}

TEST_F(TableFee, RefusedConfirmationsCancelsAndWrongSizes) {
  // A digest that is not the payer's: no code.
  ASSERT_TRUE(Pay(0, 300, u"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"));
  EXPECT_EQ(Drain(), "-1:9");
  EXPECT_EQ(+result_.cbPaid, 0);
  // More than the payer holds.
  ASSERT_TRUE(Pay(0, 100001));
  EXPECT_EQ(Drain(), "-1:9");

  ASSERT_TRUE(Pay(0, 300));
  Drain();
  // One fee waits at a time.
  ASSERT_TRUE(Pay(1, 200));
  EXPECT_EQ(Drain(), "-1:9");
  EXPECT_EQ(+result_.wPayerChair, 1);
  EXPECT_EQ(+result_.cbPaid, 0);

  BYTE odd[5] = {};
  EXPECT_FALSE(Send(1, SUB_C_PAY_CODE, odd, sizeof odd));
  EXPECT_FALSE(Send(0, SUB_C_NEW_CODE, odd, 1));
  EXPECT_EQ(Drain(), "");

  // The payee closes the code dialog: the fee is dropped.
  ASSERT_TRUE(Send(1, SUB_C_PAY_CODE, nullptr, 0));
  EXPECT_EQ(Drain(), "-1:9");
  EXPECT_EQ(+result_.wPayerChair, 0);
  EXPECT_EQ(+result_.cbPaid, 0);
}

TEST_F(TableFee, AFeeStillWaitingWhenTheGameEndsIsNotPaid) {
  ASSERT_TRUE(Pay(0, 400));
  Drain();
  const BYTE surrender = GIVEUP_SURRENDER;
  ASSERT_TRUE(Send(1, SUB_C_GIVEUP_REQ, &surrender, 1));
  EXPECT_EQ(Drain(), "-1:9 -1:108");
  EXPECT_EQ(+result_.cbPaid, 0);
  EXPECT_EQ(table_.scores[0].lScore, 10);
  EXPECT_EQ(table_.scores[1].lScore, -10);
}

TEST(ExtractionCode, OnlyTheSixDigitsIssuedMatch) {
  CExtractionCode code;
  WCHAR issued[CExtractionCode::kLength + 1] = {};
  EXPECT_FALSE(code.Check(u"123456", 8));  // nothing issued
  ASSERT_TRUE(code.Issue(issued));
  std::u16string text(issued);
  const std::u16string entries[] = {text.substr(0, 5), text + u"0", text.substr(0, 5) + u"x", u""};
  for (const auto& entry : entries) EXPECT_FALSE(code.Check(entry.c_str(), 8)) << std::string(entry.begin(), entry.end());
  EXPECT_EQ(code.GetMisses(), 4u);
  // Characters past the limit are not read.
  const std::u16string longer = text + u"99";
  EXPECT_TRUE(code.Check(longer.c_str(), 6));
  EXPECT_TRUE(code.Check(issued, 8));
  code.Clear();
  EXPECT_FALSE(code.IsIssued());
  EXPECT_FALSE(code.Check(issued, 8));
}

}  // namespace
