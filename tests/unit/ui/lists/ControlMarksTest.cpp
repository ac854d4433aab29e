// What a list row draws for a line: its text whole, each control character as a mark of its own.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/lists/ControlMarks.h"

namespace {

// The row's drawing as text: marks in brackets, e.g. "a[CR][LF]b".
std::u16string Drawn(std::u16string_view line) {
  std::u16string drawn;
  ui::ForEachDrawnPiece(line, [&](std::u16string_view piece, bool isMark) {
    // The callback gets a mark's bare name, such as CR; the brackets are added here so that a mark
    // can be told from the same letters in the text.
    if (isMark) {
      drawn += u'[';
      drawn += piece;
      drawn += u']';
    } else {
      drawn += piece;
    }
    // True asks for the next piece; false would end the drawing early.
    return true;
  });
  return drawn;
}

TEST(ControlMarksTest, EachControlCharacterIsDrawnAsItsOwnMark) {
  // Adjacent controls are not merged, so CR LF gives two marks. U+00A0 lies just past the control
  // range and stays text.
  const struct {
    const char* name;
    std::u16string line;
    std::u16string drawn;
  } cases[] = {
      {"no control characters", u"[10:00:00] - Client1 message: hello", u"[10:00:00] - Client1 message: hello"},
      {"empty", u"", u""},
      {"CR", u"a\rb", u"a[CR]b"},
      {"LF at the end", u"hello\n", u"hello[LF]"},
      {"CR LF, two marks", u"GET / HTTP/1.1\r\nHost: x\r\n\r\n",
       u"GET / HTTP/1.1[CR][LF]Host: x[CR][LF][CR][LF]"},
      {"tab", u"a\tb", u"a[HT]b"},
      {"first and last C0", u"\u0001x\u001F", u"[SOH]x[US]"},
      {"DEL", u"a\u007F", u"a[DEL]"},
      {"NEL, where the toolkit breaks lines", u"a\u0085b", u"a[NEL]b"},
      {"line and paragraph separators", u"a\u2028b\u2029", u"a[LS]b[PS]"},
      {"escape sequences", u"\x1B[31mred", u"[ESC][31mred"},
      {"text beside marks keeps its own characters", u"\u00E9\u4E2D\r\u00A0", u"\u00E9\u4E2D[CR]\u00A0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Drawn(c.line), c.drawn);
  }
}

TEST(ControlMarksTest, DrawingStopsWhenTheRowIsFull) {
  int pieces = 0;
  // The line has six pieces: a, CR, b, CR, c, CR. The third call returns false, so a count of 4
  // would mean the result was ignored.
  ui::ForEachDrawnPiece(u"a\rb\rc\r", [&](std::u16string_view, bool) { return ++pieces < 3; });
  EXPECT_EQ(pieces, 3) << "nothing is asked for after the row says it is full";
}

}  // namespace
