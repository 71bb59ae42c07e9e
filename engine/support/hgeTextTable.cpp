/*
 * Loads a whole string table in the constructor and then answers lookups from memory. The file is
 * copied and its buffer given back before Parse walks the copy once, adding entries at the front
 * of strings_. GetString takes the first match, so a name defined twice yields its later text. A
 * format error stops the parse but keeps the entries already read.
 */
#include "hgeTextTable.h"

#include <cstring>

namespace {

const char kHeader[] = "[HGESTRINGTABLE]";
constexpr size_t kHeaderLength = sizeof(kHeader) - 1;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

hgeTextTable::hgeTextTable(const char* filename) : hge_(hgeCreate(HGE_VERSION)) {
  DWORD size = 0;
  void* data = hge_->File_Read(filename, &size);
  if (data == nullptr) return;
  std::string text(static_cast<const char*>(data), size);
  hge_->File_Release(data);
  // the text ends at its first NUL, as the engine's texts do
  text.resize(std::strlen(text.c_str()));
  Parse(text, filename);
}

hgeTextTable::~hgeTextTable() {
  strings_.clear();
  hge_->System_Release();
}

const char* hgeTextTable::GetString(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const NamedString& entry : strings_)
    if (std::strcmp(entry.name, name) == 0) return entry.text.c_str();
  return nullptr;
}

void hgeTextTable::Parse(const std::string& text, const char* filename) {
  const size_t n = text.size();
  auto formatError = [&] { hge_->System_WriteLog("String table %s has incorrect format.", filename); };
  if (n < kHeaderLength || text.compare(0, kHeaderLength, kHeader) != 0) {
    formatError();
    return;
  }
  // A file holding just the header puts i one past n, which the i < n and i >= n tests below
  // absorb.
  size_t i = kHeaderLength + 1;  // the character after the header is the line break
  while (true) {
    while (i < n && IsSpace(text[i])) ++i;
    if (i >= n) return;
    if (text[i] == ';') {
      while (i < n && text[i] != '\n') ++i;
      if (i < n) ++i;
      continue;
    }
    NamedString entry{};
    size_t length = 0;
    while (i < n && text[i] != '=' && !IsSpace(text[i])) {
      // The entry starts zeroed and at most 63 characters are stored, so the 64th byte stays as
      // the terminator strcmp needs.
      if (length == kMaxName) {  // a name too long cannot be followed by "="
        formatError();
        return;
      }
      entry.name[length++] = text[i++];
    }
    if (i >= n) return;
    while (i < n && IsSpace(text[i])) ++i;
    if (i >= n || text[i] != '=') {
      formatError();
      return;
    }
    ++i;
    while (i < n && IsSpace(text[i])) ++i;
    if (i >= n || text[i] != '"') {
      formatError();
      return;
    }
    ++i;
    std::string& out = entry.text;
    while (i < n && text[i] != '"') {
      char c = text[i];
      if (c == '\\') {
        if (++i >= n) break;
        c = text[i] == 'n' ? '\n' : text[i];
        ++i;
      } else if (c == '\r' || c == '\n') {
        // a line break and the white space around it fold into one space
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
        while (i < n && IsSpace(text[i])) ++i;
        c = ' ';
      } else {
        ++i;
      }
      // Text past kMaxText is dropped, but the scan goes on to the closing quote so the next entry
      // starts in the right place.
      if (out.size() < kMaxText) out.push_back(c);
    }
    // A text cut off by the end of the file is still stored.
    strings_.push_front(std::move(entry));
    if (i >= n) return;
    ++i;  // the closing quote
  }
}
