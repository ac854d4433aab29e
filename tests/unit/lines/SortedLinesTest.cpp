// The sorted list box's line store: order, exact text, prefix search, erasing, compaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/lines/SortedLines.h"

namespace {

std::vector<std::u16string> Lines(const SortedLines& lines) {
  std::vector<std::u16string> all;
  for (int i = 0; i < lines.Count(); ++i) all.push_back(lines.At(i));
  return all;
}

struct OrderCase {
  const char* name;
  std::vector<std::u16string> inserted;
  std::vector<std::u16string> sorted;
};

TEST(SortedLines, Order) {
  const OrderCase cases[] = {
      {"same second, text order", {u"[10:00:00] - b", u"[10:00:00] - a"}, {u"[10:00:00] - a", u"[10:00:00] - b"}},
      {"digits compare one by one", {u"2: Client2", u"10: Client10"}, {u"10: Client10", u"2: Client2"}},
      {"earlier time first", {u"[23:59:59] - y", u"[00:00:01] - x"}, {u"[00:00:01] - x", u"[23:59:59] - y"}},
      {"case ignored", {u"b", u"C", u"A"}, {u"A", u"b", u"C"}},
      {"equal lines keep arrival order", {u"ABC", u"abc", u"Abc"}, {u"ABC", u"abc", u"Abc"}},
      {"shorter prefix first", {u"abc", u"ab", u""}, {u"", u"ab", u"abc"}},
      {"punctuation after Z still before letters", {u"a", u"_", u"Z"}, {u"_", u"a", u"Z"}},
      {"Latin-1 letters fold", {u"\u00c9b", u"\u00e9a", u"\u00c9c"}, {u"\u00e9a", u"\u00c9b", u"\u00c9c"}},
      {"wide and narrow lines compare by code unit", {u"\u4e2d", u"\u00e9", u"z"}, {u"z", u"\u00e9", u"\u4e2d"}},
      {"wide letters fold", {u"\u0416\u4e2d b", u"\u0436\u4e2d a"}, {u"\u0436\u4e2d a", u"\u0416\u4e2d b"}},
  };
  for (const OrderCase& c : cases) {
    SortedLines lines;
    for (const std::u16string& line : c.inserted) ASSERT_GE(lines.Insert(line), 0) << c.name;
    EXPECT_EQ(Lines(lines), c.sorted) << c.name;
  }
}

TEST(SortedLines, InsertReturnsWhereTheLineWent) {
  SortedLines lines;
  EXPECT_EQ(lines.Insert(u"abc"), 0);
  EXPECT_EQ(lines.Insert(u"ABC"), 1);  // equal: after
  EXPECT_EQ(lines.Insert(u"abc"), 2);
  EXPECT_EQ(lines.Insert(u"ab"), 0);
  EXPECT_EQ(lines.Insert(u"b"), 4);
  EXPECT_EQ(lines.Insert(u"abd"), 4);
  EXPECT_EQ(lines.Insert(u"abcd"), 4);  // just before the "abd" inserted last, which moves on
  EXPECT_EQ(lines.Insert(u"ABD"), 6);
  EXPECT_EQ(lines.Count(), 8);
  EXPECT_EQ(lines.At(2), u"ABC");
}

TEST(SortedLines, TextComesBackExactly) {
  const std::u16string samples[] = {
      u"[12:00:00] - caf\u00e9",
      u"[12:00:01] - \u4e2d\u6587 and ASCII",
      u"\u00ff\u0100",                            // the last one-byte character next to a wide one
      u"surrogates \U0001F552 \uffff",
      std::u16string(70000, u'x'),                // longer than a shared chunk takes
      std::u16string(40000, u'\u4e2d'),           // wide, and as long in bytes
      std::u16string(2200000, u'y'),              // longer than a reference can say
  };
  SortedLines lines;
  for (const std::u16string& line : samples) ASSERT_GE(lines.Insert(line), 0);
  for (const std::u16string& line : samples) {
    const int index = lines.FindPrefix(-1, line.substr(0, 20));
    ASSERT_GE(index, 0);
    EXPECT_EQ(lines.Length(index), static_cast<int>(line.size()));
    EXPECT_TRUE(lines.At(index) == line) << "line of " << line.size() << " starting " << index;
    std::u16string copy(line.size() + 1, u'#');
    lines.CopyTo(index, copy.data());
    EXPECT_TRUE(copy == line + u"#") << "CopyTo wrote a different line or past its end";
  }
  EXPECT_EQ(lines.Length(lines.Count()), -1);
  EXPECT_EQ(lines.Length(-1), -1);
  EXPECT_EQ(lines.At(lines.Count()), u"");
}

// A list box hands lines over with a terminator only: whatever the start's alignment and the
// length, the line ends exactly there.
TEST(SortedLines, TerminatedLinesEndAtTheTerminator) {
  for (std::size_t start = 0; start < 9; ++start) {
    for (std::size_t length = 0; length < 40; ++length) {
      std::u16string buffer(64, u'x');
      buffer[start + length / 2] = u'\u4e2d';
      buffer[start + length] = u'\0';
      SortedLines lines;
      ASSERT_EQ(lines.Insert(buffer.c_str() + start), 0);
      EXPECT_EQ(lines.At(0), buffer.substr(start, length)) << start << " " << length;
    }
  }
}

TEST(SortedLines, FindPrefix) {
  SortedLines lines;
  for (const char16_t* line : {u"1: Client1 IP: 1.2.3.4", u"11: Client11 IP: 1.2.3.4", u"2: Client2 IP: 5.6.7.8",
                               u"abc", u"ABD", u"abc"}) {
    lines.Insert(line);
  }
  // 0 "11: Client11" (as '1' < ':'), 1 "1: Client1", 2 "2: Client2", 3 "abc", 4 "abc", 5 "ABD"
  ASSERT_EQ(lines.At(0), u"11: Client11 IP: 1.2.3.4");
  ASSERT_EQ(lines.At(5), u"ABD");
  const struct {
    const char* name;
    int startAfter;
    std::u16string prefix;
    int found;
  } cases[] = {
      {"from the top", -1, u"ab", 3},
      {"after the given line", 3, u"ab", 4},
      {"case ignored", 4, u"aB", 5},
      {"wraps to the top", 5, u"AB", 3},
      {"the given line itself comes last", 0, u"11:", 0},
      {"a longer number is not a match", -1, u"1: Client1 IP: ", 1},
      {"... nor after wrapping", 1, u"1: Client1 IP: ", 1},
      {"whole line", -1, u"2: Client2 IP: 5.6.7.8", 2},
      {"longer than every line", -1, u"2: Client2 IP: 5.6.7.8 ", -1},
      {"no match", 2, u"zz", -1},
      {"start past the end searches from the top", 99, u"ab", 3},
      {"start before -1 searches from the top", -7, u"1", 0},
      {"empty prefix matches the next line", 2, u"", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(lines.FindPrefix(c.startAfter, c.prefix), c.found) << c.name;

  lines.Clear();
  EXPECT_EQ(lines.FindPrefix(-1, u""), -1);
}

TEST(SortedLines, EraseShiftsTheLinesAfter) {
  SortedLines lines;
  for (const char16_t* line : {u"a", u"b", u"c", u"d"}) lines.Insert(line);
  EXPECT_TRUE(lines.Erase(1));
  EXPECT_EQ(Lines(lines), (std::vector<std::u16string>{u"a", u"c", u"d"}));
  EXPECT_EQ(lines.FindPrefix(-1, u"c"), 1);
  EXPECT_FALSE(lines.Erase(3));
  EXPECT_FALSE(lines.Erase(-1));
  EXPECT_TRUE(lines.Erase(2));
  EXPECT_TRUE(lines.Erase(0));
  EXPECT_TRUE(lines.Erase(0));
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_FALSE(lines.Erase(0));
  EXPECT_EQ(lines.Insert(u"e"), 0);
  EXPECT_EQ(lines.At(0), u"e");
}

// Enough text for a score of storage chunks, nine lines in ten erased from all over it: the lines
// left must survive being moved out of the emptied chunks, and the memory must come back.
std::u16string NumberedLine(int i) {
  std::u16string line = u"[00:00:00] - line ";
  for (char c : std::to_string(1000000 + i)) line += static_cast<char16_t>(c);
  return line + std::u16string(1000, i % 7 == 0 ? u'\u4e2d' : u'.');
}

TEST(SortedLines, ErasingMostLinesGivesMemoryBack) {
  SortedLines lines;
  constexpr int kLines = 80000;
  for (int i = 0; i < kLines; ++i) ASSERT_EQ(lines.Insert(NumberedLine(i)), i);
  const std::size_t full = lines.StorageBytes();
  for (int i = kLines - 1; i >= 0; --i) {
    if (i % 10 != 3) {
      ASSERT_TRUE(lines.Erase(i));
    }
  }
  ASSERT_EQ(lines.Count(), kLines / 10);
  EXPECT_LT(lines.StorageBytes(), full / 2);
  for (int k = 0; k < lines.Count(); ++k) ASSERT_TRUE(lines.At(k) == NumberedLine(k * 10 + 3)) << k;
}

// Case folding as the store must see it, for the few characters the random lines use.
char16_t Fold(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || c == u'\u00c9') return static_cast<char16_t>(c + 0x20);
  return c;
}

bool FoldedLess(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return Fold(x) < Fold(y); });
}

