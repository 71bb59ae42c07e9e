// Growable array of 32-bit values or pointers. Not thread-safe: its owner guards it.
#pragma once

#include <cstring>
#include <new>
#include <stdexcept>

#include "types.h"

// Raised for an index or range outside the array: a programming error of the caller.
class CVoskArrayError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

template <typename T, typename ARG = const T&>
class CVoskArray {
 public:
  CVoskArray() = default;
  virtual ~CVoskArray() { delete[] m_pData; }
  CVoskArray(const CVoskArray&) = delete;
  CVoskArray& operator=(const CVoskArray&) = delete;

  INT GetItemCount() const { return m_nElementCount; }
  INT GetCapacity() const { return m_nMaxCount; }
  T* GetData() { return m_pData; }
  const T* GetData() const { return m_pData; }

  T& GetItemAt(INT nIndex) {
    if (nIndex < 0 || nIndex >= m_nElementCount) throw CVoskArrayError("CVoskArray index out of range");
    return m_pData[nIndex];
  }
  const T& GetItemAt(INT nIndex) const { return const_cast<CVoskArray*>(this)->GetItemAt(nIndex); }
  T& operator[](INT nIndex) { return GetItemAt(nIndex); }
  const T& operator[](INT nIndex) const { return GetItemAt(nIndex); }

  // Sets the growth step; 0 means automatic (count / 8, between 4 and 1024).
  void SetGrowStep(INT nGrowStep) {
    if (nGrowStep < 0) throw CVoskArrayError("CVoskArray negative grow step");
    m_nGrowCount = nGrowStep;
  }

  INT AppendItem(ARG newElement) {
    T element = newElement;  // it may live inside this array
    ReserveCapacity(m_nElementCount + 1);
    m_pData[m_nElementCount] = element;
    return m_nElementCount++;
  }

  INT AppendArray(const CVoskArray& src) {
    if (&src == this) throw CVoskArrayError("CVoskArray appended to itself");
    if (src.m_nElementCount > 0) {
      ReserveCapacity(m_nElementCount + src.m_nElementCount);
      for (INT i = 0; i < src.m_nElementCount; ++i) m_pData[m_nElementCount + i] = src.m_pData[i];
      m_nElementCount += src.m_nElementCount;
    }
    return m_nElementCount;
  }

  // Inserts nCount copies at nIndex (0..count), moving the later ones up.
  void InsertAt(INT nIndex, ARG newElement, INT nCount = 1) {
    if (nIndex < 0 || nIndex > m_nElementCount || nCount < 0) throw CVoskArrayError("CVoskArray insert out of range");
    if (nCount == 0) return;
    T element = newElement;  // it may live inside this array
    ReserveCapacity(m_nElementCount + nCount);
    for (INT i = m_nElementCount - 1; i >= nIndex; --i) m_pData[i + nCount] = m_pData[i];
    for (INT i = 0; i < nCount; ++i) m_pData[nIndex + i] = element;
    m_nElementCount += nCount;
  }

  // Sets the count: new elements are zero, dropped ones are zero-filled; storage is kept.
  void SetItemCount(INT nNewCount) {
    if (nNewCount < 0) throw CVoskArrayError("CVoskArray negative count");
    if (nNewCount > m_nElementCount) {
      ReserveCapacity(nNewCount);
      for (INT i = m_nElementCount; i < nNewCount; ++i) m_pData[i] = T();
    } else {
      for (INT i = nNewCount; i < m_nElementCount; ++i) m_pData[i] = T();
    }
    m_nElementCount = nNewCount;
  }
  void SetItemGrow(INT nGrowStep) { SetGrowStep(nGrowStep); }
  T* GetItemData() { return m_pData; }
  const T* GetItemData() const { return m_pData; }

  void RemoveItems(INT nIndex, INT nCount) {
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nElementCount)
      throw CVoskArrayError("CVoskArray remove out of range");
    INT moved = m_nElementCount - (nIndex + nCount);
    for (INT i = 0; i < moved; ++i) m_pData[nIndex + i] = m_pData[nIndex + nCount + i];
    for (INT i = m_nElementCount - nCount; i < m_nElementCount; ++i) m_pData[i] = T();
    m_nElementCount -= nCount;
  }
  void RemoveAt(INT nIndex) { RemoveItems(nIndex, 1); }

  // Zero-fills the elements in use; the storage is kept.
  void RemoveAllItems() {
    for (INT i = 0; i < m_nElementCount; ++i) m_pData[i] = T();
    m_nElementCount = 0;
  }

  // Grows the storage to hold at least n elements; never shrinks it.
  void ReserveCapacity(INT n) {
    if (n < 0) throw CVoskArrayError("CVoskArray negative capacity");
    if (m_nMaxCount >= n) return;
    INT step = m_nGrowCount;
    if (step == 0) {
      step = m_nElementCount / 8;
      if (step < 4) step = 4;
      if (step > 1024) step = 1024;
    }
    INT capacity = n + step;
    T* data = new T[capacity]();
    for (INT i = 0; i < m_nElementCount; ++i) data[i] = m_pData[i];
    delete[] m_pData;
    m_pData = data;
    m_nMaxCount = capacity;
  }

 private:
  T* m_pData = nullptr;
  INT m_nMaxCount = 0;
  INT m_nGrowCount = 0;
  INT m_nElementCount = 0;
};
