#include "DatabaseTarget.h"

#include <libpq-fe.h>

#include <stdexcept>
#include <vector>

#include "CModuleInfoManager.h"
#include "PlatformDBLink.h"
#include "PlatformSchema.h"
#include "db/PostgresCluster.h"
#include "text.h"

namespace {
std::string Encode(const std::u16string& text) {
  std::string utf8 = win32::Utf16ToUtf8(text), out;
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}
}  // namespace

DatabaseTarget::DatabaseTarget() = default;
DatabaseTarget::~DatabaseTarget() {
  connection_.Close();
  if (cluster_) cluster_->Stop();
}

bool DatabaseTarget::ParseUri(const std::string& uri, db::ConnectionSettings& settings) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
  if (!options) {
    PQfreemem(error);
    return false;
  }
  db::ConnectionSettings parsed;
  bool ok = true;
  std::string ports;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val) continue;
    std::string key = o->keyword, value = o->val;
    if (key == "host") parsed.host = win32::Utf8ToUtf16(value);
    if (key == "dbname") parsed.database = win32::Utf8ToUtf16(value);
    if (key == "user") parsed.user = win32::Utf8ToUtf16(value);
    if (key == "password") parsed.password = win32::Utf8ToUtf16(value);
    if (key == "port") {
      ports = value;
      int port = std::atoi(value.c_str());
      ok = port > 0 && port < 65536;
      parsed.port = static_cast<WORD>(port);
    }
  }
  PQconninfoFree(options);
  if (!ok) return false;
  // Several servers (a primary and its standbys): "host:port,host:port", as db::Connection
  // takes them, each with its own port or all with the one given.
  std::string hosts = win32::Utf16ToUtf8(parsed.host);
  if (hosts.find(',') != std::string::npos) {
    auto split = [](const std::string& list) {
      std::vector<std::string> out;
      for (std::size_t from = 0; from <= list.size();) {
        std::size_t comma = list.find(',', from);
        out.push_back(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        from = comma == std::string::npos ? list.size() + 1 : comma + 1;
      }
      return out;
    };
    std::vector<std::string> names = split(hosts), numbers = split(ports);
    if (numbers.size() != names.size() && numbers.size() > 1) return false;
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string port = numbers.size() == names.size() ? numbers[i] : std::to_string(parsed.port ? parsed.port : 5432);
      int value = std::atoi(port.c_str());
      if (names[i].empty() || value <= 0 || value > 65535) return false;
      joined += (i ? "," : "") + names[i] + ":" + std::to_string(value);
    }
    parsed.host = win32::Utf8ToUtf16(joined);
    if (parsed.port == 0) parsed.port = 5432;
  }
  if (parsed.host.empty()) parsed.host = u"127.0.0.1";
  settings = parsed;
  return true;
}

void DatabaseTarget::Open(const std::string& uri) {
  if (uri.empty()) {
    cluster_ = std::make_unique<db::PostgresCluster>();
    cluster_->Start();
    settings_ = cluster_->Settings();
  } else if (!ParseUri(uri, settings_)) {
    throw std::runtime_error("the database URI cannot be read");
  }
  connection_.Open(settings_);
  schema::ApplyPlatformSchema(connection_);
}

std::string DatabaseTarget::Uri() const { return UriOf(settings_); }

std::string DatabaseTarget::UriOf(const db::ConnectionSettings& settings) {
  std::string login = "postgresql://" + Encode(settings.user) + ":" + Encode(settings.password) + "@";
  if (settings.host.find(u',') != std::u16string::npos)  // every server with its port
    return login + win32::Utf16ToUtf8(settings.host) + "/" + Encode(settings.database) +
           "?target_session_attrs=read-write";
  return login + Encode(settings.host) + ":" + std::to_string(settings.port) + "/" + Encode(settings.database);
}

tagDataBaseParameter DatabaseTarget::Parameter() const {
  tagDataBaseParameter p{};
  p.wDataBasePort = settings_.port;
  CopyText(p.szDataBaseAddr, settings_.host);
  CopyText(p.szDataBaseUser, settings_.user);
  CopyText(p.szDataBasePass, settings_.password);
  CopyText(p.szDataBaseName, settings_.database);
  return p;
}

bool DatabaseTarget::RegisterModule(const std::u16string& library) {
  tagOstrelAttrib attrib;
  if (!CModuleInfoManager().GetOstrelAttrib(library.c_str(), attrib)) return false;
  std::string values[] = {std::to_string(attrib.wKindID),
                          win32::Utf16ToUtf8(attrib.szGameName),
                          std::to_string(static_cast<int32_t>(attrib.dwClientVersion)),
                          std::to_string(static_cast<int32_t>(PlatformDBLink::NativeVersion(library.c_str()))),
                          win32::Utf16ToUtf8(attrib.szDataBaseName),
                          win32::Utf16ToUtf8(library),
                          win32::Utf16ToUtf8(attrib.szClientEXEName)};
  const char* params[7];
  for (int i = 0; i < 7; ++i) params[i] = values[i].c_str();
  PGresult* result = PQexecParams(
      connection_.Handle(),
      "INSERT INTO game_game_items (game_id, game_name, client_version, server_version, database_name, "
      "server_dll_name, client_exe_name) VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (game_id) DO UPDATE SET "
      "game_name = $2, client_version = $3, server_version = $4, database_name = $5, server_dll_name = $6, "
      "client_exe_name = $7",
      7, nullptr, params, nullptr, nullptr, 0);
  bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  PQclear(result);
  return ok;
}
