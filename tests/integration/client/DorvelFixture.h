#pragma once
// A real Dorvel window, headless, and a small test server for it to connect to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "client/DorvelDlg.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestPeer.h"

class DorvelTest : public ::testing::Test {
 protected:
  // Connects to the test server and returns the server's end of the connection.
  TestPeer ConnectToServer() {
    driver.Type(IDC_PORT, std::to_string(server.Port()));
    driver.Click(IDC_CONNECT);
    TestPeer accepted;
    EXPECT_TRUE(testing_support::PumpUntil([&] {
      if (!accepted.IsOpen()) accepted = server.TryAccept();
      return accepted.IsOpen() && driver.Text(IDC_CONNECT) == "Disconnect";
    })) << "no connection";
    return accepted;
  }

  bool ButtonReads(const std::string& caption, bool enabled = true) const {
    return driver.Text(IDC_CONNECT) == caption && driver.IsEnabled(IDC_CONNECT) == enabled;
  }

  TestListener server;
  CDorvelDlg dialog;
  DialogDriver driver{dialog};
};
