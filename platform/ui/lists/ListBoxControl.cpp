#include "platform/ui/lists/ListBoxControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <new>

#include "platform/text/LayerExtensions.h"
#include "platform/ui/capture/LineBudget.h"
#include "platform/ui/lists/ListRowDelegate.h"
#include "platform/ui/lists/TipAnnouncer.h"
#include "platform/ui/WindowCalls.h"
#include "platform/ui/lists/ShowAsHexItem.h"
#include "platform/ui/lists/SplitMenu.h"
#include "platform/ui/capture/LogFile.h"
#include "platform/lines/HexRowForm.h"
#include "platform/lines/SortedLinesFaults.h"
#include "platform/ui/Text.h"

namespace ui {
namespace {

// How long changes wait before the view hears of them: short enough to look immediate, long
// enough that a flood costs one relayout per interval rather than one per line. The view lays
// out every row again each time (a few milliseconds for a million rows), so a long list waits
// longer, keeping that work to a small share of the time.
constexpr int kSyncIntervalMs = 30;
constexpr int kMaxSyncIntervalMs = 250;
constexpr int kSyncShareDivisor = 5;
// While a batch waits, how often the list looks whether lines still come: once they have stopped
// that long, the flood is over (or paused) and what it left is shown. As short as this where a
// catch-up is cheap; where it is not, long enough that lines trickling in are not each one.
constexpr int kQuietMs = 5;

// A batch of more lines than this is a flood: the next one waits the longest interval, so that a
// flood is drawn a few times a second, not at every short interval (each drawing costs more than
// the batch itself). A person's pace (under a hundred lines a second) stays far below it in the
// longest interval.
constexpr int kFloodRows = 200;

// The list view with its keyboard search handed to the list box.
class ListBoxView : public QListView {
 public:
  using Search = std::function<void(const QString&)>;
  ListBoxView(QWidget* parent, Search search) : QListView(parent), m_search(std::move(search)) {}
  void StopSearching() { m_search = nullptr; }
  void keyboardSearch(const QString& typed) override {
    if (m_search) m_search(typed);
  }

