// Starts the lobby from the program folder with its arguments and reads its standard
// output and standard error line by line; stops it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "module.h"

// A lobby run: its standard output and standard error read line by line.
class LobbyProcess {
 public:
  ~LobbyProcess() { Stop(); }

  bool Start(const std::vector<std::string>& arguments) {
    int out[2];
    if (::pipe(out) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::close(out[0]);
      std::string program = win32::ProgramFolder() + "/lobby";
      std::vector<char*> argv{const_cast<char*>("lobby")};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
    return pid_ > 0;
  }

  // Reads until a line holds `text` (true) or the output ends or the time is up.
  bool WaitFor(const std::string& text, int milliseconds = 60000) { return WaitForAny({text}, milliseconds); }
  // A line holding any of the texts.
  bool WaitForAny(std::initializer_list<std::string> texts, int milliseconds = 60000) {
    std::string line;
    while (NextLine(line, milliseconds))
      for (const std::string& text : texts)
        if (line.find(text) != std::string::npos) return true;
    return false;
  }

  // The next whole line of the output; false when it ends or the time is up first.
  bool NextLine(std::string& line, int milliseconds = 60000) {
    line.clear();
    pollfd p{out_, POLLIN, 0};
    char c;
    while (::poll(&p, 1, milliseconds) > 0 && ::read(out_, &c, 1) == 1) {
      all_ += c;
      if (c == '\n') return true;
      line += c;
    }
    return false;
  }

  int Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return status_;
    ::kill(pid_, signal);
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    pid_ = -1;
    WaitFor("\x01", 2000);  // the rest of the output
    ::close(out_);
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return status_;
  }

  int Wait() {
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    pid_ = -1;
    WaitFor("\x01", 2000);
    ::close(out_);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  const std::string& Output() const { return all_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  std::string all_;
};
