// The start-up reference: the smallest program on the same layer and toolkit, one dialog with a
// line of text and an OK button. What Kestrane costs beyond it is its own.
#include <iterator>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT IDD_EMPTY = 100;

constexpr DialogItem kItems[] = {
    {ControlKind::PushButton, IDOK, u"OK", 60, 40, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    {ControlKind::Static, -1, u"Nothing here.", 10, 10, 100, 8, WS_CHILD | WS_VISIBLE | SS_LEFT},
};

constexpr DialogTemplate kDialog = {
    IDD_EMPTY, u"Empty dialog", 0, 0, 170, 62,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS,
    8, kItems, std::size(kItems),
};

const DialogTemplate* const kDialogs[] = {&kDialog};
const ResourceModule kResources = {kDialogs, std::size(kDialogs), nullptr, 0, nullptr, 0, {}};

class CEmptyApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    AfxSetResourceModule(kResources);
    CDialog dialog(IDD_EMPTY);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
  }
};

CEmptyApp theApp;

}  // namespace
