#pragma once
// Drives a real dialog headless as a person would: clicks, typing, reading its lists, and a
// record of every message box (answered with OK instead of shown).
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/testing/Testing.h"

class DialogDriver {
 public:
  // Creates and shows the dialog (OnInitDialog runs); destroys it again at the end.
  explicit DialogDriver(CDialog& dialog);
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  HWND Item(int id) const;
  void Click(int id);
  void Type(int id, const std::string& utf8);
  std::string Text(int id) const;
  bool IsEnabled(int id) const;

  // The list's lines in list order, as UTF-8.
  std::vector<std::string> Lines(int listId) const;
  // The lines without their "[HH:MM:SS] - " stamps.
  std::vector<std::string> UntimedLines(int listId) const;
  int Count(int listId) const;
  // How many lines (stamp removed) equal text.
  int CountLines(int listId, const std::string& text) const;
  // Pumps the loop until the list holds a line (stamp removed) equal to text.
  bool WaitForLine(int listId, const std::string& text, int timeoutMs = 5000) const;
  bool WaitForCount(int listId, int count, int timeoutMs = 5000) const;

  std::vector<testing_support::MessageBoxRecord> boxes;
  std::vector<std::string> BoxTexts() const;

 private:
  CDialog& m_dialog;
};

// "[HH:MM:SS] - text" → "text"; a line without the stamp is returned as it is.
std::string WithoutStamp(const std::string& line);
bool HasStamp(const std::string& line);
