#pragma once
// Resource and control identifiers of Kestrane.

#define IDD_MAIN_DIALOG 102
#define IDP_SOCKETS_INIT_FAILED 103
#define IDR_MAINFRAME 128

#define IDC_LISTEN 1000
#define IDC_LOG_LIST 1002
#define IDC_RECV_LIST 1003
#define IDC_IPADDRESS 1004
#define IDC_PORT 1005
#define IDC_SEND_TEXT 1006
#define IDC_SEND 1007
#define IDC_CLIENT_LIST 1009

// Commands of the connected-clients list's context menu.
#define ID_CLIENT_DISCONNECT 32771
#define ID_CLIENT_RESET 32772
// Commands of the log list's context menu.
#define ID_USE_TLS 32773
#define ID_TLS_SETTINGS 32774
