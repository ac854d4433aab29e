#pragma once
// The program's side of the saved messages: the run's list, kept in the settings file after
// every change and told to the layer for the send field's menu; Save Message…, sending one, and
// the Edit Saved Messages dialog's buttons. Sending and repeating are the window's (Hooks): a
// saved message goes the one road Send takes.
#include <functional>
#include <optional>

#include "platform/ui/Wnd.h"
#include "shared/sending/SavedMessages.h"

class SavedMessageCommands {
 public:
  struct Hooks {
    std::function<BOOL(const SavedMessage&)> send;    // as Send sends; FALSE when refused
    std::function<void(const SavedMessage&)> repeat;  // asks how often, then sends it on a beat
    std::function<void(const CString&)> report;       // a line in the window's log
  };

  SavedMessageCommands(CWnd& owner, Hooks hooks) : m_owner(owner), m_hooks(std::move(hooks)) {}

  // Reads the kept messages and shows them in the menu.
  void Load();
  // A profile's messages for this run, after the user's own, under its name.
  void AddRunMessages(std::u16string profileName, std::vector<SavedMessage> messages);
  const SavedMessages& Messages() const { return m_messages; }

  // Save Message…: a text Send would refuse is refused in the same box; otherwise asks for a name
  // (one in use is replaced only when the person says so) and keeps the text as typed with the
  // choices given.
  void Save(const CString& text, const SendSettings& choices);
  // The message at the menu's index, sent at once; FALSE when there is none or it was refused.
  BOOL Send(std::size_t index);
  // Edit Saved Messages…
  void Edit();

 private:
  // Asks for a name until it is free, or the person lets the message of that name go (its
  // index then), or cancels (false). `self` is the message being renamed, whose own name is free.
  bool AskName(const CString& caption, CString& name, std::optional<std::size_t> self);
  void Rename(std::size_t index);
  // Import… and Export…: a profile's "messages" section, read into the own messages (a name in
  // use is replaced only when the person says so) or written from them. The problem, or empty.
  CString Import(const std::string& path);
  CString Export(const std::string& path);
  void EditText(std::size_t index);
  // Writes the own messages to the settings file and shows them all in the menu.
  void Keep();
  void ShowMenu();

  CWnd& m_owner;
  Hooks m_hooks;
  SavedMessages m_messages;
  bool m_keepProblemSaid = false;
};
