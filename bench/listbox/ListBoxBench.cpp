// A million lines in a real list box of a headless window (Kestrane's received list), beside the
// same operations on the list's bare line store: what the control and its view add.
//   bench_listbox [lines]
// Also times Copy All and Save As of the whole list, which a person may ask for at any time, and
// resizing the window with the whole list in it.
// Prints its details, then RESULT lines for bench/run's table.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/listbox/ListLines.h"
#include "bench/support/BenchSupport.h"
#include "platform/testing/Testing.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/lists/ListBoxControl.h"
#include "platform/lines/SortedLines.h"
#include "platform/ui/Window.h"
#include "server/KestraneApp.h"
#include "server/KestraneDlg.h"

namespace {

using bench::Format;
using bench::NowNs;

constexpr int kSamples = 10000;

// Mean microseconds an operation takes over `count` calls.
template <typename Op>
double MeanUs(int count, Op op) {
  const std::int64_t start = NowNs();
  for (int i = 0; i < count; ++i) op(i);
  return static_cast<double>(NowNs() - start) / 1e3 / count;
}

struct Figures {
  double insertUs = 0, textUs = 0, findHitUs = 0, findMissUs = 0, eraseUs = 0;
  double bytesPerLine = 0;
};

void Row(const std::string& what, double ours, double reference, const char* unit) {
  bench::Result(what, Format("%.3f %s", ours, unit), Format("store %.3f", reference), Format("%.2f", ours / reference), "-", "-");
}

}  // namespace

