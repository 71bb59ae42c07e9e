/*
 * Keeps a tree of named keys with typed values in memory and converts it to bytes and back. The
 * tree is one ordered map from the folded full path to a key, so lookups ignore case while the key
 * keeps its own spelling. Parent and child are linked only through their paths: Create and Load
 * see to it that a key's parents are in the map, and Children reads its answer from the sort
 * order. The root is the empty path, which exists without an entry.
 */
#include "Hive.h"

#include "text.h"

namespace win32 {
namespace {

constexpr char kMagic[8] = {'H', 'L', 'V', 'K', 'H', 'I', 'V', 'E'};
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxValueName = 16383;

// Cursor over little-endian bytes. m_pos never passes the end, so size() - m_pos cannot wrap,
// whatever length the input claims. It holds a reference, so the bytes must outlive it.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
  bool Bytes(std::size_t n, std::string& out) {
    if (m_bytes.size() - m_pos < n) return false;
    out.assign(m_bytes, m_pos, n);
    m_pos += n;
    return true;
  }
  bool U16(WORD& v) {
    if (m_bytes.size() - m_pos < 2) return false;
    v = WORD(Byte(0) | (Byte(1) << 8));
    m_pos += 2;
    return true;
  }
  bool U32(DWORD& v) {
    if (m_bytes.size() - m_pos < 4) return false;
    v = DWORD(Byte(0)) | (DWORD(Byte(1)) << 8) | (DWORD(Byte(2)) << 16) | (DWORD(Byte(3)) << 24);
    m_pos += 4;
    return true;
  }
  // The length counts UTF-16 units, so 3 units take 2 + 6 bytes. The BYTE casts stop bytes above
  // 0x7F from being sign-extended into the other half.
  bool Text(std::u16string& out) {
    WORD n;
    std::string b;
    if (!U16(n) || !Bytes(std::size_t(n) * 2, b)) return false;
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = char16_t(BYTE(b[2 * i]) | (BYTE(b[2 * i + 1]) << 8));
    return true;
  }
  bool AtEnd() const { return m_pos == m_bytes.size(); }

 private:
  BYTE Byte(std::size_t at) const { return BYTE(m_bytes[m_pos + at]); }
  const std::string& m_bytes;
  std::size_t m_pos = 0;
};

void PutU16(std::string& out, WORD v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}
void PutU32(std::string& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}
// The length is stored in 16 bits, so the text may have at most 65535 units; Join's path limit and
// kMaxValueName both lie below that.
void PutText(std::string& out, const std::u16string& text) {
  PutU16(out, WORD(text.size()));
  for (char16_t c : text) PutU16(out, c);
}

std::u16string ParentOf(std::u16string_view path) {
  std::size_t slash = path.rfind(u'\\');
  return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash));
}

}  // namespace

// Works unit by unit, so the length stays the same; Children needs that to cut names out of the
// unfolded path.
std::u16string Hive::Fold(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& c : out) c = ToLowerW(c);
  return out;
}

// Appends sub to parent, checking each name. The loop also runs with start at sub.size(), so a
// trailing backslash yields an empty name and is refused, like a leading or doubled one. An empty
// sub gives the parent itself. After false, path may hold a partial result.
bool Hive::Join(std::u16string_view parent, std::u16string_view sub, std::u16string& path) {
  path.assign(parent);
  std::size_t start = 0;
  while (start <= sub.size() && !sub.empty()) {
    std::size_t end = sub.find(u'\\', start);
    if (end == std::u16string_view::npos) end = sub.size();
    std::u16string_view name = sub.substr(start, end - start);
    if (name.empty() || name.size() > kMaxName) return false;
    if (!path.empty()) path += u'\\';
    path += name;
    start = end + 1;
  }
  return path.size() <= 32767;
}

