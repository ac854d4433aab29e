// A modal dialog's window comes back in the next run as it was left: size, place, maximised; the
// toolkit's -geometry wins for its run; a settings file that cannot be written is said once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <functional>
#include <vector>

#include "platform/ui/SettingsFile.h"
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

// A settings file as a person or another run may have left it.
void WriteSavedWindow(const char* x, const char* y, const char* width, const char* height) {
  QSettings file(ui::SettingsFilePath(), QSettings::IniFormat);
  file.setValue(QStringLiteral("window/x"), QString::fromLatin1(x));
  file.setValue(QStringLiteral("window/y"), QString::fromLatin1(y));
  file.setValue(QStringLiteral("window/width"), QString::fromLatin1(width));
  file.setValue(QStringLiteral("window/height"), QString::fromLatin1(height));
  file.sync();
  ASSERT_EQ(file.status(), QSettings::NoError);
}

TEST_F(WindowPlacementTest, ASavedSizeLargerThanTheScreenOpensCutToItAndIsSavedSo) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ControlGeometry designed{};
  Run([&](HWND window) { designed = testing_support::ScreenGeometry(window); });
  ASSERT_LT(designed.width, screen.width());
  ASSERT_LT(designed.height, screen.height());

  WriteSavedWindow("40", "30", "3000", "2000");
  folders.NextRun();
  ControlGeometry opened{};
  Run([&](HWND window) { opened = testing_support::ScreenGeometry(window); });
  EXPECT_EQ(opened.width, screen.width());
  EXPECT_EQ(opened.height, screen.height());
  // At the screen's top left corner, inside whatever frame the window system draws.
  constexpr int kFrame = 8;
  EXPECT_GE(opened.x, screen.x());
  EXPECT_LE(opened.x, screen.x() + kFrame);
  EXPECT_GE(opened.y, screen.y());
  EXPECT_LE(opened.y, screen.y() + kFrame);

  // What the window had on the screen is what the next run finds.
  const QSettings file(ui::SettingsFilePath(), QSettings::IniFormat);
  EXPECT_EQ(file.value(QStringLiteral("window/width")).toInt(), screen.width());
  EXPECT_EQ(file.value(QStringLiteral("window/height")).toInt(), screen.height());
}

TEST_F(WindowPlacementTest, ASavedPlaceThatIsNoNumberOrAbsurdIsIgnored) {
  ControlGeometry first{};
  Run([&](HWND window) { first = testing_support::ScreenGeometry(window); });
  const struct {
    const char* name;
    const char *x, *y, *width, *height;
  } cases[] = {
      {"a width of 200000", "40", "30", "200000", "500"},
      {"a width that is no number", "40", "30", "wide", "500"},
      {"a height of zero", "40", "30", "700", "0"},
      {"a negative width", "40", "30", "-700", "500"},
      {"a place far past any screen", "40", "99999999999", "700", "500"},
      {"a place with a fraction", "40.5", "30", "700", "500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSavedWindow(c.x, c.y, c.width, c.height);
    folders.NextRun();
    // Opens as it does the first time: centred at its designed size.
    Run([&](HWND window) { EXPECT_TRUE(Same(testing_support::ScreenGeometry(window), first)); });
  }
  EXPECT_TRUE(dialog.notices.empty());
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