bool FoldedStartsWith(const std::u16string& line, const std::u16string& prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Fold(line[i]) != Fold(prefix[i])) return false;
  }
  return true;
}

// Drives the store and a sorted vector with the same random inserts, erases and prefix searches
// and checks that they agree. makeText(pick) gives a line; prefixes are short random texts.
template <typename MakeText>
void CheckAgainstSortedVector(std::mt19937& random, MakeText makeText, int (*hexFrom)(const std::u16string&) = nullptr) {
  const std::u16string alphabet = u"aAbB\u00e9\u00c9\u4e2d[ 12";
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

  SortedLines lines;
  // The reference holds numbers of texts, which move faster than the texts would.
  std::vector<std::u16string> texts;
  std::vector<int> expected;
  auto expectedLines = [&] {
    std::vector<std::u16string> all;
    for (int text : expected) all.push_back(texts[static_cast<std::size_t>(text)]);
    return all;
  };
  // Growing past a few index blocks, then shrinking most of the way back.
  const struct {
    int steps, inserts, erases;  // out of 100; the rest are searches
  } phases[] = {{40000, 85, 13}, {40000, 10, 88}};
  int step = 0;
  for (const auto& phase : phases) {
    for (int i = 0; i < phase.steps; ++i, ++step) {
      const int what = pick(100);
      if (what < phase.inserts) {
        texts.push_back(makeText(pick));
        const std::u16string& line = texts.back();
        const auto at = std::upper_bound(expected.begin(), expected.end(), line, [&](const std::u16string& a, int b) {
          return FoldedLess(a, texts[static_cast<std::size_t>(b)]);
        });
        const int index = static_cast<int>(at - expected.begin());
        expected.insert(at, static_cast<int>(texts.size()) - 1);
        ASSERT_EQ(lines.Insert(line, hexFrom ? hexFrom(line) : -1), index) << "step " << step;
        ASSERT_TRUE(lines.At(index) == line) << "step " << step;
      } else if (what < phase.inserts + phase.erases) {
        const int index = pick(static_cast<int>(expected.size()) + 2) - 1;
        const bool exists = index >= 0 && index < static_cast<int>(expected.size());
        if (exists) expected.erase(expected.begin() + index);
        ASSERT_EQ(lines.Erase(index), exists) << "step " << step;
      } else {
        std::u16string prefix;
        for (int n = pick(3); n > 0; --n) prefix += alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))];
        // Now and then a prefix as long as a line's start, as a closing connection looks for its entry.
        if (!expected.empty() && pick(4) == 0) {
          const std::u16string& some = texts[static_cast<std::size_t>(expected[static_cast<std::size_t>(pick(static_cast<int>(expected.size())))])];
          prefix = some.substr(0, static_cast<std::size_t>(pick(static_cast<int>(some.size()) + 2)));
        }
        const int n = static_cast<int>(expected.size());
        const int startAfter = pick(n + 2) - 1;
        int found = -1;
        for (int k = 0; k < n && found < 0; ++k) {
          const int candidate = (startAfter >= 0 && startAfter < n ? startAfter + 1 + k : k) % n;
          if (FoldedStartsWith(texts[static_cast<std::size_t>(expected[static_cast<std::size_t>(candidate)])], prefix)) {
            found = candidate;
          }
        }
        ASSERT_EQ(lines.FindPrefix(startAfter, prefix), found) << "step " << step;
      }
      if (step % 2000 == 0) {
        ASSERT_EQ(Lines(lines), expectedLines()) << "step " << step;
      }
    }
  }
  ASSERT_LT(expected.size(), 1000u);
  EXPECT_EQ(Lines(lines), expectedLines());
}

