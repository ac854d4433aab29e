/*
 * Translates the Windows style bits of a message box into a Qt box, runs it, and translates the
 * button pressed back into a Windows id. The exception reports end in the same call: they choose a
 * text and an owner first, then show the box with the application's name as its caption.
 */
#include "platform/ui/dialog/MessageBoxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <new>

#include "platform/ui/CurrentApp.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

constexpr UINT kTypeMask = 0x0F;
constexpr UINT kOkCancel = 0x01;
constexpr UINT kYesNoCancel = 0x03;
constexpr UINT kYesNo = 0x04;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The low four bits choose the button set; a value not listed here gets a lone OK button.
QMessageBox::StandardButtons ButtonsOf(UINT type) {
  switch (type & kTypeMask) {
    case kOkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case kYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case kYesNo: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

int AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    default: return IDOK;
  }
}

}  // namespace

int ShowMessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
  QWidget* parent = nullptr;
  if (Window* window = Lookup(owner)) parent = window->Widget() ? window->Widget()->window() : nullptr;
  QMessageBox box(IconOf(type), ToQString(caption.view()), ToQString(text.view()), ButtonsOf(type), parent);
  // With a parent the box blocks only that window and those above it in its parent chain; without
  // one it blocks the whole application.
  box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  return AnswerOf(box.exec());
}

// The name set on the application wins. Otherwise it is the program file's name without its last
// suffix, and empty before the Qt application exists.
CString ApplicationName() {
  if (const CurrentApp* app = CurrentApp::Get(); app && !app->Name().IsEmpty()) return app->Name();
  if (QCoreApplication::instance()) {
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return CString(std::u16string(ToView(name)));
  }
  return CString();
}

// A null error stands for an exception of unknown type. Running out of memory gets a fixed text in
// place of what().
void ReportException(HWND owner, const std::exception* error) {
  CString text;
  if (!error) {
    text = u"An unknown error occurred.";
  } else if (dynamic_cast<const std::bad_alloc*>(error)) {
    text = u"Out of memory.";
  } else {
    text = CString(FromUtf8(error->what()));
  }
  // The box belongs to the dialog, not to the control whose procedure failed.
  if (Window* window = Lookup(owner); window && window->Widget()) {
    // When the top-level widget has no Window of its own, the owner stays as it was passed.
    if (Window* top = WindowOfWidget(window->Widget()->window())) owner = top->Handle();
  }
  ShowMessageBox(owner, text, ApplicationName(), MB_OK | MB_ICONSTOP);
}

void ReportNotificationException(const std::exception* error) {
  const CurrentApp* app = CurrentApp::Get();
  ReportException(app ? app->MainWindow() : nullptr, error);
}

}  // namespace ui
