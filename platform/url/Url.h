// URL canonicalising and cracking (RFC 3986 syntax) with the flags and results of the
// platform calls the client components were written against. Any thread; no state.
//
// InternetCanonicalizeUrlW
//   - leading blanks and control characters are dropped; trailing ones too, except
//     after a '?' in ICU_BROWSER_MODE;
//   - the scheme and the host are lower-cased; "scheme://host" gains the path "/";
//   - the dot segments "." and ".." of the path are removed unless ICU_NO_META;
//   - ICU_DECODE first converts %xx escapes back (see the decoding rule below);
//   - encoding: ICU_ENCODE_SPACES_ONLY turns spaces into %20 and nothing else;
//     otherwise ICU_NO_ENCODE leaves every character alone, and without either flag
//     spaces, control characters, the unsafe characters " < > \ ^ ` { | } and
//     characters above 0x7E become %xx (the last in the ANSI code page, CP936);
//   - ICU_BROWSER_MODE: nothing after the first '?' or '#' is encoded or decoded.
//   In: *length = the buffer's capacity in characters. Out: the characters written
//   without the terminator, or (FALSE, ERROR_INSUFFICIENT_BUFFER) the size needed with it.
//
// InternetCrackUrlW
//   scheme ":" ["//" [user [":" password] "@"] host [":" port]] path ["?" query] ["#" fragment]
//   - the scheme is required (ERROR_INTERNET_INVALID_URL without one); hosts of
//     http, https and ftp must not be empty; a host holds no blanks, controls, or
//     any of % / \ ? # @ < > " ^ ` { | } (a bracketed IPv6 literal is given without
//     its brackets); the port is 1 to 5 digits up to 65535, default by scheme
//     (ftp 21, gopher 70, http 80, https 443, socks 1080, others 0);
//   - the extra information is the query and the fragment ("?x#y" whole); when the
//     caller does not ask for it, it stays at the end of the path;
//   - a component is copied into the caller's buffer when it gives one (length =
//     capacity in characters; out: the length without terminator), pointed at inside
//     the URL when it gives only a length, skipped when it gives neither;
//   - ICU_ESCAPE or ICU_DECODE convert %xx escapes of the copied user name,
//     password, path and extra information.
//   Decoding rule: a run of escapes is taken as bytes of the ANSI code page (CP936);
//   when those bytes are not text of that code page (they would not convert back
//   unchanged), the run stays escaped as it was. Invalid escapes stay as they are.
#pragma once

#include <string>
#include <string_view>

#include "thread.h"
#include "types.h"

inline constexpr DWORD ICU_ESCAPE = 0x80000000;
inline constexpr DWORD ICU_NO_ENCODE = 0x20000000;
inline constexpr DWORD ICU_DECODE = 0x10000000;
inline constexpr DWORD ICU_NO_META = 0x08000000;
inline constexpr DWORD ICU_ENCODE_SPACES_ONLY = 0x04000000;
inline constexpr DWORD ICU_BROWSER_MODE = 0x02000000;


inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
inline constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;

enum INTERNET_SCHEME : INT {
  INTERNET_SCHEME_PARTIAL = -2,
  INTERNET_SCHEME_UNKNOWN = -1,
  INTERNET_SCHEME_DEFAULT = 0,
  INTERNET_SCHEME_FTP = 1,
  INTERNET_SCHEME_GOPHER = 2,
  INTERNET_SCHEME_HTTP = 3,
  INTERNET_SCHEME_HTTPS = 4,
  INTERNET_SCHEME_FILE = 5,
  INTERNET_SCHEME_NEWS = 6,
  INTERNET_SCHEME_MAILTO = 7,
  INTERNET_SCHEME_SOCKS = 8,
};

using INTERNET_PORT = WORD;
inline constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_FTP_PORT = 21;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

struct URL_COMPONENTSW {
  DWORD dwStructSize;
  LPWSTR lpszScheme;
  DWORD dwSchemeLength;
  INTERNET_SCHEME nScheme;
  LPWSTR lpszHostName;
  DWORD dwHostNameLength;
  INTERNET_PORT nPort;
  LPWSTR lpszUserName;
  DWORD dwUserNameLength;
  LPWSTR lpszPassword;
  DWORD dwPasswordLength;
  LPWSTR lpszUrlPath;
  DWORD dwUrlPathLength;
  LPWSTR lpszExtraInfo;
  DWORD dwExtraInfoLength;
};

// FALSE with GetLastError() on failure.
BOOL InternetCanonicalizeUrlW(LPCWSTR url, LPWSTR buffer, DWORD* length, DWORD flags);
// urlLength 0: the URL is terminated.
BOOL InternetCrackUrlW(LPCWSTR url, DWORD urlLength, DWORD flags, URL_COMPONENTSW* components);

namespace win32 {

// The decoding rule above, on its own.
std::u16string UrlUnescape(std::u16string_view text);

}  // namespace win32