TEST(SortedLines, MatchesASimpleSortedVector) {
  std::mt19937 random(12345);
  const std::u16string alphabet = u"aAbB\u00e9\u00c9\u4e2d[ 12";
  CheckAgainstSortedVector(random, [&](auto pick) {
    std::u16string text;
    for (int n = pick(7); n > 0; --n) text += alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))];
    return text;
  });
}

// Lines as a flood makes them: a few time stamps, the same client, then pieces of one repeating
// text, so that neighbours share long prefixes and many are equal or prefixes of one another.
TEST(SortedLines, MatchesASimpleSortedVectorOnFloodLikeLines) {
  std::mt19937 random(54321);
  const std::u16string stream = u"abcdefghijklmnopqrstuvwxyz";
  CheckAgainstSortedVector(random, [&](auto pick) {
    std::u16string text = u"[10:00:0";
    text += static_cast<char16_t>(u'0' + pick(3));
    text += u"] - Client1 message: ";
    const int start = pick(3);
    const int length = pick(3) == 0 ? pick(40) : 200 + pick(60);
    for (int k = 0; k < length; ++k) text += stream[static_cast<std::size_t>((start + k) % 26)];
    // A differing character late in the line, in either case, or wide.
    if (!text.empty() && pick(3) == 0) {
      const std::u16string marks = u"AB\u00c9\u4e2d";
      text[text.size() - 1 - static_cast<std::size_t>(pick(static_cast<int>(std::min<std::size_t>(text.size(), 30))))] =
          marks[static_cast<std::size_t>(pick(4))];
    }
    return text;
  });
}

