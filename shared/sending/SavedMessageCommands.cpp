// Saving, sending and editing the saved messages.
#include "shared/sending/SavedMessageCommands.h"

#include "platform/ui/dialog/MessageNameDialog.h"
#include "platform/ui/dialog/SavedMessageTextDialog.h"
#include "platform/ui/dialog/SavedMessagesDialog.h"
#include "platform/ui/sendfield/SavedMessageMenu.h"
#include "platform/ui/lists/ReplacingFile.h"
#include "shared/profile/ProfileReader.h"
#include "shared/profile/ProfileWriter.h"
#include "shared/sending/ProfileMessages.h"
#include "shared/sending/SavedMessagesForm.h"

void SavedMessageCommands::Load() {
  m_messages.SetOwn(DecodeSavedMessages(ReadSavedMessagesSetting()));
  ShowMenu();
}

void SavedMessageCommands::AddRunMessages(std::u16string profileName, std::vector<SavedMessage> messages) {
  m_messages.SetRun(std::move(profileName), std::move(messages));
  ShowMenu();
}

void SavedMessageCommands::Save(const CString& text, const SendSettings& choices) {
  // A text Send would refuse is refused now, as Send says it: kept, it could never go, and an
  // export of it would be refused by the import.
  const CString refusal = MakeOutgoingBytes(text, choices).refusal;
  if (!refusal.IsEmpty()) {
    m_owner.MessageBox(refusal, nullptr, MB_OK);
    return;
  }
  CString name;
  if (!AskName(u"Save Message", name, std::nullopt)) return;
  m_messages.Save(MakeSavedMessage(std::u16string(name.view()), std::u16string(text.view()), choices));
  Keep();
}

BOOL SavedMessageCommands::Send(std::size_t index) {
  const SavedMessage* message = m_messages.At(index);
  if (!message || !m_hooks.send) return FALSE;
  // A copy: the box of a refusal runs a loop in which the list may change.
  const SavedMessage sending = *message;
  return m_hooks.send(sending);
}

bool SavedMessageCommands::AskName(const CString& caption, CString& name, std::optional<std::size_t> self) {
  const std::optional<std::u16string> own = self ? std::optional(m_messages.At(*self)->name) : std::nullopt;
  while (true) {
    CMessageNameDialog ask(&m_owner, caption);
    ask.m_strName = name;
    if (ask.DoModal() != IDOK) return false;
    name = ask.m_strName;
    const std::optional<std::size_t> taken = m_messages.FindOwn(name.view());
    if (!taken || (own && name.view() == *own)) return true;
    CString question;
    question.Format(u"A saved message named \"%s\" exists already. Replace it?", name);
    if (m_owner.MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES) return true;
  }
}

void SavedMessageCommands::Edit() {
  CSavedMessagesDialog::Actions actions;
  actions.rows = [this] {
    std::vector<SavedMessageRow> rows;
    for (std::size_t i = 0; i < m_messages.Count(); ++i) {
      const SavedMessage& message = *m_messages.At(i);
      const OutgoingBytes bytes = BytesOf(message);
      rows.push_back({CString(message.name), bytes.refusal.IsEmpty() ? BytesPreview(bytes.bytes) : bytes.refusal,
                      m_messages.IsOwn(i) ? CString() : CString(m_messages.RunName())});
    }
    return rows;
  };
  actions.send = [this](std::size_t row) { Send(row); };
  actions.edit = [this](std::size_t row) { EditText(row); };
  actions.rename = [this](std::size_t row) { Rename(row); };
  actions.remove = [this](std::size_t row) {
    if (m_messages.Remove(row)) Keep();
  };
  actions.move = [this](std::size_t row, int step) {
    const std::size_t moved = m_messages.Move(row, step);
    if (moved != row) Keep();
    return moved;
  };
  actions.importFile = [this](const std::string& path) { return Import(path); };
  actions.exportFile = [this](const std::string& path) { return Export(path); };
  CSavedMessagesDialog dialog(&m_owner, std::move(actions));
  if (dialog.DoModal() != CSavedMessagesDialog::kRepeat) return;
  if (const SavedMessage* message = m_messages.At(dialog.m_nRepeat); message && m_hooks.repeat) {
    m_hooks.repeat(*message);
  }
}

