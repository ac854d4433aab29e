#pragma once
// Fresh XDG config and state folders for the send field, for the life of a test: settings and
// history start empty, and what one run of the window remembers the next run in the same folders
// reads back (NextRun), with the command-line options of that run if any.
#include <string>
#include <vector>

struct CommandLineSyntax;

class SendFieldFolders {
 public:
  SendFieldFolders();
  ~SendFieldFolders();
  SendFieldFolders(const SendFieldFolders&) = delete;
  SendFieldFolders& operator=(const SendFieldFolders&) = delete;

  // The layer forgets what it read, as a program started again would.
  void NextRun() const;
  // The same, for a run started with these options (the program's syntax reads them); the
  // options hold until the next NextRun or the end of the test.
  void NextRun(const CommandLineSyntax& syntax, std::vector<std::string> options) const;
  std::string ConfigFolder() const { return m_folder + "/config"; }
  std::string StateFolder() const { return m_folder + "/state"; }

 private:
  std::string m_folder;
  std::string m_oldConfig, m_oldState;
};
