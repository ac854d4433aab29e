#pragma once
// The sorted list box. The layer owns the lines (SortedLines), the selection and the top index;
// the toolkit only shows them through a model and a list view with rows of one height. Changes
// reach the view in batches, never line by line: a flood adds thousands of lines between two
// repaints, and a view told of each one would do work per line. Between batches the view keeps
// showing, and a click or key keeps selecting, the lines it was last told of.
#include <QElapsedTimer>
#include <QListView>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>

#include "platform/ui/capture/LineBudget.h"
#include "platform/ui/dialog/Control.h"
#include "platform/ui/lists/ListBoxCommands.h"
#include "platform/ui/lists/ListHexRows.h"
#include "platform/ui/lists/ListItemData.h"
#include "platform/ui/lists/ListModel.h"
#include "platform/ui/lists/ListSelection.h"
#include "platform/lines/SortedLines.h"
#include "platform/ui/lists/TypeAhead.h"

namespace ui {

class ListBoxControl : public Control, public LinesKeptAside {
 public:
  ListBoxControl(const DialogItem& item, HWND dialog, QWidget* parent);
  ~ListBoxControl() override;
  LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Brings the view up to date at once (tests, and before reading what a person sees).
  void Sync();
  QListView* View() const { return m_view; }
  int RowHeight() const { return m_rowHeight; }
  ListBoxCommands& Commands() const { return *m_commands; }
  // Stores the lines kept aside for want of memory, oldest first; false when one still does not fit.
  bool StoreKeptAside() override;

 protected:
  QString Text() const override { return QString(); }
  void SetText(const QString&) override {}

 private:
  LRESULT AddString(LPCWSTR text, int hexFrom = ListHexRows::kNone);
  LRESULT Insert(std::u16string_view line, int hexFrom);
  // A received row of text then bytes (LB_ADDBYTESTRING), as AddString adds one.
  LRESULT AddBytes(const ListBytesRow& row, bool hex);
  // What follows storing a line of `length` characters at index (or failing to: a negative one).
  LRESULT Listed(int index, std::size_t length, int hexFrom);
  void KeepAside(std::u16string_view line, int hexFrom);
  LRESULT ResetContent();
  // A message list's storage grew by about this much since it was last measured.
  void Grew(std::size_t bytes);
  // Tells the memory limit what the lines take now.
  void Measure();
  LRESULT DeleteString(WPARAM index);
  LRESULT GetText(WPARAM index, LPARAM buffer) const;
  LRESULT GetItemData(WPARAM index) const;
  LRESULT SetItemData(WPARAM index, LPARAM value);
  LRESULT FindString(WPARAM startAfter, LPCWSTR prefix) const;
  LRESULT SetCurSel(WPARAM index);
  LRESULT SetSel(WPARAM selected, LPARAM index);
  LRESULT GetSelItems(WPARAM max, LPARAM items) const;
  // The dialog's text for an entry (LBS_ITEMTIPS); empty when it gives none.
  QString AskTip(int index) const;
  void ShowSelection();
  LRESULT SetTopIndex(WPARAM index);
  int VisibleRows() const;
  int MaxTopIndex() const;
  void ScheduleSync(bool rowsChanged);
  // The timer's tick: the batch goes to the view once it is due, or as soon as lines stop coming.
  void OnSyncTick();
  void OnUserSelection();
  // Selects the first line that begins with what was typed: a binary search over the order the
  // lines already have, where the view's own search would read every row.
  void SelectTyped(const QString& typed);

  SortedLines m_lines;
  const bool m_messages;  // LBS_MESSAGES: logged, counted against the memory limit, clearable
  struct KeptLine {
    std::u16string text;
    int hexFrom;
  };
  std::deque<KeptLine> m_keptAside;
  std::size_t m_measured = 0;    // the storage last told to the memory limit
  std::size_t m_unmeasured = 0;  // about how much was added since
  QListView* m_view;
  int m_rowHeight;
  std::unique_ptr<ListModel> m_model;
  QPointer<ListBoxCommands> m_commands;  // a child of the view, which may go first
  QPointer<QListView> m_viewAlive;       // the view may outlive this control
  TypeAhead m_typeAhead;
  QElapsedTimer m_typeClock;
  QTimer m_syncTimer;          // ticks every kSyncIntervalMs while changes wait
  QElapsedTimer m_sinceSync;   // since rows last reached the view
  int m_syncDueMs = 0;         // how long the next batch of rows waits at most, from its cost
  int m_quietMs = 0;           // how long no line must come for a waiting batch to be shown (from its cost)
  bool m_rowsSinceTick = false;  // lines came or went since the last tick
  int m_rowsSinceSync = 0;       // lines that came or went since rows last reached the view
  bool m_rowsDirty = false;
  bool m_syncing = false;
  ListSelection m_selection;
  ListItemData m_itemData;
  ListHexRows m_hexRows;
  int m_topIndex = 0;
};

}  // namespace ui
