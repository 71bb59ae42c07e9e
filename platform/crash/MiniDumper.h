// Writes a crash report next to the program when the process dies of a fatal
// signal (segmentation fault, bus error, arithmetic fault, illegal instruction,
// abort), then ends the process with a non-zero code.
//
// One dumper per process: the first one constructed installs the handlers; later
// ones install nothing. Construct it on the main thread before other threads start.
#pragma once

#include <string>

#include <csignal>
#include <ctime>

class MiniDumper {
 public:
  // `folder` (ending in '/') replaces the program's folder as the place of the dump.
  explicit MiniDumper(bool silent, const std::string& folder = {});
  virtual ~MiniDumper();
  MiniDumper(const MiniDumper&) = delete;
  MiniDumper& operator=(const MiniDumper&) = delete;

  // The dumper in charge, or null.
  static MiniDumper* Current();
  bool IsInCharge() const { return Current() == this; }

  // "<folder><program>.<Y>-<MM>-<DD> <hh>-<mm>-<ss>.dmp"
  static std::string DumpName(const std::string& folder, const std::string& program, const std::tm& local);

  const std::string& Folder() const { return folder_; }
  const std::string& Program() const { return program_; }
  bool Silent() const { return silent_; }

  // Exit code of a process ended by the dumper for signal `sig`.
  static int ExitCode(int sig) { return 128 + sig; }

 protected:
  // Builds the dump path for the local time of the crash.
  virtual std::string MakeDumpName(const std::tm& local) const;
  // A line written into the report as the error; empty by default.
  virtual std::string ErrorText() const { return {}; }

 private:
  static void OnSignal(int sig, siginfo_t* info, void* context);
  [[noreturn]] void HandleCrash(int sig, siginfo_t* info, void* context);

  std::string folder_;
  std::string program_;
  bool silent_ = true;
};
