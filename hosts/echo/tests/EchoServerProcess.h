// Starts kernelecho from the program folder on a free port and stops it again.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "module.h"
#include "types.h"

class EchoServerProcess {
 public:
  static constexpr const char* kTestKey = "0123456789ABCDEF";

  ~EchoServerProcess() {
    Stop();
    if (!errorPath_.empty()) ::unlink(errorPath_.c_str());
  }

  // Starts the server with the test key; its standard error goes to a file.
  bool Start(const std::string& extraArgument = "") {
    errorPath_ = "/tmp/kernelecho-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_) + ".err";
    int out[2];
    if (::pipe(out) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      int err = ::open(errorPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err >= 0) ::dup2(err, 2);
      ::close(out[0]);
      ::setenv("HALVIK_PACKET_KEY", kTestKey, 1);
      std::string program = win32::ProgramFolder() + "/kernelecho";
      if (extraArgument.empty())
        ::execl(program.c_str(), "kernelecho", "--port", "0", static_cast<char*>(nullptr));
      else
        ::execl(program.c_str(), "kernelecho", "--port", "0", extraArgument.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c;
    pollfd p{out[0], POLLIN, 0};
    while (::poll(&p, 1, 20000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    port_ = WORD(std::atoi(line.c_str()));
    return port_ != 0;
  }

  // SIGTERM and wait; the exit status (or -1 when it had to be killed).
  int Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    int status = 0;
    for (int i = 0; i < 300; ++i) {  // up to 30 s
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ::usleep(100000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
  }

  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
  }

  std::string ErrorText() const {
    std::ifstream file(errorPath_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  WORD port() const { return port_; }
  pid_t pid() const { return pid_; }

  // Resident memory of the server in bytes (from /proc), 0 when it cannot be read.
  std::size_t ResidentBytes() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::size_t(std::strtoull(line.c_str() + 6, nullptr, 10)) * 1024;
    return 0;
  }

 private:
  pid_t pid_ = -1;
  WORD port_ = 0;
  std::string errorPath_;
  static inline int serial_ = 0;
};
