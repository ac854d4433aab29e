/*
 * Routes two button clicks and two test messages to the handlers in the class.
 */
#include "tests/support/TestDialog.h"

BEGIN_MESSAGE_MAP(TestDialog, CDialog)
  ON_BN_CLICKED(IDC_TEST_PRESS, &TestDialog::OnPress)
  ON_BN_CLICKED(IDC_TEST_OTHER, &TestDialog::OnOther)
  ON_MESSAGE(WM_TEST_THROW, &TestDialog::OnThrow)
  ON_MESSAGE(WM_TEST_ANSWER, &TestDialog::OnAnswer)
END_MESSAGE_MAP()
