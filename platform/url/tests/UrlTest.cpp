#include <gtest/gtest.h>

#include "Url.h"
#include "text.h"
#include "thread.h"

namespace {

constexpr DWORD kDownloadFlags = ICU_NO_ENCODE | ICU_NO_META | ICU_ENCODE_SPACES_ONLY | ICU_BROWSER_MODE;

std::u16string Canonical(const std::u16string& url, DWORD flags) {
  WCHAR buffer[260];
  DWORD length = 260;
  if (!InternetCanonicalizeUrlW(url.c_str(), buffer, &length, flags)) return u"<fail>";
  EXPECT_EQ(length, lstrlenW(buffer));
  return buffer;
}

struct Cracked {
  bool ok = false;
  INTERNET_SCHEME scheme = INTERNET_SCHEME_UNKNOWN;
  std::u16string host, path;
  WORD port = 0;
};

// Host and path buffers only, as the downloader asks.
Cracked Crack(const std::u16string& url, DWORD flags) {
  WCHAR host[260] = {}, path[260] = {};
  URL_COMPONENTSW c{};
  c.dwStructSize = sizeof(c);
  c.lpszHostName = host;
  c.dwHostNameLength = 260;
  c.lpszUrlPath = path;
  c.dwUrlPathLength = 260;
  Cracked r;
  r.ok = InternetCrackUrlW(url.c_str(), 0, flags, &c) != FALSE;
  r.scheme = c.nScheme;
  r.host = host;
  r.path = path;
  r.port = c.nPort;
  return r;
}

std::string U8(const std::u16string& s) { return win32::Utf16ToUtf8(s); }

struct Case {
  std::u16string input;
  std::u16string canonical;  // with the downloader's flags
  INTERNET_SCHEME scheme;
  std::u16string host;
  WORD port;
  std::u16string path;  // cracked with ICU_ESCAPE
};

// The downloader's whole path: canonicalise, then crack with ICU_ESCAPE.
TEST(Url, DownloaderCaseTable) {
  const Case cases[] = {
      {u"http://example.com/dir/file.zip", u"http://example.com/dir/file.zip", INTERNET_SCHEME_HTTP, u"example.com", 80,
       u"/dir/file.zip"},
      {u"HTTP://Example.COM:8080/A/B", u"http://example.com:8080/A/B", INTERNET_SCHEME_HTTP, u"example.com", 8080,
       u"/A/B"},
      // empty path
      {u"http://host", u"http://host/", INTERNET_SCHEME_HTTP, u"host", 80, u"/"},
      {u"http://host:81?x=1", u"http://host:81/?x=1", INTERNET_SCHEME_HTTP, u"host", 81, u"/?x=1"},
      // ftp default port; https
      {u"ftp://files.example/pub/a.txt", u"ftp://files.example/pub/a.txt", INTERNET_SCHEME_FTP, u"files.example", 21,
       u"/pub/a.txt"},
      {u"https://secure/x", u"https://secure/x", INTERNET_SCHEME_HTTPS, u"secure", 443, u"/x"},
      // spaces: encoded by canonicalising, decoded again by cracking
      {u"http://h/my file.zip", u"http://h/my%20file.zip", INTERNET_SCHEME_HTTP, u"h", 80, u"/my file.zip"},
      {u"  http://h/a.zip \t", u"http://h/a.zip", INTERNET_SCHEME_HTTP, u"h", 80, u"/a.zip"},
      // after '?' nothing is encoded and trailing blanks stay
      {u"http://h/a b?q=1 2 ", u"http://h/a%20b?q=1 2 ", INTERNET_SCHEME_HTTP, u"h", 80, u"/a b?q=1 2 "},
      // %xx: kept by canonicalising, decoded by cracking (CP936 text), kept when not CP936 text
      {u"http://h/%41%42c", u"http://h/%41%42c", INTERNET_SCHEME_HTTP, u"h", 80, u"/ABc"},
      {u"http://h/%D6%D0.zip", u"http://h/%D6%D0.zip", INTERNET_SCHEME_HTTP, u"h", 80, u"/\u4E2D.zip"},
      {u"http://h/%FF.zip", u"http://h/%FF.zip", INTERNET_SCHEME_HTTP, u"h", 80, u"/%FF.zip"},
      {u"http://h/100%.zip", u"http://h/100%.zip", INTERNET_SCHEME_HTTP, u"h", 80, u"/100%.zip"},
      {u"http://h/a%0D%0Ab", u"http://h/a%0D%0Ab", INTERNET_SCHEME_HTTP, u"h", 80, u"/a\r\nb"},
      // dot segments stay (no meta), query and fragment stay on the path
      {u"http://h/a/../b/./c", u"http://h/a/../b/./c", INTERNET_SCHEME_HTTP, u"h", 80, u"/a/../b/./c"},
      {u"http://h/p?x=%41#frag", u"http://h/p?x=%41#frag", INTERNET_SCHEME_HTTP, u"h", 80, u"/p?x=A#frag"},
      {u"http://user:pw@h:8000/f", u"http://user:pw@h:8000/f", INTERNET_SCHEME_HTTP, u"h", 8000, u"/f"},
      {u"http://[::1]:8080/f", u"http://[::1]:8080/f", INTERNET_SCHEME_HTTP, u"::1", 8080, u"/f"},
      {u"http://h:/f", u"http://h:/f", INTERNET_SCHEME_HTTP, u"h", 80, u"/f"},
      {u"gopher://g/1", u"gopher://g/1", INTERNET_SCHEME_GOPHER, u"g", 70, u"/1"},
      {u"xyz://g/1", u"xyz://g/1", INTERNET_SCHEME_UNKNOWN, u"g", 0, u"/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.input));
    std::u16string canonical = Canonical(c.input, kDownloadFlags);
    EXPECT_EQ(U8(canonical), U8(c.canonical));
    Cracked r = Crack(canonical, ICU_ESCAPE);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.scheme, c.scheme);
    EXPECT_EQ(U8(r.host), U8(c.host));
    EXPECT_EQ(r.port, c.port);
    EXPECT_EQ(U8(r.path), U8(c.path));
  }
}

TEST(Url, RefusedUrls) {
  const std::u16string bad[] = {u"", u"   ", u"example.com/file", u"/only/path", u"1http://h/", u"http://", u"http:///x",
                                u"http://h:0/", u"http://h:65536/", u"http://h:12a/", u"http://h:123456/",
                                u"http://a b/", u"http://a\r\nb/", u"http://a%0d/", u"http://[::1/", u"http://[zz]/"};
  for (const std::u16string& url : bad) {
    SCOPED_TRACE(U8(url));
    if (Canonical(url, kDownloadFlags) == u"<fail>") continue;
    Cracked r = Crack(Canonical(url, kDownloadFlags), ICU_ESCAPE);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_URL);
  }
  EXPECT_EQ(Canonical(u"example.com/file", kDownloadFlags), u"<fail>");
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_URL);
}

