#pragma once
// The layer's Edit Saved Messages dialog: the saved messages by name with the bytes each sends,
// and the buttons Send, Repeat…, Edit…, Rename…, Remove, Move Up, Move Down, Import…, Export…
// and Close. What each button does is the program's (Actions); the dialog reads the rows again
// after each, and keeps the selection on the row acted on. Repeat… closes the dialog, so that the
// window's Stop can be reached while the repeat runs.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/text/CString.h"

class CWnd;

struct SavedMessageRow {
  CString name;
  CString bytes;  // as listed: hex pairs of the first bytes
  CString group;  // the profile the message came from, for this run; empty for the user's own
};

class CSavedMessagesDialog {
 public:
  // IDOK's place for Repeat…: the row to repeat is in m_nRepeat.
  static constexpr int kRepeat = 100;

  struct Actions {
    std::function<std::vector<SavedMessageRow>()> rows;
    std::function<void(std::size_t row)> send;
    std::function<void(std::size_t row)> edit;
    std::function<void(std::size_t row)> rename;
    std::function<void(std::size_t row)> remove;
    // One place up (-1) or down (+1); returns the row's index afterwards.
    std::function<std::size_t(std::size_t row, int step)> move;
    // Import… and Export…: the dialog asks for the file, the program reads or writes it and
    // gives the problem in a line (shown in a box over the dialog), or an empty text. Null
    // leaves the button disabled.
    std::function<CString(const std::string& path)> importFile;
    std::function<CString(const std::string& path)> exportFile;
  };

  CSavedMessagesDialog(CWnd* owner, Actions actions) : m_pOwner(owner), m_actions(std::move(actions)) {}

  // IDCANCEL when closed; kRepeat when Repeat… was pressed.
  int DoModal();

  std::size_t m_nRepeat = 0;

 private:
  CWnd* m_pOwner;
  Actions m_actions;
};