// Lines that share their start, as a flood's second and client do, then differ in the few
// characters after it, which may be wide, fold, or end the line: what the search's keys must order.
TEST(SortedLines, MatchesASimpleSortedVectorOnLinesThatDifferJustAfterTheirSharedStart) {
  std::mt19937 random(777);
  const std::u16string marks = u"aAbB\u00e9\u00c9\u4e2d ";
  CheckAgainstSortedVector(random, [&](auto pick) {
    std::u16string text = pick(8) == 0 ? u"[10:00:01] - " : u"[10:00:00] - Server message: ";
    text.resize(text.size() - static_cast<std::size_t>(pick(4) == 0 ? pick(6) : 0));
    for (int n = pick(12); n > 0; --n) text += marks[static_cast<std::size_t>(pick(static_cast<int>(marks.size())))];
    return text;
  });
}

// A hex row as the receiving side writes one: the prefix, each byte as "XX ", a blank, then each
// byte as itself when printable, else '.'.
std::u16string HexRow(const std::u16string& prefix, const std::string& bytes) {
  const char* digits = "0123456789ABCDEF";
  std::u16string row = prefix;
  for (unsigned char byte : bytes) row += {char16_t(digits[byte >> 4]), char16_t(digits[byte & 15]), u' '};
  row += u' ';
  for (unsigned char byte : bytes) row += byte >= 0x20 && byte <= 0x7E ? char16_t(byte) : u'.';
  return row;
}

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Hex rows come back exactly, whether kept as their bytes or, not having that form, as text.
TEST(SortedLines, HexRowsComeBackExactly) {
  const std::u16string stamp = u"[10:00:00] - Client1 message: ";
  std::u16string lowercase = HexRow(stamp, "\xab"), wrongText = HexRow(stamp, "AB"), oneBlank = HexRow(stamp, "A");
  lowercase[stamp.size()] = u'a';
  wrongText.back() = u'b';
  oneBlank.erase(stamp.size() + 3, 1);
  const struct {
    const char* name;
    std::u16string line;
    int hexFrom;
  } cases[] = {
      {"every byte value", HexRow(stamp, AllBytes()), static_cast<int>(stamp.size())},
      {"one byte", HexRow(stamp, "\n"), static_cast<int>(stamp.size())},
      {"a read's worth", HexRow(stamp, std::string(8192, 'x') + AllBytes()), static_cast<int>(stamp.size())},
      {"no prefix", HexRow(u"", "hello"), 0},
      {"a wide prefix", HexRow(u"\u4e2d: ", "hi"), 3},
      {"lower-case digits", lowercase, static_cast<int>(stamp.size())},
      {"a text column that differs", wrongText, static_cast<int>(stamp.size())},
      {"one blank before the text", oneBlank, static_cast<int>(stamp.size())},
      {"hex from the wrong place", HexRow(stamp, "abc"), static_cast<int>(stamp.size()) - 1},
      {"hex from past the end", stamp, static_cast<int>(stamp.size()) + 9},
  };
  for (const auto& c : cases) {
    SortedLines lines;
    ASSERT_EQ(lines.Insert(c.line, c.hexFrom), 0) << c.name;
    EXPECT_EQ(lines.Length(0), static_cast<int>(c.line.size())) << c.name;
    EXPECT_TRUE(lines.At(0) == c.line) << c.name;
    EXPECT_EQ(lines.FindPrefix(-1, c.line), 0) << c.name;
  }
}