 private:
  Search m_search;
};
// A message list measures its storage (a walk over its blocks) after about this many bytes of new
// lines, not per line; the limit is at least 16 MiB, so it is met within a few per cent.
constexpr std::size_t kMeasureEveryBytes = std::size_t{256} << 10;
constexpr std::size_t kLineOverheadBytes = 16;

}  // namespace

ListBoxControl::ListBoxControl(const DialogItem& item, HWND dialog, QWidget* parent)
    : Control(item, dialog),
      m_messages((item.style & LBS_MESSAGES) != 0),
      m_view(new ListBoxView(parent, [this](const QString& typed) { SelectTyped(typed); })),
      m_viewAlive(m_view),
      m_typeAhead(QApplication::keyboardInputInterval()),
      m_selection((item.style & LBS_EXTENDEDSEL) != 0) {
  m_typeClock.start();
  m_rowHeight = QFontMetrics(parent->font()).height() + 2;
  m_model = std::make_unique<ListModel>(m_lines, m_rowHeight);
  if (item.style & LBS_ITEMTIPS) m_model->SetTips([this](int index) { return AskTip(index); });
  m_view->setUniformItemSizes(true);
  m_view->setLayoutMode(QListView::SinglePass);
  m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  m_view->setSelectionMode(m_selection.Extended() ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_view->setTextElideMode(Qt::ElideNone);
  m_view->setWordWrap(false);
  m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_view->setHorizontalScrollBarPolicy((item.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  m_view->setItemDelegate(new ListRowDelegate(m_view));
  m_view->setModel(m_model.get());
  std::function<void()> clear;
  std::function<int(int)> hexFrom;
  if (m_messages) {
    clear = [this] { ResetContent(); };
    hexFrom = [this](int index) { return m_hexRows.HexFrom(index); };
  }
  m_commands = new ListBoxCommands(m_view, m_lines, [this] { return m_selection.Rows(); }, dialog, std::move(clear),
                                   std::move(hexFrom));
  if (item.style & LBS_RECEIVED) {
    // Hex rows in a monospaced font of the list's size, so that their columns line up.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont& shown = parent->font();
    if (shown.pointSizeF() > 0) {
      fixed.setPointSizeF(shown.pointSizeF());
    } else {
      fixed.setPixelSize(shown.pixelSize());
    }
    m_model->SetFontOf([this](int index) { return m_hexRows.HexFrom(index) != ListHexRows::kNone; }, fixed);
  }
  if (item.style & LBS_ITEMTIPS) new TipAnnouncer(m_view);
  if (item.style & LBS_RECEIVED) {
    AddShowAsHexItem(*m_commands->Menu(), dialog);
    AddSplitMenu(*m_commands->Menu(), dialog);
  }
  SetWidget(m_view);

  m_syncTimer.setSingleShot(true);
  m_syncTimer.setInterval(kSyncIntervalMs);
  QObject::connect(&m_syncTimer, &QTimer::timeout, m_model.get(), [this] { OnSyncTick(); });
  QObject::connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, m_model.get(),
                   [this] { OnUserSelection(); });
  QObject::connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_model.get(), [this](int value) {
    if (!m_syncing && !m_rowsDirty) m_topIndex = value;
  });
}

// The model goes first: a view that outlives it (its dialog's widget may be deleted later)
// falls back to an empty model of its own. The commands read this control's lines, so they go
// with it too.
ListBoxControl::~ListBoxControl() {
  if (m_viewAlive) static_cast<ListBoxView*>(m_viewAlive.data())->StopSearching();
  if (LineBudget* budget = LineBudget::Current()) {
    budget->Forget(*this);
    budget->Changed(-static_cast<std::int64_t>(m_measured), nullptr);
  }
  delete m_commands.data();
  m_model.reset();
}

LRESULT ListBoxControl::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING:
      return AddString(reinterpret_cast<LPCWSTR>(lParam));
    case LB_ADDHEXSTRING:
      return AddString(reinterpret_cast<LPCWSTR>(lParam), static_cast<int>(std::max<WPARAM>(0, std::min<WPARAM>(wParam, INT32_MAX))));
    case LB_ADDBYTESTRING:
      return lParam ? AddBytes(*reinterpret_cast<const ListBytesRow*>(lParam), wParam != 0) : LB_ERR;
    case LB_DELETESTRING:
      return DeleteString(wParam);
    case LB_RESETCONTENT:
      return ResetContent();
    case LB_GETCOUNT:
      return m_lines.Count();
    case LB_GETTEXT:
      return GetText(wParam, lParam);
    case LB_GETITEMDATA:
      return GetItemData(wParam);
    case LB_SETITEMDATA:
      return SetItemData(wParam, lParam);
    case LB_GETTEXTLEN: {
      const int length = m_lines.Length(static_cast<int>(wParam));
      return length < 0 ? LB_ERR : length;
    }
    case LB_FINDSTRING:
      return FindString(wParam, reinterpret_cast<LPCWSTR>(lParam));
    case LB_GETCURSEL:
      return m_selection.Empty() ? LB_ERR : m_selection.First();
    case LB_SETCURSEL:
      return SetCurSel(wParam);
    case LB_GETSELCOUNT:
      return m_selection.Extended() ? m_selection.Count() : LB_ERR;
    case LB_GETSELITEMS:
      return GetSelItems(wParam, lParam);
    case LB_SETSEL:
      return SetSel(wParam, lParam);
    case LB_GETSEL: {
      const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
      if (index < 0 || index >= m_lines.Count()) return LB_ERR;
      return m_selection.Contains(index) ? 1 : 0;
    }
    case LB_ADDMENUCOMMAND:
      m_commands->AddCommand(static_cast<UINT>(wParam & 0xFFFF), ToQString(reinterpret_cast<LPCWSTR>(lParam)),
                             static_cast<UINT>((wParam >> 16) & 0xFFFF));
      return LB_OKAY;
    case LB_GETTOPINDEX:
      return m_topIndex;
    case LB_SETTOPINDEX:
      return SetTopIndex(wParam);
    case LB_CHECKMENUITEM:
      if (m_commands) m_commands->Check(static_cast<UINT>(wParam), lParam != FALSE);
      return LB_OKAY;
    default:
      return Control::Procedure(message, wParam, lParam);
  }
}

LRESULT ListBoxControl::AddString(LPCWSTR text, int hexFrom) {
  const std::u16string_view line = text ? std::u16string_view(text, TerminatedLength(text)) : std::u16string_view();
  if (!m_messages) return Insert(line, hexFrom);
  // The file has every line as it comes, whether it is listed now or waits for room.
  if (LogFile* log = LogFile::Current()) log->Append(line, Dialog());
  // A message list loses no line: one it cannot store now waits for room, behind any waiting.
  if (!m_keptAside.empty() && !StoreKeptAside()) {
    KeepAside(line, hexFrom);
    return LB_ERRSPACE;
  }
  const LRESULT index = Insert(line, hexFrom);
  if (index < 0) KeepAside(line, hexFrom);
  return index;
}

