/*
 * Numbers that tie the window's template, message map and command-line options together.
 */
#pragma once
// Resource and control identifiers of Dorvel.

#define IDD_MAIN_DIALOG 102
// This and IDR_MAINFRAME must equal the shared ids, or a static_assert stops the build.
#define IDP_SOCKETS_INIT_FAILED 103
#define IDR_MAINFRAME 128

#define IDC_CONNECT 1000
#define IDC_LOG_LIST 1002
#define IDC_RECV_LIST 1003
#define IDC_IPADDRESS 1004
#define IDC_PORT 1005
#define IDC_SEND_TEXT 1006
#define IDC_SEND 1007

#define ID_RECONNECT_AUTOMATICALLY 32771
#define ID_USE_TLS 32772
#define ID_TLS_SETTINGS 32773
