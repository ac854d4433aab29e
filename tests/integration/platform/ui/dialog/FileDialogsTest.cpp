// The layer's file dialog describes files by their names: it lists any folder, /proc included,
// without opening a file in it, and the loop goes on meanwhile.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/testing/Testing.h"
#include "platform/ui/dialog/FileDialogs.h"
#include "tests/support/Waits.h"

namespace {

// Turns a loop stopped for good (a read that never returns) into a failure that says so: nothing
// on the loop's thread could report it.
class Watchdog {
 public:
  explicit Watchdog(int seconds)
      : m_thread([this, seconds] {
          std::unique_lock lock(m_mutex);
          if (!m_finished.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
            std::fprintf(stderr, "the event loop has not come back for %d s\n", seconds);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(m_mutex);
      m_done = true;
    }
    m_finished.notify_one();
    m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_finished;
  bool m_done = false;
  std::thread m_thread;
};

// Opens the Save As dialog, runs the step inside its loop with the dialog and its model, and
// cancels it afterwards.
void WithOpenDialog(const std::function<void(QFileDialog&, QFileSystemModel&)>& step) {
  bool ran = false;
  testing_support::RunLater(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    step(*dialog, *model);
    ran = true;
    dialog->reject();
  });
  EXPECT_TRUE(ui::AskSaveFileName(nullptr, QStringLiteral("Save As")).isEmpty());
  EXPECT_TRUE(ran);
}

// Whether the model has described the file: its type is filled in once the file is listed.
bool Described(const QFileSystemModel& model, const QString& path) {
  const QModelIndex index = model.index(path);
  return index.isValid() && !model.type(index).isEmpty();
}

TEST(FileDialogsTest, ListsProcWhileTheLoopKeepsRunning) {
  int ticks = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  const Watchdog watchdog(60);
  WithOpenDialog([&](QFileDialog& dialog, QFileSystemModel& model) {
    timer.start();
    dialog.setDirectory(QStringLiteral("/proc"));
    // kmsg waits in read() until the kernel logs something: a dialog that read it would stop here.
    EXPECT_TRUE(testing_support::WaitFor("/proc listed with its files described", [&] {
      return Described(model, QStringLiteral("/proc/kmsg")) && Described(model, QStringLiteral("/proc/version")) &&
             Described(model, QStringLiteral("/proc/self"));
    }, 20000));
    const int before = ticks;
    EXPECT_TRUE(testing_support::WaitFor("the timer firing", [&] { return ticks >= before + 3; }));
    EXPECT_EQ(model.type(model.index(QStringLiteral("/proc/self"))), QStringLiteral("Folder"));
  });
}

TEST(FileDialogsTest, NeverOpensAFileToDescribeIt) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Names that leave the type in doubt, so that only the content could tell it.
  const QStringList files = {QStringLiteral("notes"), QStringLiteral("run"), QStringLiteral("capture.log")};
  const QByteArray contents[] = {"plain words\n", "#!/bin/sh\necho hi\n", "\x89PNG\r\n\x1a\n"};
  for (int i = 0; i < files.size(); ++i) {
    QFile file(folder.filePath(files[i]));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents[i]);
  }
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("saved")));

  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(folder.path()).constData(), IN_OPEN | IN_ACCESS), 0);

  WithOpenDialog([&](QFileDialog& dialog, QFileSystemModel& model) {
    dialog.setDirectory(folder.path());
    EXPECT_TRUE(testing_support::WaitFor("every file described", [&] {
      for (const QString& name : files) {
        if (!Described(model, folder.filePath(name))) return false;
      }
      return Described(model, folder.filePath(QStringLiteral("saved")));
    }));
    EXPECT_EQ(model.type(model.index(folder.filePath(QStringLiteral("saved")))), QStringLiteral("Folder"));
  });

  // Every event that names a file; the folder's own (its listing) carries no name.
  QStringList opened;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0) opened << QString::fromLocal8Bit(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  EXPECT_TRUE(opened.isEmpty()) << "opened or read: " << opened.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
