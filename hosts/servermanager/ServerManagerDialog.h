// The server manager's window: start a room (the room list, then its game server),
// create a room (the wizard), configure one (the room list to pick it, then the wizard
// with its options). Main thread only.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "CDialog.h"
#include "ModuleRecords.h"

class ServerManagerDialog : public CDialog {
 public:
  // Starts the game server of a room; the child's id or -1 (the reason in the text).
  using Starter = std::function<pid_t(const tagModuleInitParameter& room, std::string* error)>;
  explicit ServerManagerDialog(Starter starter);

  // What the last finished action left behind, for the window and the tests.
  const tagModuleInitParameter& LastRoom() const { return last_; }

  void StartRoom();
  void CreateRoom();
  void ConfigureRoom();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}

 private:
  void Note(const std::u16string& line);
  Starter starter_;
  tagModuleInitParameter last_{};
};
