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
  std::size_t portAt = place.rfind(':');
  std::string host = place.substr(0, portAt);
  unsigned long port = 5432;
  if (portAt != std::string::npos) {
    char* end = nullptr;
    std::string digits = place.substr(portAt + 1);
    port = std::strtoul(digits.c_str(), &end, 10);
    if (digits.empty() || *end != 0 || port == 0 || port > 65535) return false;
  }
  if (host.empty() || user.empty() || name.empty() || name.find_first_of("/?#") != std::string::npos) return false;
  settings.host = win32::Utf8ToUtf16(host);
  settings.port = static_cast<WORD>(port);
  settings.user = win32::Utf8ToUtf16(user);
  settings.password = win32::Utf8ToUtf16(password);
  settings.database = win32::Utf8ToUtf16(name);
  error.clear();
  return true;
}
