/*
 * Reads a decimal int from UTF-16 text, accumulating in a wider type and clamping at the end.
 */
#include "platform/text/Runtime.h"

#include <climits>
#include <cwctype>

int _wtoi(LPCWSTR text) {
  if (!text) return 0;
  while (*text != 0 && std::iswspace(static_cast<wint_t>(*text))) ++text;
  bool negative = false;
  if (*text == u'+' || *text == u'-') negative = *text++ == u'-';
  long long value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    value = value * 10 + (*text - u'0');
    // INT_MAX + 1 passes, since negated it is exactly INT_MIN.
    if (value > static_cast<long long>(INT_MAX) + 1) break;  // saturates below
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