LRESULT ListBoxControl::Insert(std::u16string_view line, int hexFrom) {
  int index = -1;
  try {
    index = m_lines.Insert(line, hexFrom);
  } catch (const std::bad_alloc&) {
    index = -1;
  }
  return Listed(index, line.size(), hexFrom);
}

LRESULT ListBoxControl::AddBytes(const ListBytesRow& row, bool hex) {
  const std::u16string_view text = row.text ? std::u16string_view(row.text, TerminatedLength(row.text)) : std::u16string_view();
  const std::string_view bytes(row.bytes ? row.bytes : "", row.bytes ? row.size : 0);
  const int hexFrom = hex ? static_cast<int>(std::min<std::size_t>(text.size(), INT32_MAX)) : ListHexRows::kNone;
  // The line as characters, only for a line kept aside.
  auto whole = [&] { return BytesRowCharacters(text, bytes, hex); };
  auto insert = [&] {
    int index = -1;
    try {
      index = m_lines.InsertBytes(text, bytes, hex);
    } catch (const std::bad_alloc&) {
      index = -1;
    }
    return Listed(index, BytesRowLength(text.size(), bytes.size(), hex), hexFrom);
  };
  if (!m_messages) return insert();
  if (LogFile* log = LogFile::Current()) log->AppendRow(text, bytes, hex, Dialog());
  if (!m_keptAside.empty() && !StoreKeptAside()) {
    KeepAside(whole(), hexFrom);
    return LB_ERRSPACE;
  }
  const LRESULT index = insert();
  if (index < 0) KeepAside(whole(), hexFrom);
  return index;
}

LRESULT ListBoxControl::Listed(int index, std::size_t length, int hexFrom) {
  if (index < 0) return LB_ERRSPACE;
  m_model->LineInserted(index);
  m_selection.LineInserted(index);
  m_itemData.LineInserted(index);
  m_hexRows.LineInserted(index, hexFrom, m_lines.Count());
  ScheduleSync(true);
  // Last: reaching the limit lists a line in the log list, which may be this list.
  if (m_messages) Grew(length * sizeof(char16_t) + kLineOverheadBytes);
  return index;
}

void ListBoxControl::KeepAside(std::u16string_view line, int hexFrom) {
  LineBudget* budget = LineBudget::Current();
  try {
    ThrowIfCopyAsideFails();
    m_keptAside.push_back({std::u16string(line), hexFrom});
  } catch (const std::bad_alloc&) {
    // Memory is short right where storing failed; the budget held some back for this copy.
    if (!budget || !budget->GiveUpReserve()) throw;
    m_keptAside.push_back({std::u16string(line), hexFrom});
  }
  if (budget) budget->KeptAside(*this, Dialog());
}

bool ListBoxControl::StoreKeptAside() {
  while (!m_keptAside.empty()) {
    if (Insert(m_keptAside.front().text, m_keptAside.front().hexFrom) < 0) return false;
    m_keptAside.pop_front();
  }
  return true;
}

LRESULT ListBoxControl::ResetContent() {
  m_lines.Clear();
  m_model->Rebuild();
  m_rowsDirty = false;
  m_rowsSinceSync = 0;
  m_selection.Clear();
  m_itemData.Clear();
  m_hexRows.Clear();
  m_topIndex = 0;
  ScheduleSync(false);
  if (m_messages) Measure();
  return LB_OKAY;
}

void ListBoxControl::Grew(std::size_t bytes) {
  m_unmeasured += bytes;
  if (m_unmeasured >= kMeasureEveryBytes) Measure();
}

void ListBoxControl::Measure() {
  m_unmeasured = 0;
  const std::size_t now = m_lines.StorageBytes();
  const auto delta = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(m_measured);
  m_measured = now;
  if (LineBudget* budget = LineBudget::Current()) budget->Changed(delta, Dialog());
}

LRESULT ListBoxControl::DeleteString(WPARAM wParam) {
  const int index = static_cast<int>(wParam);
  if (wParam > static_cast<WPARAM>(INT32_MAX) || !m_lines.Erase(index)) return LB_ERR;
  m_model->LineRemoved(index);
  m_selection.LineRemoved(index);
  m_itemData.LineRemoved(index);
  m_hexRows.LineRemoved(index);
  m_topIndex = std::min(m_topIndex, MaxTopIndex());
  ScheduleSync(true);
  return m_lines.Count();
}

