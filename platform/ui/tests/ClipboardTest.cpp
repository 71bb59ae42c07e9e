/*
 * Checks that text with Chinese characters survives a trip through the clipboard, and that a
 * failed read leaves the caller's string as it was.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "Clipboard.h"
#include "UiTestEnvironment.h"

TEST(ClipboardTest, TextRoundTripAndNoTextLeavesTheOldOne) {
  uitest::App();
  ASSERT_TRUE(SetClipboardUnicodeText(u"剪贴板 text"));
  std::u16string text;
  ASSERT_TRUE(GetClipboardUnicodeText(text));
  EXPECT_EQ(u"剪贴板 text", text);

  QGuiApplication::clipboard()->clear();
  text = u"kept";
  EXPECT_FALSE(GetClipboardUnicodeText(text));
  EXPECT_EQ(u"kept", text);
}
