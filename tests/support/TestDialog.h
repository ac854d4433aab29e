#pragma once
// A dialog on the test template, with a handler of each shape the programs use, and a fixture
// that opens it without a loop of its own and records message boxes instead of showing them.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/text/Exceptions.h"
#include "platform/testing/Testing.h"
#include "tests/support/TestResources.h"

constexpr UINT WM_TEST_THROW = WM_APP + 50;    // wParam 1: invalid argument, 2: out of memory
constexpr UINT WM_TEST_ANSWER = WM_APP + 51;   // returns wParam + 1

class TestDialog : public CDialog {
 public:
  TestDialog() : CDialog(IDD_TEST_DIALOG) {}

  CListBox m_list;
  CIPAddressCtrl m_ip;
  UINT m_nPort = 80;
  CString m_strText;
  int m_pressed = 0;
  int m_otherPressed = 0;
  std::function<void()> m_onPress;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_TEST_LIST, m_list);
    DDX_Control(pDX, IDC_TEST_IP, m_ip);
    DDX_Text(pDX, IDC_TEST_PORT, m_nPort);
    DDX_Text(pDX, IDC_TEST_TEXT, m_strText);
  }

  void OnPress() {
    ++m_pressed;
    if (m_onPress) m_onPress();
  }
  void OnOther() { ++m_otherPressed; }
  LRESULT OnThrow(WPARAM wParam, LPARAM) {
    if (wParam == 1) throw CInvalidArgException();
    throw std::bad_alloc();
  }
  LRESULT OnAnswer(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam + 1); }

  DECLARE_MESSAGE_MAP()
};

class OpenDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::SetMessageBoxHandler([this](const testing_support::MessageBoxRecord& box) {
      m_boxes.push_back(box);
      return IDOK;
    });
    ASSERT_TRUE(m_dialog.Create());
  }
  void TearDown() override {
    m_dialog.DestroyWindow();
    testing_support::SetMessageBoxHandler(nullptr);
  }

  HWND Item(int id) const { return GetDlgItem(m_dialog.m_hWnd, id); }

  TestDialog m_dialog;
  std::vector<testing_support::MessageBoxRecord> m_boxes;
};
