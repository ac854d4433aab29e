// A modal dialog's window comes back in the next run as it was left: size, place, maximised; the
// toolkit's -geometry wins for its run; a settings file that cannot be written is said once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <vector>

#include "platform/ui/capture/LayerNotice.h"
#include "tests/support/SendFieldFolders.h"
#include "tests/support/TestDialog.h"

namespace {

using testing_support::ControlGeometry;

// The test dialog with a log of the layer's notices, as the programs' windows keep one.
class NoticedDialog : public TestDialog {
 public:
  std::vector<CString> notices;

 protected:
  LRESULT OnLayerNotice(WPARAM wParam, LPARAM) {
    notices.push_back(*reinterpret_cast<const CString*>(wParam));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NoticedDialog, TestDialog)
  ON_MESSAGE(WM_LAYER_NOTICE, &NoticedDialog::OnLayerNotice)
END_MESSAGE_MAP()

class WindowPlacementTest : public ::testing::Test {
 protected:
  // One run of the window: the step runs inside its loop, then the window is closed as Escape does.
  void Run(const std::function<void(HWND)>& step) {
    testing_support::RunLater(0, [&] {
      step(dialog.m_hWnd);
      testing_support::PressKey(dialog.m_hWnd, testing_support::Key::Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }

  static bool Same(const ControlGeometry& a, const ControlGeometry& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }

  SendFieldFolders folders;
  NoticedDialog dialog;
};

TEST_F(WindowPlacementTest, SizePlaceAndMaximisedComeBackInTheNextRun) {
  ControlGeometry designed{}, left{};
  Run([&](HWND window) {
    designed = testing_support::ScreenGeometry(window);
    testing_support::ResizeWindow(window, designed.width + 120, designed.height + 80);
    testing_support::MoveWindow(window, 40, 30);
    left = testing_support::ScreenGeometry(window);
  });
  ASSERT_TRUE(Same(left, {40, 30, designed.width + 120, designed.height + 80}));

  Run([&](HWND window) {
    EXPECT_TRUE(Same(testing_support::ScreenGeometry(window), left)) << "the size and place left";
    EXPECT_FALSE(testing_support::IsMaximised(window));
    testing_support::Maximise(window);
  });
  Run([&](HWND window) { EXPECT_TRUE(testing_support::IsMaximised(window)); });

  // The toolkit's -geometry places the window for its run: nothing is restored under it.
  folders.NextRun(CommandLineSyntax{}, {"-geometry", "500x400+10+10"});
  Run([&](HWND window) {
    EXPECT_FALSE(testing_support::IsMaximised(window));
    const ControlGeometry now = testing_support::ScreenGeometry(window);
    EXPECT_EQ(now.width, designed.width);
    EXPECT_EQ(now.height, designed.height);
  });
  EXPECT_TRUE(dialog.notices.empty());
}

TEST_F(WindowPlacementTest, AWindowLeftOffEveryScreenOpensCentredWithItsSize) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ControlGeometry designed{};
  Run([&](HWND window) {
    designed = testing_support::ScreenGeometry(window);
    testing_support::ResizeWindow(window, designed.width + 50, designed.height + 40);
    testing_support::MoveWindow(window, screen.right() + 500, 20);  // a screen since unplugged
  });
  Run([&](HWND window) {
    const ControlGeometry now = testing_support::ScreenGeometry(window);
    EXPECT_EQ(now.width, designed.width + 50);
    EXPECT_EQ(now.height, designed.height + 40);
    EXPECT_NEAR(now.x + now.width / 2, screen.center().x(), 1);
    EXPECT_NEAR(now.y + now.height / 2, screen.center().y(), 1);
  });
}

TEST_F(WindowPlacementTest, ASettingsFileThatCannotBeWrittenIsSaidOnceInTheLog) {
  // A file where the program's settings folder should be.
  const QString program = QCoreApplication::applicationName();
  const QString config = QString::fromStdString(folders.ConfigFolder());
  ASSERT_TRUE(QDir().mkpath(config));
  QFile blocker(config + u'/' + program);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Run([&](HWND window) { testing_support::ResizeWindow(window, 900, 700); });
  ASSERT_EQ(dialog.notices.size(), 1u);
  const std::string notice = ToUtf8(dialog.notices[0].view());
  EXPECT_EQ(notice.rfind("Cannot save the window's size and place in ", 0), 0u) << notice;
  EXPECT_NE(notice.find(program.toStdString() + ".conf"), std::string::npos) << notice;
}

}  // namespace
