/*
 * Puts URLs into canonical form and takes them apart into their components, working in UTF-16 with
 * GBK bytes behind the percent escapes. Both entry points find the scheme with SchemeLength and
 * let Split mark where authority and path lie. Canonicalizing then rebuilds the text in a separate
 * string, while cracking checks the authority and passes each range to Give. A failure returns
 * FALSE with its reason in the thread's last error.
 */
#include "Url.h"

#include <vector>

#include "text.h"
#include "thread.h"

namespace {

bool IsBlank(char16_t c) { return c <= 0x20; }
bool IsAlpha(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }
int HexValue(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Changes ASCII letters only, independent of the locale; other characters pass unchanged.
char16_t Lower(char16_t c) { return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c; }

void AppendEscape(std::u16string& out, unsigned char byte) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  out += u'%';
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// Length of "scheme:" without the colon, 0 when the text has no scheme.
std::size_t SchemeLength(std::u16string_view url) {
  if (url.empty() || !IsAlpha(url[0])) return 0;
  for (std::size_t i = 1; i < url.size(); ++i) {
    char16_t c = url[i];
    if (c == ':') return i;
    // Any other character before the first colon means there is no scheme, as with the slash in
    // "a/b:c".
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

// Compares without regard to case. A name not in the table is no error here; it only has no
// default port.
INTERNET_SCHEME SchemeOf(std::u16string_view name) {
  struct Known {
    std::u16string_view name;
    INTERNET_SCHEME scheme;
  };
  static const Known kKnown[] = {
      {u"ftp", INTERNET_SCHEME_FTP},       {u"gopher", INTERNET_SCHEME_GOPHER}, {u"http", INTERNET_SCHEME_HTTP},
      {u"https", INTERNET_SCHEME_HTTPS},   {u"file", INTERNET_SCHEME_FILE},     {u"news", INTERNET_SCHEME_NEWS},
      {u"mailto", INTERNET_SCHEME_MAILTO}, {u"socks", INTERNET_SCHEME_SOCKS},
  };
  std::u16string lower;
  for (char16_t c : name) lower += Lower(c);
  for (const Known& k : kKnown)
    if (k.name == lower) return k.scheme;
  return INTERNET_SCHEME_UNKNOWN;
}

INTERNET_PORT DefaultPort(INTERNET_SCHEME scheme) {
  switch (scheme) {
    case INTERNET_SCHEME_FTP: return INTERNET_DEFAULT_FTP_PORT;
    case INTERNET_SCHEME_GOPHER: return 70;
    case INTERNET_SCHEME_HTTP: return INTERNET_DEFAULT_HTTP_PORT;
    case INTERNET_SCHEME_HTTPS: return INTERNET_DEFAULT_HTTPS_PORT;
    case INTERNET_SCHEME_SOCKS: return 1080;
    default: return INTERNET_INVALID_PORT_NUMBER;
  }
}

// '%' is refused, so a host name cannot contain escapes. Characters above 0x7F pass.
bool HostCharacterAllowed(char16_t c) {
  if (IsBlank(c) || c == 0x7F) return false;
  return std::u16string_view(u"%/\\?#@<>\"^`{|}[]").find(c) == std::u16string_view::npos;
}

// Where the parts of a URL lie, as offsets into it.
struct Pieces {
  std::size_t schemeEnd = 0;  // the colon
  bool authority = false;
  std::size_t authorityBegin = 0, authorityEnd = 0;
  std::size_t pathBegin = 0, pathEnd = 0;  // pathEnd = start of '?' or '#', or the end
};

Pieces Split(std::u16string_view url, std::size_t schemeLength) {
  Pieces p;
  p.schemeEnd = schemeLength;
  std::size_t at = schemeLength + 1;
  // The colon guarantees that this offset is at most the text's size, so substr cannot throw even
  // for a bare "mailto:".
  if (url.substr(at, 2) == u"//") {
    p.authority = true;
    p.authorityBegin = at + 2;
    std::size_t end = url.find_first_of(u"/?#", p.authorityBegin);
    p.authorityEnd = end == std::u16string_view::npos ? url.size() : end;
    at = p.authorityEnd;
  }
  p.pathBegin = at;
  std::size_t tail = url.find_first_of(u"?#", at);
  p.pathEnd = tail == std::u16string_view::npos ? url.size() : tail;
  return p;
}

// Resolves "." and ".." by keeping a stack of segments: "/a/./b/../c" gives "/a/c". A path that
// ends in a dot segment names a folder and keeps its slash, so "/a/b/.." gives "/a/".
std::u16string RemoveDotSegments(std::u16string_view path) {
  std::vector<std::u16string_view> segments;
  bool absolute = !path.empty() && path[0] == '/';
  std::size_t at = absolute ? 1 : 0;
  bool trailing = false;
  // Running up to and including the size yields an empty last segment for "/a/", which preserves
  // the closing slash.
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::u16string_view::npos) end = path.size();
    std::u16string_view seg = path.substr(at, end - at);
    bool last = end == path.size();
    if (seg == u".") {
      trailing = last;
    } else if (seg == u"..") {
      // With nothing left to remove, ".." is dropped: "/../a" becomes "/a".
      if (!segments.empty()) segments.pop_back();
      trailing = last;
    } else {
      segments.push_back(seg);
      trailing = false;
    }
    at = end + 1;
  }
  std::u16string out = absolute ? u"/" : u"";
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i) out += u'/';
    out += segments[i];
  }
  if (trailing && !out.empty() && out.back() != '/') out += u'/';
  return out;
}

