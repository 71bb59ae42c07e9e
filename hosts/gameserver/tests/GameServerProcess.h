// Starts gameserver (or another program of the program folder, such as servermanager)
// with the test packet key, reads its output, steps its time (a stepped clock) and stops it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "module.h"
#include "types.h"

class GameServerProcess {
 public:
  static constexpr const char* kTestKey = "0123456789ABCDEF";

  explicit GameServerProcess(std::string program = "gameserver") : program_(std::move(program)) {}
  ~GameServerProcess() {
    Stop();
    if (!errorPath_.empty()) ::unlink(errorPath_.c_str());
  }

  // Starts it and reads the port it prints first.
  bool Start(const std::vector<std::string>& arguments) {
    if (!Launch(arguments)) return false;
    std::string line;
    if (!ReadLine(line, 120000)) return false;
    port_ = WORD(std::atoi(line.c_str()));
    return port_ != 0;
  }
  // Starts it; its standard output is read with ReadLine, its standard error kept.
  bool Launch(const std::vector<std::string>& arguments) {
    errorPath_ = "/tmp/" + program_ + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_) + ".err";
    int out[2], in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(in[0], 0);
      int err = ::open(errorPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err >= 0) ::dup2(err, 2);
      ::close(out[0]);
      ::close(in[1]);
      ::setenv("HALVIK_PACKET_KEY", kTestKey, 1);
      std::string program = win32::ProgramFolder() + "/" + program_;
      std::vector<char*> argv{const_cast<char*>(program_.c_str())};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    out_ = out[0];
    in_ = in[1];
    return pid_ > 0;
  }

  bool ReadLine(std::string& line, int milliseconds = 60000) {
    line.clear();
    char c;
    pollfd p{out_, POLLIN, 0};
    while (::poll(&p, 1, milliseconds) > 0 && ::read(out_, &c, 1) == 1) {
      if (c == '\n') return true;
      line += c;
    }
    return false;
  }

  // Moves the server's clock and waits until it has handled that time.
  bool Advance(unsigned milliseconds) {
    std::string command = "advance " + std::to_string(milliseconds) + "\n";
    if (::write(in_, command.data(), command.size()) != static_cast<ssize_t>(command.size())) return false;
    std::string line;
    while (ReadLine(line))
      if (line.rfind("advanced", 0) == 0) return true;
    return false;
  }

  // Sends the signal (0: none, it ends by itself) and waits for the end; the exit status.
  int Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    int status = 0;
    for (int i = 0; i < 600; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        Close();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ::usleep(100000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    Close();
    return -1;
  }

  // Runs the program to its end with these arguments; its exit status.
  static int RunToEnd(const std::vector<std::string>& arguments, std::string& errorText) {
    GameServerProcess p;
    p.Start(arguments);
    int status = 0;
    if (p.pid_ > 0) ::waitpid(p.pid_, &status, 0);
    p.pid_ = -1;
    errorText = p.ErrorText();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string ErrorText() const {
    std::ifstream file(errorPath_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  WORD port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  void Close() {
    if (out_ >= 0) ::close(out_);
    if (in_ >= 0) ::close(in_);
    out_ = in_ = -1;
  }
  std::string program_;
  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
  WORD port_ = 0;
  std::string errorPath_;
  static inline int serial_ = 0;
};
