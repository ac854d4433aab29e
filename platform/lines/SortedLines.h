#pragma once
// The lines of a sorted list box: kept in case-insensitive order, stored compactly (one byte per
// character for lines whose characters all fit in one byte, two otherwise) in large reused blocks,
// so that a list of millions of long lines stays small and fast. Knows nothing of the toolkit.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The characters before a line's terminator, counted eight at a time: a received read is
// thousands of them.
std::size_t TerminatedLength(const char16_t* line);

class SortedLines {
 public:
  SortedLines();
  ~SortedLines();
  SortedLines(const SortedLines&) = delete;
  SortedLines& operator=(const SortedLines&) = delete;

  // Inserts at the sorted place, after any equal lines; returns that index, or -1 when the line
  // cannot be stored. A hex row (its hex part from hexFrom on) is kept as the bytes it shows.
  int Insert(std::u16string_view line, int hexFrom = -1);
  // The same for a line that is text, then bytes: as characters (each one ASCII), or as the hex
  // row that shows them when hex, its pairs beginning after the text. A flood's rows come so.
  int InsertBytes(std::u16string_view text, std::string_view bytes, bool hex);
  // The same for a line that ends at its terminator, as a list box's messages carry it.
  int Insert(const char16_t* line);
  // Removes the line at index; false when there is none.
  bool Erase(int index);
  void Clear();

  int Count() const;
  int Length(int index) const;          // -1 when there is no such line
  std::u16string At(int index) const;   // empty when there is no such line
  // Copies the line's characters (no terminator) to out, which holds Length(index) characters.
  void CopyTo(int index, char16_t* out) const;

  // The first line, after startAfter and wrapping round to the top, that begins with prefix
  // (case-insensitive); -1 when none does. startAfter -1 searches from the top.
  int FindPrefix(int startAfter, std::u16string_view prefix) const;

  // Bytes held for the lines, for benchmarks.
  std::size_t StorageBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