// Escapes what may not stand in a URL. '%' is not among those characters, so escapes already
// present are not encoded twice.
std::u16string Encode(std::u16string_view text, DWORD flags) {
  bool spacesOnly = (flags & ICU_ENCODE_SPACES_ONLY) != 0;
  bool none = (flags & ICU_NO_ENCODE) != 0;
  std::u16string out;
  for (char16_t c : text) {
    // Asking for spaces only wins over asking for no encoding.
    if (c == ' ' && (spacesOnly || !none)) {
      out += u"%20";
    } else if (spacesOnly || none) {
      out += c;
    } else if (c < 0x20 || c == 0x7F || std::u16string_view(u"\"<>\\^`{|}").find(c) != std::u16string_view::npos) {
      AppendEscape(out, static_cast<unsigned char>(c));
    } else if (c > 0x7E) {
      // One character may give two GBK bytes and so two escapes: 中 becomes %D6%D0.
      for (unsigned char b : win32::Utf16ToGbk(std::u16string_view(&c, 1))) AppendEscape(out, b);
    } else {
      out += c;
    }
  }
  return out;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Copies, points at or skips one component, as the caller asked.
bool Give(LPCWSTR url, std::size_t begin, std::size_t end, bool decode, LPWSTR& buffer, DWORD& length) {
  // Without a buffer, a nonzero length asks for a pointer into the caller's URL. That part is
  // neither decoded nor terminated, so it must be read with its length and only while the URL
  // exists.
  if (buffer == nullptr) {
    if (length != 0) {
      buffer = const_cast<LPWSTR>(url + begin);
      length = static_cast<DWORD>(end - begin);
    }
    return true;
  }
  if (length == 0) return true;
  std::u16string_view raw(url + begin, end - begin);
  std::u16string value = decode ? win32::UrlUnescape(raw) : std::u16string(raw);
  // On failure the length counts the terminator, on success it does not: "abc" with room for 3
  // fails and reports 4, with room for 4 it succeeds and reports 3.
  if (value.size() + 1 > length) {
    length = static_cast<DWORD>(value.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  value.copy(buffer, value.size());
  buffer[value.size()] = 0;
  length = static_cast<DWORD>(value.size());
  return true;
}

}  // namespace

namespace win32 {

// Turns percent escapes into characters, reading the bytes as GBK. Whatever is not a full escape,
// such as the '%' in "100%", is copied as it stands.
std::u16string UrlUnescape(std::u16string_view text) {
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%' || i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) {
      out += text[i++];
      continue;
    }
    std::size_t begin = i;
    std::string bytes;
    bool high = false;
    // Takes the whole run of adjacent escapes, because a GBK character is spread over two of them
    // and cannot be decoded byte by byte.
    while (i + 2 < text.size() && text[i] == '%' && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      auto b = static_cast<unsigned char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      high = high || b >= 0x80;
      bytes += static_cast<char>(b);
      i += 3;
    }
    if (!high) {
      for (char b : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(b));
      continue;
    }
    std::u16string decoded = GbkToUtf16(bytes);
    // Decoding counts only if it leads back to the same bytes. Otherwise the whole run stays
    // escaped, including ASCII escapes within it, and no data is lost.
    if (decoded.find(u'\uFFFD') == std::u16string::npos && Utf16ToGbk(decoded) == bytes) {
      out += decoded;
    } else {
      out += text.substr(begin, i - begin);
    }
  }
  return out;
}

}  // namespace win32

