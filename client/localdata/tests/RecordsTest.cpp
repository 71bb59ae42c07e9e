/*
 * Pins the memory layout of the proxy, server and user records. Offsets are checked at compile
 * time; the tests then fill records and compare raw bytes, so a change in packing, field order,
 * character width or byte order fails here.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "LocalDataDefine.h"
#include "text.h"

namespace {

// Field places the lobby, the client socket and the downloader rely on.
TEST(Records, ProxyServerBytes) {
  static_assert(offsetof(tagProxyServer, szUserName) == 2);
  static_assert(offsetof(tagProxyServer, szPassword) == 66);
  static_assert(offsetof(tagProxyServer, szProxyServer) == 130);
  alignas(8) tagProxyServer proxy{};
  proxy.wProxyPort = 8080;
  // 32 units of 2 bytes make 64 bytes, exactly the distance from offset 2 to 66 and from 66 to
  // 130.
  TCHAR text[32] = {};
  CopyText(text, u"u\u4E2D");
  std::memcpy(proxy.szUserName, text, sizeof(text));
  CopyText(text, u"p");
  std::memcpy(proxy.szPassword, text, sizeof(text));
  CopyText(text, u"10.0.0.1");
  std::memcpy(proxy.szProxyServer, text, sizeof(text));
  const auto* b = reinterpret_cast<const unsigned char*>(&proxy);
  // 8080 is 0x1F90, stored low byte first; U+4E2D likewise becomes 2D 4E, and a zero unit ends the
  // text.
  const unsigned char head[] = {0x90, 0x1F, 'u', 0, 0x2D, 0x4E, 0, 0};
  EXPECT_EQ(std::memcmp(b, head, sizeof(head)), 0);
  EXPECT_EQ(b[66], 'p');
  EXPECT_EQ(b[67], 0);
  const unsigned char server[] = {'1', 0, '0', 0, '.', 0, '0', 0};
  EXPECT_EQ(std::memcmp(b + 130, server, sizeof(server)), 0);
  // 193 is 130 + 64 - 1, the last byte copied for the server text.
  EXPECT_EQ(b[193], 0);
}

TEST(Records, UserAndServerItemPlaces) {
  static_assert(offsetof(tagServerItem, dwServerAddr) == 2);
  static_assert(offsetof(tagServerItem, szServerDomain) == 6);
  static_assert(offsetof(tagGlobalUserData, szAccounts) == 8);
  static_assert(offsetof(tagGlobalUserData, szPassword) == 72);
  static_assert(offsetof(tagGlobalUserData, LogonTime) == 138);
  alignas(8) tagServerItem item{};
  item.wServerPort = 8300;
  // The first octet sits in the lowest byte, so memory reads 192, 168, 1, 200.
  item.dwServerAddr = 192u | (168u << 8) | (1u << 16) | (200u << 24);
  const unsigned char bytes[] = {0x6C, 0x20, 192, 168, 1, 200};
  EXPECT_EQ(std::memcmp(&item, bytes, sizeof(bytes)), 0);
  // The last octet, 200, sets the top bit, so the same 32 bits read as signed are negative.
  EXPECT_EQ(LONG(item.dwServerAddr), -939415360);
}

}  // namespace