// A flood in hex keeps about a byte a byte received, not the four characters it shows.
TEST(SortedLines, HexRowsTakeAboutTheirBytes) {
  SortedLines lines;
  const std::u16string stamp = u"[10:00:00] - Client1 message: ";
  const std::string read = AllBytes() + std::string(8192 - 256, 'x');
  constexpr int kRows = 2000;
  for (int i = 0; i < kRows; ++i) ASSERT_GE(lines.Insert(HexRow(stamp, read), static_cast<int>(stamp.size())), 0);
  EXPECT_LT(lines.StorageBytes(), std::size_t{kRows} * (read.size() + 256));
  EXPECT_TRUE(lines.At(kRows / 2) == HexRow(stamp, read));
}

// A row given as text then bytes is the line its characters make, stored and placed as that line
// would be; a prefix with a character beyond a byte too.
TEST(SortedLines, RowsOfTextThenBytesListAsTheirLines) {
  std::mt19937 random(99);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::u16string prefixes[] = {u"[10:00:00] - Client1 message: ", u"[10:00:00] - ", u"\u4e2d: ", u""};
  const std::string bytes("\x00\x01 AaB\x7f\xff", 8);
  SortedLines asBytes, asLines;
  for (int i = 0; i < 3000; ++i) {
    const std::u16string& prefix = prefixes[pick(4)];
    const bool hex = pick(2) == 0;
    std::string read;
    for (int n = pick(9); n > 0; --n) read += hex ? bytes[static_cast<std::size_t>(pick(8))] : "aB c"[pick(4)];
    std::u16string line = prefix;
    if (hex) {
      line = read.empty() ? prefix : HexRow(prefix, read);
    } else {
      line.append(read.begin(), read.end());
    }
    ASSERT_EQ(asBytes.InsertBytes(prefix, read, hex), asLines.Insert(line, hex ? static_cast<int>(prefix.size()) : -1)) << i;
    ASSERT_EQ(asBytes.Length(asBytes.Count() - 1), asLines.Length(asLines.Count() - 1)) << i;
  }
  EXPECT_EQ(Lines(asBytes), Lines(asLines));
}

// Hex rows among text rows, inserted and erased at random, sort and search as their text.
TEST(SortedLines, MatchesASimpleSortedVectorWithHexRows) {
  std::mt19937 random(4242);
  const std::string bytes("\x00\x01 AaB\x7f\xff", 8);
  CheckAgainstSortedVector(
      random,
      [&](auto pick) {
        const std::u16string stamp = pick(4) == 0 ? u"[10:00:01] - " : u"[10:00:00] - ";
        if (pick(3) == 0) return stamp + std::u16string(1, u"0AB. a"[pick(6)]);
        std::string read;
        for (int n = 1 + pick(6); n > 0; --n) read += bytes[static_cast<std::size_t>(pick(static_cast<int>(bytes.size())))];
        return HexRow(stamp, read);
      },
      [](const std::u16string& line) { return line.size() > 14 ? 13 : -1; });
}

}  // namespace
