/*
 * Issues a random digit code, keeps only a salt and a SHA-256 digest of it, and later checks
 * entries by hashing them with the same salt. Issue and Check share Digest, and m_bIssued says
 * whether the stored pair is usable. Misses are only counted here; acting on kMaxMisses is left to
 * the caller.
 */
#include "CExtractionCode.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

bool CExtractionCode::Digest(const BYTE* text, std::size_t size, BYTE digest[kDigestSize]) const {
  unsigned int length = 0;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // The salt is hashed before the text, and the first failing step ends the chain.
  bool ok = context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
            EVP_DigestUpdate(context, m_cbSalt, kSaltSize) == 1 && EVP_DigestUpdate(context, text, size) == 1 &&
            EVP_DigestFinal_ex(context, digest, &length) == 1 && length == kDigestSize;
  EVP_MD_CTX_free(context);
  return ok;
}

bool CExtractionCode::Issue(WCHAR code[kLength + 1]) {
  BYTE digits[kLength] = {};
  // Bytes of 250 and above would favour the low digits.
  for (int i = 0; i < kLength;) {
    BYTE random = 0;
    if (RAND_bytes(&random, 1) != 1) {
      OPENSSL_cleanse(digits, sizeof digits);
      return false;
    }
    // 250 is 25 * 10, so each digit has 25 bytes: 137 gives '7', while 253 is drawn again.
    if (random < 250) digits[i++] = static_cast<BYTE>('0' + random % 10);
  }
  const bool ok = RAND_bytes(m_cbSalt, kSaltSize) == 1 && Digest(digits, kLength, m_cbDigest);
  if (ok) {
    for (int i = 0; i < kLength; ++i) code[i] = static_cast<WCHAR>(digits[i]);
    code[kLength] = 0;
  }
  OPENSSL_cleanse(digits, sizeof digits);
  // The salt may already be overwritten on failure, so the earlier code stops being valid too.
  m_bIssued = ok;
  return ok;
}

bool CExtractionCode::Check(const WCHAR* entry, std::size_t maxChars) {
  if (!m_bIssued) return false;
  // Only an entry of six digits can match; anything else is a miss without a digest.
  BYTE digits[kLength] = {};
  std::size_t length = 0;
  bool digitsOnly = true;
  while (length < maxChars && entry[length] != 0) {
    // Longer entries are counted but not stored, so seven digits fail on length. The digit test
    // uses the full character, since the cast could turn 0x0131 into '1'.
    if (length < kLength) digits[length] = static_cast<BYTE>(entry[length]);
    digitsOnly = digitsOnly && entry[length] >= u'0' && entry[length] <= u'9';
    ++length;
  }
  BYTE digest[kDigestSize] = {};
  const bool match = digitsOnly && length == kLength && Digest(digits, kLength, digest) &&
                     CRYPTO_memcmp(digest, m_cbDigest, kDigestSize) == 0;
  OPENSSL_cleanse(digits, sizeof digits);
  OPENSSL_cleanse(digest, sizeof digest);
  if (!match) ++m_dwMisses;
  return match;
}

void CExtractionCode::Clear() {
  OPENSSL_cleanse(m_cbSalt, kSaltSize);
  OPENSSL_cleanse(m_cbDigest, kDigestSize);
  m_bIssued = false;
  m_dwMisses = 0;
}
