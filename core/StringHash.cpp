/*
 * Keeps strings as pairs of hash values in an open-addressed table, not as text. Hash type 0 picks
 * the starting slot, types 1 and 2 form the stored pair, and a taken slot sends the search on to
 * the next one, round the end if needed. Entering and looking up must walk the slots in the same
 * order.
 */
#include "StringHash.h"

StringHash& StringHash::GetInstace() {
  static std::unique_ptr<StringHash> instance(new StringHash(1024));
  return *instance;
}

StringHash::StringHash(LONG lTableLength)
    : m_lTableLength(lTableLength), m_pHashIndexTable(new tagHashNode[lTableLength]) {
  DWORD seed = 0x00100001;
  // One seed runs through the whole fill, so the loop order decides the contents: each column gets
  // five entries 256 apart, one for each hash type.
  for (int column = 0; column < 256; ++column) {
    for (int row = 0; row < 5; ++row) {
      seed = (seed * 125 + 3) % 0x2AAAAB;
      DWORD high = seed & 0xFFFF;
      seed = (seed * 125 + 3) % 0x2AAAAB;
      DWORD low = seed & 0xFFFF;
      m_dwCryptTable[row * 256 + column] = (high << 16) | low;
    }
  }
}

StringHash::~StringHash() = default;

DWORD StringHash::HashString(const std::string& strKey, DWORD dwHashType) const {
  if (dwHashType > 4) return 0;
  DWORD seed1 = 0x7FED7FED, seed2 = 0xEEEEEEEE;
  for (char c : strKey) {
    // Bytes are unsigned here, so bytes above 0x7F stay inside the table.
    DWORD ch = static_cast<unsigned char>(c);
    if (ch >= 'a' && ch <= 'z') ch -= 32;
    seed1 = m_dwCryptTable[dwHashType * 256 + ch] ^ (seed1 + seed2);
    seed2 = ch + seed1 + seed2 + (seed2 << 5) + 3;
  }
  return seed1;
}

bool StringHash::Hash(std::string strKey) {
  const DWORD count = DWORD(m_lTableLength);
  DWORD start = HashString(strKey, 0) % count;
  DWORD a = HashString(strKey, 1), b = HashString(strKey, 2);
  DWORD pos = start;
  do {
    tagHashNode& node = m_pHashIndexTable[pos];
    if (!node.bExists) {
      node.bExists = true;
      node.dwHashA = a;
      node.dwHashB = b;
      return true;
    }
    pos = (pos + 1) % count;
  } while (pos != start);
  return false;
}

DWORD StringHash::Hashed(std::string strKey) const {
  const DWORD count = DWORD(m_lTableLength);
  DWORD start = HashString(strKey, 0) % count;
  DWORD a = HashString(strKey, 1), b = HashString(strKey, 2);
  DWORD pos = start;
  do {
    const tagHashNode& node = m_pHashIndexTable[pos];
    // An empty slot ends the search: slots are not freed, so the string would have been entered
    // here or earlier.
    if (!node.bExists) return 0xFFFFFFFF;
    if (node.dwHashA == a && node.dwHashB == b) return pos;
    pos = (pos + 1) % count;
  } while (pos != start);
  return 0xFFFFFFFF;
}
