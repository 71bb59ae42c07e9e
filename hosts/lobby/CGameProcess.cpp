/*
 * Forks and execs one client at a time, polls for its end and stops it, with pid_ above 0 marking
 * a child not yet reaped. Start refuses while there is one, so HasEnded or Stop must first collect
 * it with waitpid and set pid_ back to -1.
 */
#include "CGameProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "text.h"

CGameProcess::~CGameProcess() { Stop(); }

bool CGameProcess::Start(const std::string& program, const std::u16string& transmittal) {
  if (pid_ > 0 || ::access(program.c_str(), X_OK) != 0) return false;
  std::string argument = "/Transmittal:" + win32::Utf16ToUtf8(transmittal);
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The client takes its signals, whatever the lobby's threads block.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), argument.data(), nullptr};
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  pid_ = pid;
  return true;
}

bool CGameProcess::HasEnded(int& status) {
  if (pid_ <= 0) return false;
  int raw = 0;
  if (::waitpid(pid_, &raw, WNOHANG) != pid_) return false;
  pid_ = -1;
  // An exit code passes unchanged, such as 127 when execv failed; an end by signal gives 128 plus
  // its number, so SIGKILL (9) reads as 137.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  return true;
}

void CGameProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int raw = 0;
  // 50 polls 100 ms apart give the client about 5 seconds before SIGKILL.
  for (int i = 0; i < 50; ++i) {
    if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    ::usleep(100000);
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &raw, 0);
  pid_ = -1;
}
