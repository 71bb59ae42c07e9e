/*
 * Answers from plain file reads: an adapter's hardware address, the machine's identity string, and
 * the version stamp in an ELF image. The first two rest on one-line text files. The adapter search
 * gathers candidates, then picks one by rank. The stamp path goes from the ELF header through the
 * section or segment table to note blocks, and a matching note yields two 32-bit words that become
 * four version parts. No state is kept between calls.
 */
#include "sysinfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace win32 {
namespace {

// Takes the first line and trims its end. A file that cannot be opened gives an empty string,
// which callers treat as no value.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

// Byte i starts at character i * 3, so six pairs and five colons make 17 characters; an address of
// another length fails here. out may be partly filled when this returns false.
bool ParseAddress(const std::string& text, BYTE out[6]) {
  if (text.size() != 17) return false;
  bool nonZero = false;
  for (int i = 0; i < 6; ++i) {
    if (i > 0 && text[i * 3 - 1] != ':') return false;
    char* end = nullptr;
    std::string part = text.substr(i * 3, 2);
    unsigned long v = std::strtoul(part.c_str(), &end, 16);
    // In "1g" parsing stops after one character, so the end pointer exposes the bad digit.
    if (end != part.c_str() + 2) return false;
    out[i] = BYTE(v);
    nonZero = nonZero || v != 0;
  }
  return nonZero;
}

bool PlainlyVirtual(const std::string& name) {
  static const char* const kPrefixes[] = {"veth", "ifb", "docker", "br-", "virbr", "vnet", "tap", "tun", "dummy", "bond"};
  for (const char* p : kPrefixes)
    if (name.rfind(p, 0) == 0) return true;
  return false;
}

// Reads exactly size bytes at offset; false past the end.
bool ReadAt(int fd, std::uint64_t offset, void* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // pread may return fewer bytes than asked, so the loop goes on from what has arrived; end of
    // file and errors both give false.
    ssize_t n = pread(fd, static_cast<char*>(out) + done, size - done, off_t(offset + done));
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

std::uint64_t Get(const BYTE* p, int size) {
  std::uint64_t v = 0;
  // Little-endian: starting at the highest byte, 34 12 gives 0x12, then 0x1234.
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Walks a block of notes for ours.
bool FindStamp(const std::vector<BYTE>& notes, DWORD& ms, DWORD& ls) {
  std::size_t pos = 0;
  while (pos + 12 <= notes.size()) {
    std::uint64_t nameSize = Get(&notes[pos], 4), descSize = Get(&notes[pos + 4], 4), type = Get(&notes[pos + 8], 4);
    // Name and data are each padded to four bytes: sizes 7 and 8 after the 12-byte header make an
    // entry of 12 + 8 + 8 = 28. The 32-bit sizes are summed in 64 bits, so next cannot wrap, and
    // one check of it covers both fields.
    std::uint64_t name = pos + 12, desc = name + ((nameSize + 3) & ~std::uint64_t(3));
    std::uint64_t next = desc + ((descSize + 3) & ~std::uint64_t(3));
    if (next > notes.size()) return false;
    if (type == 1 && nameSize == 7 && descSize == 8 && std::equal(notes.begin() + name, notes.begin() + name + 7, "Halvik")) {
      ms = DWORD(Get(&notes[desc], 4));
      ls = DWORD(Get(&notes[desc + 4], 4));
      return true;
    }
    pos = std::size_t(next);
  }
  return false;
}

bool ReadStamp(int fd, DWORD& ms, DWORD& ls) {
  BYTE head[64];
  // 52 bytes is the 32-bit header; a 64-bit file is read again below for its full 64.
  if (!ReadAt(fd, 0, head, 52) || head[0] != 0x7F || head[1] != 'E' || head[2] != 'L' || head[3] != 'F') return false;
  if (head[5] != 1) return false;  // little-endian files only
  bool wide = head[4] == 2;
  if (!wide && head[4] != 1) return false;
  if (wide && !ReadAt(fd, 0, head, 64)) return false;
  std::uint64_t shoff = wide ? Get(head + 0x28, 8) : Get(head + 0x20, 4);
  std::uint64_t phoff = wide ? Get(head + 0x20, 8) : Get(head + 0x1C, 4);
  std::uint64_t shentsize = Get(head + (wide ? 0x3A : 0x2E), 2), shnum = Get(head + (wide ? 0x3C : 0x30), 2);
  std::uint64_t phentsize = Get(head + (wide ? 0x36 : 0x2A), 2), phnum = Get(head + (wide ? 0x38 : 0x2C), 2);
  constexpr std::uint64_t kMaxNotes = 1024;  // a stamp sits in a small note block

  auto scan = [&](std::uint64_t offset, std::uint64_t size) {
    // The size comes from the file, so it is bounded before memory is allocated for it.
    if (size == 0 || size > 1 << 20) return false;
    std::vector<BYTE> notes(std::size_t(std::min(size, std::uint64_t(1) << 20)));
    if (!ReadAt(fd, offset, notes.data(), notes.size())) return false;
    return FindStamp(notes, ms, ls);
  };
  // Note sections first; files without section headers by their note segments.
  if (shoff != 0 && shentsize >= (wide ? 64u : 40u)) {
    for (std::uint64_t i = 0; i < shnum && i < 4096; ++i) {
      BYTE sh[64];
      // An unreadable entry ends this walk only; the segment table below is still tried.
      if (!ReadAt(fd, shoff + i * shentsize, sh, wide ? 64 : 40)) break;
      if (Get(sh + 4, 4) != 7) continue;  // SHT_NOTE
      std::uint64_t offset = wide ? Get(sh + 0x18, 8) : Get(sh + 0x10, 4);
      std::uint64_t size = wide ? Get(sh + 0x20, 8) : Get(sh + 0x14, 4);
      if (size <= kMaxNotes * 64 && scan(offset, size)) return true;
    }
  }
  // Also reached when the sections exist but yielded no stamp.
  if (phoff != 0 && phentsize >= (wide ? 56u : 32u)) {
    for (std::uint64_t i = 0; i < phnum && i < 4096; ++i) {
      BYTE ph[56];
      if (!ReadAt(fd, phoff + i * phentsize, ph, wide ? 56 : 32)) break;
      if (Get(ph, 4) != 4) continue;  // PT_NOTE
      std::uint64_t offset = wide ? Get(ph + 0x08, 8) : Get(ph + 0x04, 4);
      std::uint64_t size = wide ? Get(ph + 0x20, 8) : Get(ph + 0x10, 4);
      if (size <= kMaxNotes * 64 && scan(offset, size)) return true;
    }
  }
  return false;
}

}  // namespace

bool ReadAdapterAddress(BYTE address[6], const std::string& netFolder) {
  struct Candidate {
    int tier;
    long index;
    BYTE mac[6];
  };
  std::vector<Candidate> found;
  DIR* dir = opendir(netFolder.c_str());
  if (dir == nullptr) return false;
  // readdir promises no order, so candidates are collected first and ranked afterwards.
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == ".." || name == "lo") continue;
    std::string base = netFolder + "/" + name;
    if (ReadSmallFile(base + "/type") != "1") continue;  // Ethernet
    Candidate c{};
    if (!ParseAddress(ReadSmallFile(base + "/address"), c.mac)) continue;
    bool device = access((base + "/device").c_str(), F_OK) == 0;
    if (!device && PlainlyVirtual(name)) continue;
    c.tier = device ? 0 : 1;
    c.index = std::strtol(ReadSmallFile(base + "/ifindex").c_str(), nullptr, 10);
    found.push_back(c);
  }
  closedir(dir);
  if (found.empty()) return false;
  auto best = std::min_element(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    // A device-backed adapter with index 9 beats one without a device at index 2; the index
    // decides only within a tier.
    return a.tier != b.tier ? a.tier < b.tier : a.index < b.index;
  });
  std::copy(best->mac, best->mac + 6, address);
  return true;
}

std::string ReadMachineIdentity() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id = ReadSmallFile(path);
    if (!id.empty()) return id;
  }
  return std::string();
}

bool ReadModuleVersion(const std::string& path, DWORD& version, WORD parts[4]) {
  // Cleared first so that a failure leaves 0; parts is written only on success.
  version = 0;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  DWORD ms = 0, ls = 0;
  bool ok = ReadStamp(fd, ms, ls);
  close(fd);
  if (!ok) return false;
  WORD p[4] = {WORD(ms >> 16), WORD(ms & 0xFFFF), WORD(ls >> 16), WORD(ls & 0xFFFF)};
  version = (DWORD(p[0] & 0xFF) << 24) | (DWORD(p[1] & 0xFF) << 16) | (DWORD(p[2] & 0xFF) << 8) | DWORD(p[3] & 0xFF);
  if (parts != nullptr) std::copy(p, p + 4, parts);
  return true;
}

}  // namespace win32
