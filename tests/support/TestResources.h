#pragma once
// Identifiers of the test resources (TestResources.cpp): one small dialog with a control of each
// kind, its labels after the controls as in the programs' templates.
#include "platform/ui/DialogTemplate.h"
#include "platform/text/WinTypes.h"

constexpr UINT IDD_TEST_DIALOG = 100;
constexpr UINT IDD_MISSING_DIALOG = 199;  // no such template
constexpr UINT IDS_TEST_PROMPT = 101;
constexpr UINT IDR_TEST_ICON = 128;

constexpr int IDC_TEST_PRESS = 1000;  // first tab stop
constexpr int IDC_TEST_PORT = 1001;
constexpr int IDC_TEST_TEXT = 1002;
constexpr int IDC_TEST_IP = 1003;
constexpr int IDC_TEST_LIST = 1004;
constexpr int IDC_TEST_OTHER = 1005;

// The list's place in dialog units, for layout checks.
constexpr int kTestListX = 10, kTestListY = 80, kTestListCx = 200, kTestListCy = 60;

