/*
 * Feeds complete response heads to CHeadTranslate and checks what it extracts: entity tag, content
 * length, transfer coding and single lines. No socket or window is involved; each test hands over
 * the bytes through SetHeadData and then queries the result. ETag and Content-Length must be spelt
 * exactly, whereas Transfer-Encoding is also found in lower case.
 */
#include <gtest/gtest.h>

#include <string>

#include "CHeadTranslate.h"
#include "text.h"

namespace {

// Owns the text next to its parser. The string is declared first, so it is filled before
// SetHeadData takes its address and destroyed after the parser.
struct Head {
  std::string bytes;
  CHeadTranslate head;
  explicit Head(std::string text) : bytes(std::move(text)) {
    head.SetHeadData(reinterpret_cast<BYTE*>(bytes.data()), static_cast<WORD>(bytes.size()));
  }
};

TEST(HeadTranslate, EntityTagIsCaseSensitive) {
  struct Case {
    const char* line;
    const char16_t* tag;
  };
  // An empty tag stands for a name in other case, a weak W/ tag and an empty pair of quotes alike.
  // The 40-digit tag is cut, not rejected, and the two CP936 bytes count as one character.
  const Case cases[] = {
      {"ETag: \"abc\"", u"abc"},
      {"etag: \"abc\"", u""},
      {"ETAG: \"abc\"", u""},
      {"ETag: W/\"abc\"", u""},
      {"ETag: \"\"", u""},
      {"ETag: \"0123456789012345678901234567890123456789\"", u"0123456789012345678901234567890"},  // 31 kept
      {"ETag: \"\xD6\xD0\"", u"\u4E2D"},  // CP936
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Head h(std::string("HTTP/1.1 200 OK\r\n") + c.line + "\r\n\r\n");
    EXPECT_EQ(std::u16string(h.head.GetFileEntityTag()), c.tag);
  }
}

TEST(HeadTranslate, ContentLength) {
  struct Case {
    // Three outcomes: given with a total, bad with total 0, or neither when no usable line was
    // found. The total alone cannot tell a real length of 0 from the other two.
    const char* line;
    bool given, bad;
    DWORD total;
  };
  // 4294967295 is the largest DWORD; one more must be flagged as bad, as wrapping would turn it
  // into a valid-looking 0. A repeated header is accepted when the values agree and bad when they
  // differ, 5 against 6.
  const Case cases[] = {
      {"Content-Length: 1234", true, false, 1234},
      {"Content-Length: 0", true, false, 0},
      {"Content-Length: 4294967295", true, false, 0xFFFFFFFF},
      {"Content-Length:  12 ", true, false, 12},
      {"content-length: 1234", false, false, 0},  // names are exact
      {"Content-Length: ", false, false, 0},       // too short to count
      {"Content-Length: 4294967296", false, true, 0},
      {"Content-Length: -5", false, true, 0},
      {"Content-Length: 12abc", false, true, 0},
      {"Content-Length: 5\r\nContent-Length: 6", false, true, 0},
      {"Content-Length: 5\r\nContent-Length: 5", true, false, 5},
      {"X-Other: 5", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Head h(std::string("HTTP/1.1 200 OK\r\n") + c.line + "\r\n\r\n");
    EXPECT_EQ(h.head.HasContentLength(), c.given);
    EXPECT_EQ(h.head.HasBadContentLength(), c.bad);
    EXPECT_EQ(h.head.GetTotalFileSize(), c.total);
  }
}

TEST(HeadTranslate, TransferCoding) {
  EXPECT_TRUE(Head("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n").head.HasTransferCoding());
  EXPECT_TRUE(Head("HTTP/1.1 200 OK\r\ntransfer-encoding:gzip, chunked\r\n\r\n").head.HasTransferCoding());
  // "identity" means the body is sent unchanged, so it does not count as a coding.
  EXPECT_FALSE(Head("HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\n\r\n").head.HasTransferCoding());
  EXPECT_FALSE(Head("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n").head.HasTransferCoding());
}

TEST(HeadTranslate, LinesAndCleaning) {
  Head h("HTTP/1.1 200 OK\r\nServer: test\r\nETag: \"t\"\r\n\r\n");
  WCHAR line[64];
  // The result counts characters without the terminator, while the size passed in includes it: a
  // size of 5 yields the 4 characters "Serv".
  EXPECT_EQ(h.head.GetLineString(0, line, 64), 15);
  EXPECT_EQ(std::u16string(line), u"HTTP/1.1 200 OK");
  EXPECT_EQ(h.head.GetLineString(1, line, 64), 12);
  EXPECT_EQ(std::u16string(line), u"Server: test");
  EXPECT_EQ(h.head.GetLineString(1, line, 5), 4);  // cut, terminated
  EXPECT_EQ(std::u16string(line), u"Serv");
  EXPECT_EQ(h.head.GetLineString(3, line, 64), 0);  // the empty last line
  EXPECT_EQ(h.head.GetLineString(9, line, 64), 0);
  EXPECT_EQ(h.head.GetLineString(0, line, 0), 0);

  h.head.CleanData();
  EXPECT_EQ(h.head.GetLineString(0, line, 64), 0);
  EXPECT_EQ(std::u16string(h.head.GetFileEntityTag()), u"");
  CHeadTranslate tiny;
  BYTE one = 'x';
  // Input too short to hold a line, and a null pointer with a non-zero size, must both leave a
  // parser that yields no lines.
  tiny.SetHeadData(&one, 1);
  EXPECT_EQ(tiny.GetLineString(0, line, 64), 0);
  tiny.SetHeadData(nullptr, 50);
  EXPECT_EQ(tiny.GetLineString(0, line, 64), 0);
}

}  // namespace
