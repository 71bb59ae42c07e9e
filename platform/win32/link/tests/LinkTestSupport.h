// Test helpers for the link: a private link folder per test program, pumping the
// calling thread's messages until a condition holds, and child processes.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "link.h"
#include "module.h"

extern char** environ;

namespace linktest {

// XDG_RUNTIME_DIR points at a folder of this test program; children inherit it.
class PrivateRuntimeDir : public ::testing::Environment {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/halvik-linktest-XXXXXX";
    path_ = mkdtemp(pattern);
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(path_); }
  static const std::string& Path() { return path_; }

 private:
  static inline std::string path_;
};
inline ::testing::Environment* const g_runtimeDir = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

// Pumps the calling thread's messages until `done` holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 30000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (done()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{win32::CurrentThreadQueue().fd(), POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<long long>(left, 50)));
  }
}

// A program of the build folder, started with arguments.
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments) {
  std::string path = win32::ProgramFolder() + "/" + program;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Waits for a child while pumping; its exit code, or -1 (killed after the time-out).
inline int WaitChild(pid_t pid, int milliseconds = 30000) {
  int status = 0;
  bool ended = PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, milliseconds);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string Decimal(HWND hwnd) { return std::to_string(reinterpret_cast<std::uintptr_t>(hwnd)); }

}  // namespace linktest

#include <sys/socket.h>
#include <sys/un.h>

#include "LinkFrame.h"

namespace linktest {

// A hand-made connection to a link socket: -1 when it cannot be made.
inline int RawConnect(HWND target) {
  std::string path = win32::LinkDirectory() + "/" + Decimal(target);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

inline void RawRequest(int fd, const tagLinkRequest& head, const void* data, std::size_t size) {
  send(fd, &head, sizeof(head), MSG_NOSIGNAL);
  if (size > 0) send(fd, data, size, MSG_NOSIGNAL);
}

// The reply's status, or -1 when the connection closed without one.
inline int RawReply(int fd, LRESULT* result = nullptr) {
  tagLinkReply reply{};
  std::size_t got = 0;
  while (got < sizeof(reply)) {
    ssize_t n = recv(fd, reinterpret_cast<char*>(&reply) + got, sizeof(reply) - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof(reply) || reply.dwMagic != kLinkReplyMagic) return -1;
  if (result) *result = static_cast<LRESULT>(reply.lResult);
  return static_cast<int>(reply.dwStatus);
}

// One hand-made request on a link socket: the reply's status, or -1 when the
// connection was refused or closed without a reply. Safe in a forked child.
inline int RawSend(HWND target, const tagLinkRequest& head, const void* data, std::size_t size,
                   LRESULT* result = nullptr) {
  int fd = RawConnect(target);
  if (fd < 0) return -1;
  RawRequest(fd, head, data, size);
  int status = RawReply(fd, result);
  close(fd);
  return status;
}

inline tagLinkRequest Head(HWND target, DWORD sender, DWORD dwData, DWORD size) {
  return tagLinkRequest{kLinkRequestMagic, static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(target)), sender, dwData,
                        size};
}

}  // namespace linktest
