#include "DataBaseUri.h"

#include <cstdlib>

#include "text.h"

namespace {

bool Unescape(const std::string& in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    if (i + 2 >= in.size()) return false;
    char hex[3] = {in[i + 1], in[i + 2], 0};
    char* end = nullptr;
    long v = std::strtol(hex, &end, 16);
    if (end != hex + 2) return false;
    out += static_cast<char>(v);
    i += 2;
  }
  return true;
}

}  // namespace

bool ParseDataBaseUri(const std::string& uri, db::ConnectionSettings& settings, std::string& error) {
  std::string rest;
  for (const char* scheme : {"postgresql://", "postgres://"})
    if (uri.rfind(scheme, 0) == 0) rest = uri.substr(std::string(scheme).size());
  error = "the database must be given as postgresql://user:password@host:port/database";
  if (rest.empty()) return false;
  std::size_t at = rest.rfind('@');
  std::size_t slash = rest.find('/', at == std::string::npos ? 0 : at);
  if (at == std::string::npos || slash == std::string::npos) return false;
  std::string login = rest.substr(0, at), place = rest.substr(at + 1, slash - at - 1), name = rest.substr(slash + 1);
  std::size_t colon = login.find(':');
  std::string user, password;
  if (!Unescape(login.substr(0, colon), user)) return false;
  if (colon != std::string::npos && !Unescape(login.substr(colon + 1), password)) return false;
  // One server, or several (h1:p1,h2:p2): then the first that takes writes is used.
  std::string host;
  unsigned long firstPort = 0;
  std::size_t servers = 0;
  for (std::size_t from = 0; from <= place.size(); ++servers) {
    std::size_t comma = place.find(',', from);
    std::string item = place.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    from = comma == std::string::npos ? place.size() + 1 : comma + 1;
    std::size_t portAt = item.rfind(':');
    std::string server = item.substr(0, portAt);
    unsigned long port = 5432;
    if (portAt != std::string::npos) {
      char* end = nullptr;
      std::string digits = item.substr(portAt + 1);
      port = std::strtoul(digits.c_str(), &end, 10);
      if (digits.empty() || *end != 0 || port == 0 || port > 65535) return false;
    }
    if (server.empty() || server.find_first_of(" =\\'") != std::string::npos) return false;
    if (servers == 0) firstPort = port;
    host += (servers ? "," : "") + server + ":" + std::to_string(port);
  }
  if (servers == 1) host = host.substr(0, host.rfind(':'));
  // Only the one choice of server the rooms need may follow: the one that takes writes.
  std::size_t query = name.find('?');
  if (query != std::string::npos) {
    std::string asked = name.substr(query + 1);
    if (asked != "target_session_attrs=read-write" && asked != "target_session_attrs=primary") return false;
    name.resize(query);
  }
  if (user.empty() || name.empty() || name.find_first_of("/?#") != std::string::npos) return false;
  settings.host = win32::Utf8ToUtf16(host);
  settings.port = static_cast<WORD>(firstPort);
  settings.user = win32::Utf8ToUtf16(user);
  settings.password = win32::Utf8ToUtf16(password);
  settings.database = win32::Utf8ToUtf16(name);
  error.clear();
  return true;
}
