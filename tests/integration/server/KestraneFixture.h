#pragma once
// A real Kestrane window, headless, with helpers to make it listen and to connect peers to it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "server/KestraneDlg.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestPeer.h"

class KestraneTest : public ::testing::Test {
 protected:
  // Listens on 127.0.0.1 at the port the system chooses and returns that port.
  std::uint16_t Listen() {
    driver.Type(IDC_PORT, "0");
    driver.Click(IDC_LISTEN);
    CString address;
    UINT port = 0;
    if (!dialog.m_listenSocket.GetSockName(address, port)) return 0;
    return static_cast<std::uint16_t>(port);
  }

  // Connects a peer and waits until the window lists it.
  TestPeer Connect(std::uint16_t port) {
    const int before = driver.Count(IDC_CLIENT_LIST);
    TestPeer peer = TestPeer::ConnectTo(port);
    EXPECT_TRUE(driver.WaitForCount(IDC_CLIENT_LIST, before + 1)) << "the connection was not listed";
    return peer;
  }

  // Selects the client list's entry that begins with the prefix.
  void SelectClient(const std::string& prefix) {
    const std::vector<std::string> entries = driver.Lines(IDC_CLIENT_LIST);
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].rfind(prefix, 0) == 0) {
        testing_support::SelectListRow(driver.Item(IDC_CLIENT_LIST), static_cast<int>(i));
        return;
      }
    ADD_FAILURE() << "no client entry begins with " << prefix;
  }

  CKestraneDlg dialog;
  DialogDriver driver{dialog};
};