// Fills a local map and moves it in only after the last check, so a failed load leaves the hive
// empty and not half filled. Empty input is an empty hive. Where two names fold alike, the later
// one replaces the earlier.
bool Hive::Load(const std::string& bytes) {
  m_keys.clear();
  if (bytes.empty()) return true;
  Reader in(bytes);
  std::string magic;
  DWORD format = 0, keyCount = 0;
  if (!in.Bytes(8, magic) || magic != std::string(kMagic, 8) || !in.U32(format) || format != 1 || !in.U32(keyCount))
    return false;
  std::map<std::u16string, Key> keys;
  for (DWORD k = 0; k < keyCount; ++k) {
    Key key;
    DWORD valueCount = 0;
    std::u16string checked;
    // Join accepts an empty path, so it needs its own test: the root has no entry.
    if (!in.Text(key.path) || !Join(u"", key.path, checked) || key.path.empty() || !in.U32(valueCount)) {
      m_keys.clear();
      return false;
    }
    for (DWORD v = 0; v < valueCount; ++v) {
      Value value;
      DWORD size = 0;
      // A name longer than a value may be given is damage, not data.
      if (!in.Text(value.name) || value.name.size() > kMaxValueName || !in.U32(value.type) || !in.U32(size) ||
          !in.Bytes(size, value.data))
        return false;
      key.values[Fold(value.name)] = std::move(value);
    }
    keys[Fold(key.path)] = std::move(key);
  }
  if (!in.AtEnd()) return false;
  // Every key's parents exist.
  for (auto& [folded, key] : keys) {
    std::u16string parent = ParentOf(folded);
    if (!parent.empty() && keys.find(parent) == keys.end()) return false;
  }
  m_keys = std::move(keys);
  return true;
}

// Writes the layout Load reads. Parents come out before their children, because a path sorts
// before its own extensions.
std::string Hive::Save() const {
  std::string out(kMagic, 8);
  PutU32(out, 1);
  PutU32(out, DWORD(m_keys.size()));
  for (const auto& [folded, key] : m_keys) {
    PutText(out, key.path);
    PutU32(out, DWORD(key.values.size()));
    for (const auto& [name, value] : key.values) {
      PutText(out, value.name);
      PutU32(out, value.type);
      PutU32(out, DWORD(value.data.size()));
      out += value.data;
    }
  }
  return out;
}

bool Hive::Exists(std::u16string_view path) const { return path.empty() || Find(path) != nullptr; }

// Gives null for the root as well, since it has no entry.
Hive::Key* Hive::Find(std::u16string_view path) {
  auto it = m_keys.find(Fold(path));
  return it == m_keys.end() ? nullptr : &it->second;
}

const Hive::Key* Hive::Find(std::u16string_view path) const {
  auto it = m_keys.find(Fold(path));
  return it == m_keys.end() ? nullptr : &it->second;
}

// Adds missing parents first: `A\B\C` in an empty hive adds `A`, `A\B` and then `A\B\C`. The inner
// result is ignored, because false there means that the parent already exists.
bool Hive::Create(std::u16string_view path) {
  if (path.empty() || Exists(path)) return false;
  std::u16string parent = ParentOf(path);
  if (!parent.empty()) Create(parent);
  Key key;
  key.path = std::u16string(path);
  m_keys[Fold(path)] = std::move(key);
  return true;
}

// Refuses a key that has children: they would be left without a parent, and Load rejects such a
// hive.
bool Hive::RemoveLeaf(std::u16string_view path) {
  auto it = m_keys.find(Fold(path));
  if (it == m_keys.end() || !Children(path).empty()) return false;
  m_keys.erase(it);
  return true;
}

// The backslash at the end of the prefix keeps `ab` out of the children of `a`. Keys with one
// prefix lie together in the map, so the scan stops at the first mismatch; a further backslash
// marks a deeper descendant, which is skipped.
std::vector<std::u16string> Hive::Children(std::u16string_view path) const {
  std::vector<std::u16string> names;
  std::u16string prefix = Fold(path);
  if (!prefix.empty()) prefix += u'\\';
  for (auto it = m_keys.lower_bound(prefix); it != m_keys.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    if (it->first.find(u'\\', prefix.size()) != std::u16string::npos) continue;
    names.push_back(it->second.path.substr(prefix.size()));
  }
  return names;
}

}  // namespace win32