TEST(Url, CanonicalisingFlags) {
  struct FlagCase {
    std::u16string input;
    DWORD flags;
    std::u16string expected;
  };
  const FlagCase cases[] = {
      {u"http://h/a/./b/../c", 0, u"http://h/a/c"},
      {u"http://h/a/b/..", 0, u"http://h/a/"},
      {u"http://h/../../x", 0, u"http://h/x"},
      {u"http://h/a/./b/../c", ICU_NO_META, u"http://h/a/./b/../c"},
      {u"http://h/a b<c>", 0, u"http://h/a%20b%3Cc%3E"},
      {u"http://h/a b<c>", ICU_NO_ENCODE, u"http://h/a b<c>"},
      {u"http://h/a b<c>", ICU_NO_ENCODE | ICU_ENCODE_SPACES_ONLY, u"http://h/a%20b<c>"},
      {u"http://h/\u4E2D", 0, u"http://h/%D6%D0"},
      {u"http://h/a b?c d", 0, u"http://h/a%20b?c%20d"},
      {u"http://h/a b?c d", ICU_BROWSER_MODE, u"http://h/a%20b?c d"},
      {u"http://h/%41 b", ICU_DECODE, u"http://h/A%20b"},
      {u"mailto:Someone@Example.com", 0, u"mailto:Someone@Example.com"},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(U8(c.input));
    EXPECT_EQ(U8(Canonical(c.input, c.flags)), U8(c.expected));
  }
}

TEST(Url, BuffersAndComponents) {
  // Too small a buffer: FALSE, the size needed with its terminator.
  WCHAR small[8];
  DWORD length = 8;
  EXPECT_FALSE(InternetCanonicalizeUrlW(u"http://host/path", small, &length, 0));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(length, 17u);

  const std::u16string url = u"http://us%41r:p%40ss@host:99/p%41th?q=%41#f";
  WCHAR scheme[16], user[16], pass[16], path[16], extra[16];
  URL_COMPONENTSW c{};
  c.dwStructSize = sizeof(c);
  c.lpszScheme = scheme;
  c.dwSchemeLength = 16;
  c.dwHostNameLength = 1;  // a length without a buffer: point into the URL
  c.lpszUserName = user;
  c.dwUserNameLength = 16;
  c.lpszPassword = pass;
  c.dwPasswordLength = 16;
  c.lpszUrlPath = path;
  c.dwUrlPathLength = 16;
  c.lpszExtraInfo = extra;
  c.dwExtraInfoLength = 16;
  ASSERT_TRUE(InternetCrackUrlW(url.c_str(), 0, ICU_DECODE, &c));
  EXPECT_EQ(std::u16string(scheme), u"http");
  EXPECT_EQ(std::u16string(c.lpszHostName, c.dwHostNameLength), u"host");
  EXPECT_EQ(c.lpszHostName, url.c_str() + 21);
  EXPECT_EQ(std::u16string(user), u"usAr");
  EXPECT_EQ(std::u16string(pass), u"p@ss");
  EXPECT_EQ(std::u16string(path), u"/pAth");
  EXPECT_EQ(c.dwUrlPathLength, 5u);
  EXPECT_EQ(std::u16string(extra), u"?q=A#f");
  EXPECT_EQ(c.nPort, 99);

  // Without decoding, and a path buffer too small.
  WCHAR tiny[4];
  URL_COMPONENTSW d{};
  d.dwStructSize = sizeof(d);
  d.lpszUrlPath = tiny;
  d.dwUrlPathLength = 4;
  EXPECT_FALSE(InternetCrackUrlW(url.c_str(), 0, 0, &d));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  URL_COMPONENTSW bad{};
  EXPECT_FALSE(InternetCrackUrlW(url.c_str(), 0, 0, &bad));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A length limits the text that is cracked.
  WCHAR host[16];
  URL_COMPONENTSW e{};
  e.dwStructSize = sizeof(e);
  e.lpszHostName = host;
  e.dwHostNameLength = 16;
  ASSERT_TRUE(InternetCrackUrlW(u"http://abc/def", 10, 0, &e));
  EXPECT_EQ(std::u16string(host), u"abc");
}

}  // namespace
