/*
 * Writes a text report when the process receives one of five fatal signals. The first MiniDumper
 * constructed takes a global slot, works out the file name parts ahead of time and installs the
 * handlers. On a signal OnSignal finds it through that slot and lets HandleCrash write header,
 * error text, registers and stack, after which the process ends without returning to the faulting
 * code. Destroying the object in charge restores the default signal actions.
 */
#include "MiniDumper.h"

#include <atomic>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

// A signal handler gets no object pointer, so it finds the dumper here. The slot does not own it.
std::atomic<MiniDumper*> g_dumper{nullptr};
// Set by the first crash and never cleared, because the process ends with the report.
std::atomic<bool> g_handling{false};
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The kernel keeps this buffer's address after sigaltstack, so it must not be resized while in
// use.
std::vector<char> g_altStack;

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// write may take only part of the data, so this goes on with the rest. On an error or zero it
// gives up silently.
void WriteAll(int fd, const char* text, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<size_t>(n);
  }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

}  // namespace

MiniDumper::MiniDumper(bool silent, const std::string& folder) {
  MiniDumper* expected = nullptr;
  if (!g_dumper.compare_exchange_strong(expected, this)) return;  // the first one stays in charge
  silent_ = silent;

  char self[4096];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("program");
  size_t slash = path.rfind('/');
  program_ = slash == std::string::npos ? path : path.substr(slash + 1);
  // "/opt/app/bin/tool" gives program "tool" and folder "/opt/app/bin/". A folder passed in must
  // end with a slash itself, as DumpName joins the parts without one.
  folder_ = !folder.empty() ? folder : slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);

  // The first stack walk loads the unwinder; do it now, not inside the handler.
  void* frames[4];
  (void)backtrace(frames, 4);

  // An own stack, so a stack overflow on this thread is still reported.
  g_altStack.assign(static_cast<size_t>(SIGSTKSZ) * 8, 0);
  stack_t stack{};
  stack.ss_sp = g_altStack.data();
  stack.ss_size = g_altStack.size();
  ::sigaltstack(&stack, nullptr);

  struct sigaction action{};
  action.sa_sigaction = &MiniDumper::OnSignal;
  // SA_ONSTACK makes the handler use the stack set above, and SA_RESETHAND puts a signal back to
  // its default action once it has been caught.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

MiniDumper::~MiniDumper() {
  MiniDumper* expected = this;
  // Fails for a dumper that never took charge, which then leaves the handlers alone.
  if (!g_dumper.compare_exchange_strong(expected, nullptr)) return;
  struct sigaction action{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

MiniDumper* MiniDumper::Current() { return g_dumper.load(); }

std::string MiniDumper::DumpName(const std::string& folder, const std::string& program, const std::tm& local) {
  char stamp[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  std::snprintf(stamp, sizeof stamp, ".%d-%02d-%02d %02d-%02d-%02d.dmp", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return folder + program + stamp;
}

std::string MiniDumper::MakeDumpName(const std::tm& local) const { return DumpName(folder_, program_, local); }

void MiniDumper::OnSignal(int sig, siginfo_t* info, void* context) {
  MiniDumper* dumper = Current();
  // A second fault while reporting, or no dumper: end at once.
  if (dumper == nullptr || g_handling.exchange(true)) _exit(ExitCode(sig));
  dumper->HandleCrash(sig, info, context);
}

void MiniDumper::HandleCrash(int sig, siginfo_t* info, void* rawContext) {
  auto* context = static_cast<ucontext_t*>(rawContext);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string path = MakeDumpName(local);

  // Names are exact to the second; a file of the same name is emptied and written anew.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (!silent_) {
      char line[600];
      std::snprintf(line, sizeof line, "Failed to create dump file '%s' (error %d)\n", path.c_str(), errno);
      WriteText(STDERR_FILENO, line);
    }
    // _exit runs no destructors or exit handlers, which could fault again in a damaged process.
    _exit(ExitCode(sig));
  }

  char line[512];
  std::snprintf(line, sizeof line, "Program: %s%s\nSignal: %d (%s) code %d\nAddress: %p\nProcess: %d\nThread: %d\n",
                folder_.c_str(), program_.c_str(), sig, SignalName(sig), info ? info->si_code : 0,
                info ? info->si_addr : nullptr, static_cast<int>(::getpid()), static_cast<int>(::gettid()));
  WriteText(fd, line);
  // Fetched after the header is written, so those lines are already in the file if this call
  // faults.
  std::string error = ErrorText();
  if (!error.empty()) {
    WriteText(fd, "Error: ");
    WriteText(fd, error.c_str());
    WriteText(fd, "\n");
  }

#if defined(__x86_64__)
  if (context != nullptr) {
    static const struct { const char* name; int index; } kRegs[] = {
        {"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX}, {"rbx", REG_RBX},
        {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI}, {"r8", REG_R8},
        {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13},
        {"r14", REG_R14}, {"r15", REG_R15}, {"eflags", REG_EFL}};
    WriteText(fd, "Registers:\n");
    // These are the values at the moment of the fault, whereas the stack walk below begins inside
    // the handler.
    for (const auto& reg : kRegs) {
      std::snprintf(line, sizeof line, "  %-6s 0x%016llx\n", reg.name,
                    static_cast<unsigned long long>(context->uc_mcontext.gregs[reg.index]));
      WriteText(fd, line);
    }
  }
#else
  (void)context;
#endif

  WriteText(fd, "Stack:\n");
  void* frames[64];
  int count = backtrace(frames, 64);
  // Writes straight to the descriptor without malloc, whose heap may be damaged by now.
  backtrace_symbols_fd(frames, count, fd);
  ::close(fd);
  _exit(ExitCode(sig));
}
