// Fixed-width names the system's records and interfaces are written in.
// LONG and DWORD are 32-bit here, whatever `long` is on this machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using SCORE = std::int64_t;
using BOOL = std::int32_t;
using CHAR = char;
using TCHAR = char16_t;
using WCHAR = char16_t;
using VOID = void;
using FLOAT = float;
using DOUBLE = double;

using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = TCHAR*;
using LPCTSTR = const TCHAR*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using HANDLE = void*;
using HMODULE = void*;
using HINSTANCE = void*;

// A socket is the system's descriptor.
using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

inline constexpr DWORD INFINITE = 0xFFFFFFFF;

static_assert(sizeof(BYTE) == 1 && sizeof(WORD) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4);
static_assert(sizeof(SCORE) == 8 && sizeof(LONGLONG) == 8 && sizeof(TCHAR) == 2 && sizeof(BOOL) == 4);

// Number of elements of a fixed array.
template <typename T, std::size_t N>
constexpr std::size_t CountArray(const T (&)[N]) { return N; }

// Byte size of a fixed character array, terminator included.
template <typename T, std::size_t N>
constexpr std::size_t CountStringBuffer(const T (&)[N]) { return N * sizeof(T); }

#pragma pack(push, 1)
struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
#pragma pack(pop)
static_assert(sizeof(GUID) == 16);

using REFGUID = const GUID&;
using IID = GUID;
using REFIID = const GUID&;

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

inline constexpr WORD MAKEWORD(BYTE low, BYTE high) { return WORD(low | (WORD(high) << 8)); }
inline constexpr DWORD MAKELONG(WORD low, WORD high) { return DWORD(low) | (DWORD(high) << 16); }
inline constexpr WORD LOWORD(DWORD v) { return WORD(v & 0xFFFF); }
inline constexpr WORD HIWORD(DWORD v) { return WORD(v >> 16); }
inline constexpr BYTE LOBYTE(WORD v) { return BYTE(v & 0xFF); }
inline constexpr BYTE HIBYTE(WORD v) { return BYTE(v >> 8); }

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using COLORREF = DWORD;
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return DWORD(r) | (DWORD(g) << 8) | (DWORD(b) << 16); }

// Local calendar time, as the system's records carry it.
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

struct HWND__;
using HWND = HWND__*;  // a window of the message layer; its value is a small number
