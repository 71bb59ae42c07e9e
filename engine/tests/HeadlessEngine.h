// A started engine without a display or sound, for tests of what draws through it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "HeadlessStart.h"

class HeadlessEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hge_ = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    ASSERT_NE(hge_, nullptr);
    ASSERT_TRUE(StartHeadless(hge_));
  }
  void TearDown() override {
    hge_->System_Close();
    hge_->System_Release();
  }
  HGE_Impl* hge_ = nullptr;
};