int main(int argc, char** argv) {
  testing_support::InitApplication(argc, argv);
  AfxSetResourceModule(KestraneResources());
  const int count = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
  std::mt19937 random(2024);
  const std::vector<std::u16string> lines = listbench::Lines(count, random);
  std::vector<int> indexes;
  for (int i = 0; i < count; ++i) indexes.push_back(static_cast<int>(random() % static_cast<unsigned>(count)));
  // The start of a line a little after a random start, taken from the sorted store: the search
  // ends at the first lines it looks at.
  std::vector<std::u16string> hits;
  std::size_t sink = 0;

  // The bare store.
  Figures store;
  {
    const long rssBefore = bench::StatusKb("VmRSS");
    SortedLines sorted;
    store.insertUs = MeanUs(count, [&](int i) { sink += static_cast<std::size_t>(sorted.Insert(lines[static_cast<std::size_t>(i)])); });
    store.bytesPerLine = static_cast<double>(bench::StatusKb("VmRSS") - rssBefore) * 1024.0 / count;
    char16_t buffer[256];
    store.textUs = MeanUs(count, [&](int i) {
      const int index = indexes[static_cast<std::size_t>(i)];
      if (sorted.Length(index) < 256) sorted.CopyTo(index, buffer);
      sink += buffer[0];
    });
    for (int i = 0; i < kSamples; ++i)
      hits.push_back(sorted.At(std::min(indexes[static_cast<std::size_t>(i)] + 3, count - 1)).substr(0, 20));
    store.findHitUs = MeanUs(kSamples, [&](int i) {
      sink += static_cast<std::size_t>(sorted.FindPrefix(indexes[static_cast<std::size_t>(i)], hits[static_cast<std::size_t>(i)]));
    });
    store.findMissUs = MeanUs(20, [&](int) { sink += static_cast<std::size_t>(sorted.FindPrefix(-1, u"[99")); });
    store.eraseUs = MeanUs(kSamples, [&](int i) { sorted.Erase(indexes[static_cast<std::size_t>(i)] % sorted.Count()); });
  }

  // The list box of a real window: as the program adds a line (add, then scroll to it).
  Figures control;
  CKestraneDlg dialog;
  bench::Window window(dialog);
  const HWND list = window.Item(IDC_RECV_LIST);
  testing_support::PumpFor(100);
  const long rssBefore = bench::StatusKb("VmRSS");
  control.insertUs = MeanUs(count, [&](int i) {
    const LRESULT index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lines[static_cast<std::size_t>(i)].c_str()));
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  });
  // The view hears of the million lines at once, then shows and paints them.
  const double cpuBefore = bench::CpuSeconds();
  const std::int64_t syncStart = NowNs();
  const int top = testing_support::ListTopIndex(list);
  const double syncMs = static_cast<double>(NowNs() - syncStart) / 1e6;
  testing_support::PumpFor(300);
  const double settleCpuMs = (bench::CpuSeconds() - cpuBefore) * 1e3;
  control.bytesPerLine = static_cast<double>(bench::StatusKb("VmRSS") - rssBefore) * 1024.0 / count;

  std::u16string buffer;
  control.textUs = MeanUs(count, [&](int i) {
    const auto index = static_cast<WPARAM>(indexes[static_cast<std::size_t>(i)]);
    const auto length = static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, index, 0));
    buffer.resize(length + 1);
    SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    sink += buffer[0];
  });
  control.findHitUs = MeanUs(kSamples, [&](int i) {
    sink += static_cast<std::size_t>(SendMessageW(list, LB_FINDSTRING, static_cast<WPARAM>(indexes[static_cast<std::size_t>(i)]),
                                                  reinterpret_cast<LPARAM>(hits[static_cast<std::size_t>(i)].c_str())));
  });
  control.findMissUs = MeanUs(20, [&](int) {
    sink += static_cast<std::size_t>(SendMessageW(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"[99")));
  });
  // A person types a letter that no line begins with: the key goes to the view as typed.
  QWidget* view = ui::Lookup(list)->Widget();
  view->setFocus(Qt::OtherFocusReason);
  const double typeMissMs = MeanUs(20, [&](int) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_AsciiTilde, Qt::NoModifier, QStringLiteral("~"));
    QApplication::sendEvent(view, &press);
  }) / 1e3;
  // Copy All and Save As of the whole list: each runs on the UI thread, so its time is how long
  // the window stands still.
  auto& commands = dynamic_cast<ui::ListBoxControl*>(ui::Lookup(list))->Commands();
  // Wall time, and CPU time: on a shared machine the wall time is mostly waiting for a CPU.
  std::int64_t start = NowNs();
  double cpuStart = bench::CpuSeconds();
  commands.CopyAll();
  const double copyAllMs = static_cast<double>(NowNs() - start) / 1e6;
  const double copyAllCpuMs = (bench::CpuSeconds() - cpuStart) * 1e3;
  const qsizetype copied = QGuiApplication::clipboard()->text().size();
  QGuiApplication::clipboard()->clear();
  QTemporaryDir folder;
  const QString savePath = folder.filePath(QStringLiteral("lines.txt"));
  testing_support::SetFileDialogHandler([&] { return savePath.toStdString(); });
  start = NowNs();
  cpuStart = bench::CpuSeconds();
  commands.SaveAs();
  const double saveMs = static_cast<double>(NowNs() - start) / 1e6;
  const double saveCpuMs = (bench::CpuSeconds() - cpuStart) * 1e3;
  const qint64 saved = QFileInfo(savePath).size();
  testing_support::SetFileDialogHandler(nullptr);
  QFile::remove(savePath);

  // A person drags the window's frame out and back with the million lines listed: each step places
  // the controls and paints what shows. The rows are drawn on demand, so a step costs the same
  // whatever the count.
  QWidget* frame = ui::Lookup(dialog.m_hWnd)->Widget();
  const QSize designed = frame->size();
  constexpr int kResizeSteps = 40;
  start = NowNs();
  cpuStart = bench::CpuSeconds();
  for (int i = 0; i < kResizeSteps; ++i) {
    const int step = i < kResizeSteps / 2 ? i : kResizeSteps - i;
    testing_support::ResizeWindow(dialog.m_hWnd, designed.width() + 30 * step, designed.height() + 20 * step);
    frame->repaint();
  }
  const double resizeMs = static_cast<double>(NowNs() - start) / 1e6 / kResizeSteps;
  const double resizeCpuMs = (bench::CpuSeconds() - cpuStart) * 1e3 / kResizeSteps;

  control.eraseUs = MeanUs(kSamples, [&](int i) {
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(indexes[static_cast<std::size_t>(i)] % window.Count(IDC_RECV_LIST)), 0);
  });
  const std::int64_t deleteSyncStart = NowNs();
  testing_support::ListTopIndex(list);
  const double deleteSyncMs = static_cast<double>(NowNs() - deleteSyncStart) / 1e6;

  std::printf("list box, %d lines: view update %.1f ms (top row %d), then %.0f ms CPU to settle and paint; "
              "after %d deletions %.1f ms; %.0f / %.0f bytes of RSS a line (control / store); checksum %zu\n",
              count, syncMs, top, settleCpuMs, kSamples, deleteSyncMs, control.bytesPerLine, store.bytesPerLine, sink);
  const std::string n = count == 1'000'000 ? "1M" : std::to_string(count);
  Row("List box " + n + " lines: insert + scroll to it", control.insertUs, store.insertUs, "us");
  Row("List box: read a random line", control.textUs, store.textUs, "us");
  Row("List box: find prefix, hit near start", control.findHitUs, store.findHitUs, "us");
  Row("List box: find prefix, no match (whole list)", control.findMissUs / 1e3, store.findMissUs / 1e3, "ms");
  Row("List box: delete a random line", control.eraseUs, store.eraseUs, "us");
  Row("List box: RSS per line (bytes)", control.bytesPerLine, store.bytesPerLine, "B");
  bench::Result("List box: view update with " + n + " lines (ms)", Format("%.1f", syncMs), "-", "-", "-", "-");
  bench::Result("List box: typing a letter no line begins with, " + n + " lines (ms)", Format("%.3f", typeMissMs), "-",
                "-", "< 5", typeMissMs < 5 ? "yes" : "NO");
  std::printf("Copy All: %lld characters in %.0f ms (%.0f ms CPU); Save As: %lld bytes in %.0f ms (%.0f ms CPU)\n",
              static_cast<long long>(copied), copyAllMs, copyAllCpuMs, static_cast<long long>(saved), saveMs, saveCpuMs);
  bench::Result("List box: Copy All of " + n + " lines, window held (CPU ms)", Format("%.0f", copyAllCpuMs),
                Format("wall %.0f", copyAllMs), "-", "<= 500", copyAllCpuMs <= 500 ? "yes" : "NO");
  bench::Result("List box: Save As of " + n + " lines, window held (CPU ms)", Format("%.0f", saveCpuMs),
                Format("wall %.0f", saveMs), "-", "<= 500", saveCpuMs <= 500 ? "yes" : "NO");
  bench::Result("Window: a resize step with " + n + " lines listed, placed and painted (CPU ms)",
                Format("%.2f", resizeCpuMs), Format("wall %.2f", resizeMs), "-", "< 16",
                resizeCpuMs < 16 ? "yes" : "NO");
  return 0;
}
