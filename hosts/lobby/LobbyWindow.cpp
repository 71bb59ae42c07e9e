/*
 * Shows the room model as a grid of seats and turns the user's input into calls on the lobby. The
 * constructor builds the widgets, fills the server list and registers the window as the lobby's
 * view last; the destructor takes it off again, so the lobby has to outlive the window. A click
 * does not change the grid itself: the lobby reports back through OnRoomChanged, which redraws
 * from lobby_.Room().
 */
#include "LobbyWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CGlobalServer.h"
#include "text.h"

namespace {

// Stops at the first zero or after `room` characters, so an array filled to its last element is
// not read past its end.
QString FromWide(const WCHAR* text, std::size_t room) {
  std::size_t length = 0;
  while (length < room && text[length] != 0) ++length;
  return QString::fromUtf16(text, static_cast<qsizetype>(length));
}

}  // namespace

LobbyWindow::LobbyWindow(CLobby& lobby, const std::string& dataFolder) : lobby_(lobby) {
  setWindowTitle(QStringLiteral("Halvik lobby"));
  resize(640, 420);
  servers_ = new QComboBox(this);
  servers_->setObjectName("servers");
  user_ = new QLineEdit(this);
  user_->setObjectName("user");
  // Limits typing only; an empty or half-typed field still reaches LogOn, which checks again.
  user_->setValidator(new QIntValidator(1, 0x7FFFFFFF, user_));
  password_ = new QLineEdit(this);
  password_->setObjectName("password");
  password_->setEchoMode(QLineEdit::Password);
  logon_ = new QPushButton(QStringLiteral("Log on"), this);
  logon_->setObjectName("logon");
  status_ = new QLabel(this);
  status_->setObjectName("status");
  tables_ = new QTableWidget(this);
  tables_->setObjectName("tables");
  tables_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tables_->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Server"), servers_);
  form->addRow(QStringLiteral("User ID"), user_);
  form->addRow(QStringLiteral("Password"), password_);
  auto* top = new QHBoxLayout;
  top->addLayout(form, 1);
  top->addWidget(logon_, 0, Qt::AlignBottom);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(tables_, 1);
  layout->addWidget(status_);

  // Needs status_ to exist, since skipped servers are reported through OnLobbyStatus.
  FillServers(dataFolder);
  connect(logon_, &QPushButton::clicked, this, [this] { LogOn(); });
  connect(password_, &QLineEdit::returnPressed, this, [this] { LogOn(); });
  // Rows and columns are the zero-based table and chair numbers the lobby expects: row 0, column 2
  // is table 0, chair 2, though the headings read Table 1 and Chair 3.
  connect(tables_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int column) { lobby_.SitAt(static_cast<WORD>(row), static_cast<WORD>(column)); });
  lobby_.SetView(this);
}

LobbyWindow::~LobbyWindow() { lobby_.SetView(nullptr); }

void LobbyWindow::FillServers(const std::string& dataFolder) {
  std::u16string folder = win32::Utf8ToUtf16(dataFolder);
  CGlobalServer list = dataFolder.empty() ? CGlobalServer() : CGlobalServer(folder.c_str());
  TCHAR last[32] = {};
  list.GetLastServerName(last);
  WORD skipped = 0;
  for (const std::u16string& name : list.GetServerItemNames(skipped))
    servers_->addItem(FromWide(name.c_str(), 32));
  int index = servers_->findText(FromWide(last, 32));
  // findText gives -1 for a server that is not in the list; the box then keeps its first entry.
  if (index >= 0) servers_->setCurrentIndex(index);
  if (skipped > 0)
    OnLobbyStatus("the server list names " + std::to_string(list.GetItemCount()) + " servers; " +
                  std::to_string(skipped) + " of them are not in the file and were skipped");
}

void LobbyWindow::LogOn() {
  bool ok = false;
  unsigned id = user_->text().toUInt(&ok);
  // Checked before the password is read, so a missing server or id leaves what was typed in its
  // field.
  if (servers_->currentText().isEmpty() || !ok || id == 0) {
    OnLobbyStatus("choose a server and give your user id");
    return;
  }
  QString typed = password_->text();
  std::u16string password(reinterpret_cast<const char16_t*>(typed.utf16()), static_cast<std::size_t>(typed.size()));
  // The clear text lives no longer than the logon takes.
  typed.fill(QChar(0));
  password_->clear();
  lobby_.LogOn(servers_->currentText().toStdString(), id, password);
}

void LobbyWindow::OnLobbyStatus(const std::string& text) { status_->setText(QString::fromStdString(text)); }

void LobbyWindow::OnRoomChanged() {
  const RoomModel& room = lobby_.Room();
  tables_->setRowCount(room.TableCount());
  tables_->setColumnCount(room.ChairCount());
  QStringList chairs, rows;
  for (WORD c = 0; c < room.ChairCount(); ++c) chairs << QStringLiteral("Chair %1").arg(c + 1);
  for (WORD t = 0; t < room.TableCount(); ++t) rows << QStringLiteral("Table %1").arg(t + 1);
  tables_->setHorizontalHeaderLabels(chairs);
  tables_->setVerticalHeaderLabels(rows);
  for (WORD t = 0; t < room.TableCount(); ++t)
    for (WORD c = 0; c < room.ChairCount(); ++c) {
      const RoomUser* user = room.Occupant(t, c);
      QString text = user ? FromWide(user->szNickName, 32) : QString();
      // A user without a nickname is shown by id, because an empty cell reads as a free chair.
      if (user && text.isEmpty()) text = QString::number(user->dwUserID);
      if (QTableWidgetItem* item = tables_->item(t, c)) {
        if (item->text() != text) item->setText(text);
      } else {
        tables_->setItem(t, c, new QTableWidgetItem(text));
      }
      if (QTableWidgetItem* item = tables_->item(t, c); item && user && user->dwUserID == room.OwnUser()) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
      } else if (item) {
        // Cells outlive their sitters, so the bold of the own seat has to be taken off once the
        // user leaves it.
        item->setFont(QFont());
      }
    }
  // Locked while a user is logged on; RoomModel::Clear sets the own user to 0, and the next
  // refresh unlocks it.
  logon_->setEnabled(room.OwnUser() == 0);
}