LRESULT ListBoxControl::GetText(WPARAM wParam, LPARAM buffer) const {
  const int index = static_cast<int>(wParam);
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  const int length = wParam > static_cast<WPARAM>(INT32_MAX) ? -1 : m_lines.Length(index);
  if (length < 0 || !out) return LB_ERR;
  m_lines.CopyTo(index, out);
  out[length] = u'\0';
  return length;
}

LRESULT ListBoxControl::GetItemData(WPARAM wParam) const {
  const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  if (index < 0 || index >= m_lines.Count()) return LB_ERR;
  return m_itemData.Get(index);
}

LRESULT ListBoxControl::SetItemData(WPARAM wParam, LPARAM value) {
  // -1 gives every line the value, as Windows does.
  const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  if (index == -1) {
    m_itemData.SetAll(value, m_lines.Count());
    return LB_OKAY;
  }
  if (index < 0 || index >= m_lines.Count()) return LB_ERR;
  m_itemData.Set(index, value, m_lines.Count());
  return LB_OKAY;
}

LRESULT ListBoxControl::FindString(WPARAM wParam, LPCWSTR prefix) const {
  // The start is a signed index; -1 (or anything outside the list) searches from the top.
  int startAfter = static_cast<int>(static_cast<std::intptr_t>(wParam));
  if (startAfter < -1 || startAfter >= m_lines.Count()) startAfter = -1;
  const int found = m_lines.FindPrefix(startAfter, prefix ? std::u16string_view(prefix) : std::u16string_view());
  return found < 0 ? LB_ERR : found;
}

LRESULT ListBoxControl::SetCurSel(WPARAM wParam) {
  const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  if (index == -1) {
    m_selection.Clear();
    ScheduleSync(false);
    return LB_ERR;  // as Windows answers a cleared selection
  }
  if (index < 0 || index >= m_lines.Count()) return LB_ERR;
  // An extended list takes it too, as the one selected line.
  m_selection.SelectOnly(index);
  // The selected line is scrolled into view.
  const int visible = VisibleRows();
  if (index < m_topIndex) {
    m_topIndex = index;
  } else if (index >= m_topIndex + visible) {
    m_topIndex = std::min(index - visible + 1, MaxTopIndex());
  }
  ScheduleSync(false);
  return index;
}

LRESULT ListBoxControl::SetSel(WPARAM selected, LPARAM lParam) {
  if (!m_selection.Extended()) return LB_ERR;
  const auto index = static_cast<int>(lParam);
  if (index == -1) {
    if (selected) {
      m_selection.SelectAll(m_lines.Count());
    } else {
      m_selection.Clear();
    }
  } else if (index < 0 || index >= m_lines.Count()) {
    return LB_ERR;
  } else {
    m_selection.Set(index, selected != 0);
  }
  ScheduleSync(false);
  return LB_OKAY;
}

LRESULT ListBoxControl::GetSelItems(WPARAM max, LPARAM items) const {
  if (!m_selection.Extended()) return LB_ERR;
  auto* out = reinterpret_cast<int*>(items);
  if (!out) return LB_ERR;
  const std::vector<int>& rows = m_selection.Rows();
  const std::size_t count = std::min(rows.size(), static_cast<std::size_t>(max));
  std::copy_n(rows.begin(), count, out);
  return static_cast<LRESULT>(count);
}

QString ListBoxControl::AskTip(int index) const {
  // Room for any text of a line's length; longer ones are cut.
  constexpr int kTipMax = 512;
  WCHAR text[kTipMax] = {};
  ITEMTIP tip{index, text, kTipMax};
  if (!SendMessageW(Dialog(), WM_GETITEMTIP, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&tip))) return {};
  text[kTipMax - 1] = u'\0';
  return ToQString(text);
}

LRESULT ListBoxControl::SetTopIndex(WPARAM wParam) {
  const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  if (index < 0 || index >= m_lines.Count()) return LB_ERR;
  m_topIndex = std::min(index, MaxTopIndex());
  ScheduleSync(false);
  return LB_OKAY;
}