BOOL InternetCanonicalizeUrlW(LPCWSTR url, LPWSTR buffer, DWORD* length, DWORD flags) {
  if (url == nullptr || length == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::u16string_view text(url);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  // In browser mode blanks at the end of a URL with a query are kept as part of it.
  bool keepTrailing = (flags & ICU_BROWSER_MODE) && text.find(u'?') != std::u16string_view::npos;
  if (!keepTrailing)
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  std::size_t schemeLength = SchemeLength(text);
  if (schemeLength == 0) return Fail(ERROR_INTERNET_INVALID_URL);
  Pieces p = Split(text, schemeLength);

  std::u16string out;
  for (char16_t c : text.substr(0, schemeLength)) out += Lower(c);
  out += u':';
  std::u16string_view tail = text.substr(p.pathEnd);
  std::u16string path(text.substr(p.pathBegin, p.pathEnd - p.pathBegin));
  if (p.authority) {
    out += u"//";
    std::u16string_view authority = text.substr(p.authorityBegin, p.authorityEnd - p.authorityBegin);
    // The last '@' ends the user part. User name and password keep their case; only the host is
    // lowered.
    std::size_t at = authority.rfind(u'@');
    std::size_t hostBegin = at == std::u16string_view::npos ? 0 : at + 1;
    out += authority.substr(0, hostBegin);
    for (char16_t c : authority.substr(hostBegin)) out += Lower(c);
    if (path.empty()) path.push_back(u'/');
  }
  // The order matters: decoding first lets "%2E%2E" act as a dot segment, and encoding last
  // escapes again what decoding laid bare.
  if (flags & ICU_DECODE) path = win32::UrlUnescape(path);
  if (!(flags & ICU_NO_META) && !path.empty() && path[0] == '/') path = RemoveDotSegments(path);
  out += Encode(path, flags);
  if (flags & ICU_BROWSER_MODE) {
    // Browser mode passes the query and fragment on untouched.
    out += tail;
  } else {
    out += Encode(flags & ICU_DECODE ? win32::UrlUnescape(tail) : std::u16string(tail), flags);
  }

  if (buffer == nullptr || out.size() + 1 > *length) {
    *length = static_cast<DWORD>(out.size() + 1);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  out.copy(buffer, out.size());
  buffer[out.size()] = 0;
  *length = static_cast<DWORD>(out.size());
  return TRUE;
}

BOOL InternetCrackUrlW(LPCWSTR url, DWORD urlLength, DWORD flags, URL_COMPONENTSW* c) {
  if (url == nullptr || c == nullptr || c->dwStructSize != sizeof(URL_COMPONENTSW)) return Fail(ERROR_INVALID_PARAMETER);
  // A length of 0 means the URL is terminated.
  std::size_t size = urlLength ? urlLength : lstrlenW(url);
  std::u16string_view text(url, size);
  std::size_t schemeLength = SchemeLength(text);
  if (schemeLength == 0) return Fail(ERROR_INTERNET_INVALID_URL);
  Pieces p = Split(text, schemeLength);
  INTERNET_SCHEME scheme = SchemeOf(text.substr(0, schemeLength));

  std::size_t userBegin = 0, userEnd = 0, passBegin = 0, passEnd = 0, hostBegin = 0, hostEnd = 0;
  // Stands unless the authority names a port.
  INTERNET_PORT port = DefaultPort(scheme);
  if (p.authority) {
    std::size_t a = p.authorityBegin, e = p.authorityEnd;
    // Splitting at the last '@' and then at the first colon lets a password contain '@':
    // "me:p@w@h" gives user "me", password "p@w" and host "h".
    std::size_t at = text.substr(a, e - a).rfind(u'@');
    hostBegin = a;
    if (at != std::u16string_view::npos) {
      userBegin = a;
      hostBegin = a + at + 1;
      std::size_t colon = text.substr(a, at).find(u':');
      userEnd = colon == std::u16string_view::npos ? a + at : a + colon;
      // Without a colon the password is an empty range at the end of the user name.
      passBegin = colon == std::u16string_view::npos ? userEnd : a + colon + 1;
      passEnd = a + at;
    }
    hostEnd = e;
    std::size_t portBegin = std::u16string_view::npos;
    if (hostBegin < e && text[hostBegin] == '[') {
      std::size_t close = text.find(u']', hostBegin);
      // The search runs over the whole text, so a bracket found behind the authority must be
      // refused too.
      if (close == std::u16string_view::npos || close >= e) return Fail(ERROR_INTERNET_INVALID_URL);
      for (std::size_t i = hostBegin + 1; i < close; ++i)
        if (HexValue(text[i]) < 0 && text[i] != ':' && text[i] != '.') return Fail(ERROR_INTERNET_INVALID_URL);
      if (close + 1 < e) {
        if (text[close + 1] != ':') return Fail(ERROR_INTERNET_INVALID_URL);
        portBegin = close + 2;
      }
      // The brackets are not part of the host given back: "[::1]:80" yields "::1" and port 80.
      hostBegin += 1;
      hostEnd = close;
    } else {
      std::size_t colon = text.substr(hostBegin, e - hostBegin).find(u':');
      if (colon != std::u16string_view::npos) {
        hostEnd = hostBegin + colon;
        portBegin = hostEnd + 1;
      }
      for (std::size_t i = hostBegin; i < hostEnd; ++i)
        if (!HostCharacterAllowed(text[i])) return Fail(ERROR_INTERNET_INVALID_URL);
    }
    // A colon with nothing behind it keeps the default port.
    if (portBegin != std::u16string_view::npos && portBegin < e) {
      // Five digits at most keep the sum within 99999, so it cannot overflow before the range
      // check. Leading zeros count as digits.
      if (e - portBegin > 5) return Fail(ERROR_INTERNET_INVALID_URL);
      DWORD value = 0;
      for (std::size_t i = portBegin; i < e; ++i) {
        if (!IsDigit(text[i])) return Fail(ERROR_INTERNET_INVALID_URL);
        value = value * 10 + (text[i] - '0');
      }
      if (value == 0 || value > 65535) return Fail(ERROR_INTERNET_INVALID_URL);
      port = static_cast<INTERNET_PORT>(value);
    }
  }
  // Other schemes, such as file or mailto, may come without a host.
  bool needsHost = scheme == INTERNET_SCHEME_HTTP || scheme == INTERNET_SCHEME_HTTPS || scheme == INTERNET_SCHEME_FTP;
  if (needsHost && hostEnd == hostBegin) return Fail(ERROR_INTERNET_INVALID_URL);

  bool decode = (flags & (ICU_ESCAPE | ICU_DECODE)) != 0;
  bool extraWanted = c->lpszExtraInfo != nullptr || c->dwExtraInfoLength != 0;
  // When the caller does not ask for extra info, the query and fragment stay attached to the path.
  std::size_t pathEnd = extraWanted ? p.pathEnd : size;
  c->nScheme = scheme;
  c->nPort = port;
  // Components are filled in this order and the first that does not fit ends the call. Scheme
  // number, port and earlier components are then already written, while later lengths still hold
  // the caller's values.
  if (!Give(url, 0, schemeLength, false, c->lpszScheme, c->dwSchemeLength)) return FALSE;
  if (!Give(url, hostBegin, hostEnd, false, c->lpszHostName, c->dwHostNameLength)) return FALSE;
  if (!Give(url, userBegin, userEnd, decode, c->lpszUserName, c->dwUserNameLength)) return FALSE;
  if (!Give(url, passBegin, passEnd, decode, c->lpszPassword, c->dwPasswordLength)) return FALSE;
  if (!Give(url, p.pathBegin, pathEnd, decode, c->lpszUrlPath, c->dwUrlPathLength)) return FALSE;
  if (extraWanted && !Give(url, p.pathEnd, size, decode, c->lpszExtraInfo, c->dwExtraInfoLength)) return FALSE;
  return TRUE;
}
