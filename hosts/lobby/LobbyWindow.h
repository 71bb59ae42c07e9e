// The lobby's small window: the server list, a logon (user id and password), and the
// room's tables as rows with a column per chair, each naming who sits there. A
// double-click on a chair sits there. What a click does is the lobby's (CLobby::SitAt and
// its RoomModel); the window only shows. User-interface (the lobby's) thread only.
#pragma once

#include <QWidget>
#include <string>

#include "CLobby.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class LobbyWindow final : public QWidget, public ILobbyView {
 public:
  // `dataFolder` holds the server list (empty: the program's folder).
  LobbyWindow(CLobby& lobby, const std::string& dataFolder);
  ~LobbyWindow() override;

  void OnLobbyStatus(const std::string& text) override;
  void OnRoomChanged() override;

 private:
  void LogOn();
  void FillServers(const std::string& dataFolder);

  CLobby& lobby_;
  QComboBox* servers_;
  QLineEdit* user_;
  QLineEdit* password_;
  QPushButton* logon_;
  QLabel* status_;
  QTableWidget* tables_;
};
