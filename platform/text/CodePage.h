#pragma once
// Conversion between UTF-16 and the narrow charsets that stand for Windows code pages.
// CP_THREAD_ACP is the charset of the user's locale; a few fixed code pages are known by number
// so that tests can check other charsets without generating locales.
#include "platform/text/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_SHIFT_JIS = 932;  // CP932
constexpr UINT CP_GBK = 936;
constexpr UINT CP_WESTERN = 1252;
constexpr UINT CP_US_ASCII = 20127;
constexpr UINT CP_UTF8 = 65001;

// The iconv name of a code page; null when the code page is not known.
const char* CodePageCharset(UINT codePage);

// Whether every ASCII byte (1 to 127) stands for the same character in the code page, whatever
// comes before it: true of UTF-8 and every single-byte charset, not of a charset with shift states.
bool KeepsAsciiAsItIs(UINT codePage);

// Bytes not valid in the charset become U+FFFD, one per byte. A source length of -1 means up to
// and including the terminating zero byte. With no destination, returns the length needed.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR destination,
                        int destinationLength);
// Characters the charset cannot represent become '?'. Same length rules as above.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR destination,
                        int destinationLength, LPCSTR defaultChar, BOOL* usedDefaultChar);
