// A connection whose send buffer cannot be had. This program replaces the global
// nothrow allocation, which the item uses for its send buffers, so a test can refuse them.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <vector>

#include "CServerSocketItem.h"
#include "CVoskDataLocker.h"
#include "Packet.h"
#include "PacketCipher.h"

namespace {
std::atomic<bool> g_RefuseSendBuffers{false};
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (size == sizeof(COverLappedSend) && g_RefuseSendBuffers.load()) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

struct CountingSink : IServerSocketItemSink {
  int closes = 0;
  bool OnSocketAcceptEvent(CServerSocketItem*) override { return true; }
  bool OnSocketReadEvent(DWORD, void*, WORD, CServerSocketItem*) override { return true; }
  bool OnSocketCloseEvent(CServerSocketItem*) override {
    ++closes;
    return true;
  }
};

// Part of a packet went out and the rest has nowhere to wait: the peer would take the
// next packet's bytes for the rest of this one, so the connection closes.
TEST(SendBufferFailure, NoBufferForTheRestOfAPacketClosesTheConnection) {
  ASSERT_TRUE(AesInitialize());
  win32::CompletionPort port;
  ASSERT_TRUE(port.Create(1));
  CountingSink sink;
  CServerSocketItem item(1, &sink, &port);
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  int small = 4096;
  ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  int peer = fds[1];
  CVoskDataLocker lock(item.GetSignedLock());
  ASSERT_NE(item.Attach(fds[0], 0x0100007F), 0u);
  // The first packet from the peer opens the connection for sends.
  std::vector<BYTE> hello(kPacketBufferSize);
  hello.resize(std::size_t(EncodePacket(1, 1, nullptr, 0, hello.data())));
  ASSERT_EQ(::send(peer, hello.data(), hello.size(), 0), ssize_t(hello.size()));
  ASSERT_TRUE(item.RecvData());
  win32::Completion c;
  ASSERT_TRUE(port.GetCompletion(c, 10000));
  ASSERT_TRUE(item.OnRecvCompleted(static_cast<CATLOverLapped*>(COverLapped::FromOverlapped(c.overlapped)), c.bytes,
                                   WORD(c.tag)));
  ASSERT_EQ(item.GetFreeSendCount(), 0);

  std::vector<BYTE> big(16000, 7);
  g_RefuseSendBuffers = true;
  EXPECT_FALSE(item.SendData(big.data(), WORD(big.size()), 1, 2, item.GetRountID()));
  g_RefuseSendBuffers = false;
  std::vector<BYTE> received(1 << 16);
  ssize_t got = ::recv(peer, received.data(), received.size(), MSG_DONTWAIT);
  ASSERT_GT(got, 0);  // part of it went out at once
  ASSERT_LT(got, PacketWireSize(16000));
  EXPECT_FALSE(item.IsValidSocket());
  EXPECT_EQ(sink.closes, 1);
  ::close(peer);
}

}  // namespace
