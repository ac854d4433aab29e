/*
 * Points the XDG config and state variables at a fresh temporary folder and drops what the program
 * holds in memory, for the life of the object. The variables change before NextRun() resets that
 * state, both when the object is made and when it goes.
 */
#include "tests/support/SendFieldFolders.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/ui/CommandLine.h"
#include "platform/ui/TlsChoices.h"
#include "platform/testing/Testing.h"

SendFieldFolders::SendFieldFolders()
    : m_folder((std::filesystem::temp_directory_path() / "kd-send-field-XXXXXX").string()),
      m_oldConfig(getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : ""),
      m_oldState(getenv("XDG_STATE_HOME") ? getenv("XDG_STATE_HOME") : "") {
  // mkdtemp fills in the X's in place, so ConfigFolder() and StateFolder() give real paths only
  // from here on.
  if (!mkdtemp(m_folder.data())) {
    throw std::filesystem::filesystem_error("mkdtemp", m_folder, std::error_code(errno, std::generic_category()));
  }
  setenv("XDG_CONFIG_HOME", ConfigFolder().c_str(), 1);
  setenv("XDG_STATE_HOME", StateFolder().c_str(), 1);
  NextRun();
}

SendFieldFolders::~SendFieldFolders() {
  setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
  setenv("XDG_STATE_HOME", m_oldState.c_str(), 1);
  SetCommandLineSettings({});
  NextRun();
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

void SendFieldFolders::NextRun() const {
  testing_support::ForgetSendFieldState();
  testing_support::ForgetReceiveSettings();
  ResetTlsChoices();
}

void SendFieldFolders::NextRun(const CommandLineSyntax& syntax, std::vector<std::string> options) const {
  options.insert(options.begin(), "program");
  // These pointers lead into the strings of options, so the program name has to be inserted first:
  // an insertion could move them.
  std::vector<char*> argv;
  for (std::string& word : options) argv.push_back(word.data());
  const ParsedCommandLine parsed = ParseCommandLine(syntax, static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(parsed.request, ParsedCommandLine::Request::Run) << parsed.error;
  SetCommandLineSettings(parsed.settings);
  NextRun();
}