int ListBoxControl::VisibleRows() const {
  // Whole rows only: the last row that fits completely ends the page, as the view scrolls.
  // Asked once per added line in a flood, so from stored sizes only. Rows are never wider than
  // the viewport, so no horizontal scroll bar takes height away.
  const int height = m_view->height() - 2 * m_view->frameWidth();
  return std::max(1, height / m_rowHeight);
}

int ListBoxControl::MaxTopIndex() const { return std::max(0, m_lines.Count() - VisibleRows()); }

void ListBoxControl::ScheduleSync(bool rowsChanged) {
  m_rowsDirty = m_rowsDirty || rowsChanged;
  m_rowsSinceTick = m_rowsSinceTick || rowsChanged;
  if (rowsChanged) ++m_rowsSinceSync;
  if (m_syncTimer.isActive()) return;
  // The first lines after a rest show at once, and the view then holds a flood's first few
  // thousand rows rather than its first tens of thousands: every row it holds may part the lines
  // that come next into one more run to be told of. Lines that follow closely wait the interval.
  const bool rested = !m_sinceSync.isValid() || m_sinceSync.elapsed() >= m_syncDueMs;
  m_syncTimer.start(rested ? kQuietMs : kSyncIntervalMs);
}

void ListBoxControl::OnSyncTick() {
  // After a costly batch the next one waits longer, but only while lines keep coming: once a
  // tick passes without any, the flood is over (or paused), and the lines it left are shown now
  // rather than at the end of the long wait.
  const qint64 waited = m_sinceSync.isValid() ? m_sinceSync.elapsed() : m_syncDueMs;
  if (m_rowsDirty && m_rowsSinceTick && waited < m_syncDueMs) {
    m_rowsSinceTick = false;
    m_syncTimer.start(static_cast<int>(std::min<qint64>(m_quietMs, m_syncDueMs - waited)));
    return;
  }
  Sync();
}

void ListBoxControl::Sync() {
  m_syncTimer.stop();
  m_syncing = true;
  if (m_rowsDirty) {
    m_rowsDirty = false;
    QElapsedTimer clock;
    clock.start();
    // Every change as the rows it inserted or removed, never a rebuild, however many: a rebuild
    // would drop the row objects a screen reader holds.
    m_model->PassChangesOn();
    m_view->doItemsLayout();
    const auto spent = static_cast<int>(clock.elapsed());
    m_syncDueMs = m_rowsSinceSync > kFloodRows
                      ? kMaxSyncIntervalMs
                      : std::clamp(spent * kSyncShareDivisor, kSyncIntervalMs, kMaxSyncIntervalMs);
    m_quietMs = std::clamp(spent * kSyncShareDivisor, kQuietMs, kSyncIntervalMs);
    m_rowsSinceSync = 0;
    m_sinceSync.start();
  }
  m_rowsSinceTick = false;
  ShowSelection();
  m_view->verticalScrollBar()->setValue(m_topIndex);
  m_syncing = false;
}

void ListBoxControl::ShowSelection() {
  QItemSelectionModel* selection = m_view->selectionModel();
  if (!m_selection.Extended()) {
    if (m_selection.Empty()) {
      selection->clear();
    } else {
      selection->setCurrentIndex(m_model->index(m_selection.First()), QItemSelectionModel::ClearAndSelect);
    }
    return;
  }
  // Runs of neighbouring lines as one range each; the current row (where Shift+arrows start) stays.
  QItemSelection shown;
  const std::vector<int>& rows = m_selection.Rows();
  for (std::size_t first = 0; first < rows.size();) {
    std::size_t last = first;
    while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) ++last;
    shown.select(m_model->index(rows[first]), m_model->index(rows[last]));
    first = last + 1;
  }
  selection->select(shown, QItemSelectionModel::ClearAndSelect);
}

void ListBoxControl::OnUserSelection() {
  if (m_syncing) return;
  // The view's row is one it was told of; the line drawn there may sit elsewhere in the store by now.
  std::vector<int> stored;
  for (const QModelIndex& row : m_view->selectionModel()->selectedRows()) {
    const int index = m_model->StoreRow(row.row());
    if (index >= 0) stored.push_back(index);
  }
  m_selection.Assign(std::move(stored));
}

void ListBoxControl::SelectTyped(const QString& typed) {
  const std::u16string& prefix = m_typeAhead.Type(ToView(typed), m_typeClock.elapsed());
  const int found = m_lines.FindPrefix(-1, prefix);
  if (found < 0) return;
  SetCurSel(static_cast<WPARAM>(found));
  Sync();
}

}  // namespace ui