void SavedMessageCommands::Rename(std::size_t index) {
  if (!m_messages.IsOwn(index)) return;
  const std::u16string before = m_messages.At(index)->name;
  CString name(before);
  if (!AskName(u"Rename Saved Message", name, index)) return;
  // The boxes ran loops of their own: find both messages again by name.
  const std::optional<std::size_t> renamed = m_messages.FindOwn(before);
  if (!renamed) return;
  const std::optional<std::size_t> replaced = m_messages.FindOwn(name.view());
  if (replaced && *replaced != *renamed) {
    m_messages.Remove(*replaced);
    m_messages.Rename(*replaced < *renamed ? *renamed - 1 : *renamed, std::u16string(name.view()));
  } else {
    m_messages.Rename(*renamed, std::u16string(name.view()));
  }
  Keep();
}

void SavedMessageCommands::EditText(std::size_t index) {
  if (!m_messages.IsOwn(index)) return;
  const SavedMessage before = *m_messages.At(index);
  CSavedMessageTextDialog dialog(&m_owner, [](const CString& text, const SendSettings& choices) {
    return MakeOutgoingBytes(text, choices).refusal;
  });
  dialog.m_strText = CString(before.text);
  dialog.m_choices = ChoicesOf(before);
  if (dialog.DoModal() != IDOK) return;
  const std::optional<std::size_t> now = m_messages.FindOwn(before.name);
  if (!now) return;
  m_messages.Replace(*now, MakeSavedMessage(before.name, std::u16string(dialog.m_strText.view()), dialog.m_choices));
  Keep();
}

void SavedMessageCommands::Keep() {
  const CString problem = WriteSavedMessagesSetting(EncodeSavedMessages(m_messages.Own()));
  if (!problem.IsEmpty() && !m_keepProblemSaid && m_hooks.report) {
    m_keepProblemSaid = true;
    m_hooks.report(problem);
  }
  ShowMenu();
}

void SavedMessageCommands::ShowMenu() {
  std::vector<CString> names;
  for (std::size_t i = 0; i < m_messages.Count(); ++i) names.emplace_back(m_messages.At(i)->name);
  SetSavedMessageMenu(std::move(names), m_messages.Own().size(), CString(m_messages.RunName()));
}

CString SavedMessageCommands::Import(const std::string& path) {
  const ProfileReading reading = ReadProfileFile(path);
  std::string refusal = reading.refusal;
  ProfileMessagesReading messages;
  if (refusal.empty() && !reading.profile.messages) refusal = "it has no \"messages\" section";
  if (refusal.empty()) {
    messages = ReadProfileMessages(*reading.profile.messages);
    refusal = messages.refusal;
  }
  if (!refusal.empty()) return CString(FromUtf8("Cannot import " + path + ": " + refusal));
  bool changed = false;
  for (SavedMessage& message : messages.messages) {
    if (m_messages.FindOwn(message.name)) {
      CString question;
      question.Format(u"A saved message named \"%s\" exists already. Replace it?", CString(message.name));
      if (m_owner.MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) continue;
    }
    m_messages.Save(std::move(message));
    changed = true;
  }
  if (changed) Keep();
  return CString();
}

CString SavedMessageCommands::Export(const std::string& path) {
  Profile profile;
  profile.messages = ToProfileMessages(m_messages.Own());
  ui::ReplacingFile file(path);
  if (file.Open() && file.Write(WriteProfile(profile)) && file.Commit()) return CString();
  return CString(FromUtf8("Cannot export to " + path + ": ")) + CString(file.Reason());
}
