#pragma once
// The saved messages of a run, in the order the menu lists them: the user's own, which are kept
// between runs, then those a profile brought for this run alone, under the profile's name. Only
// the user's own are saved, renamed, moved or removed; a name is unique among them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/sending/SavedMessage.h"

class SavedMessages {
 public:
  std::size_t Count() const { return m_own.size() + m_run.size(); }
  // The message at the menu's index; null past the end.
  const SavedMessage* At(std::size_t index) const;
  bool IsOwn(std::size_t index) const { return index < m_own.size(); }

  const std::vector<SavedMessage>& Own() const { return m_own; }
  void SetOwn(std::vector<SavedMessage> own) { m_own = std::move(own); }
  const std::vector<SavedMessage>& Run() const { return m_run; }
  const std::u16string& RunName() const { return m_runName; }
  // A profile's messages, after the own ones, for this run.
  void SetRun(std::u16string profileName, std::vector<SavedMessage> messages);

  // The index of the own message with that name.
  std::optional<std::size_t> FindOwn(std::u16string_view name) const;
  // Replaces the own message of the same name where it stands, or adds it at the end of the own
  // ones. Returns its index.
  std::size_t Save(SavedMessage message);
  // An own message takes a name no other own message has; false, with nothing changed, otherwise.
  bool Rename(std::size_t index, std::u16string name);
  // The own message at index; false for any other index.
  bool Replace(std::size_t index, SavedMessage message);
  bool Remove(std::size_t index);
  // Moves an own message one place up (-1) or down (+1) among the own ones; returns its index
  // afterwards, unchanged when it cannot move.
  std::size_t Move(std::size_t index, int step);

 private:
  std::vector<SavedMessage> m_own;
  std::vector<SavedMessage> m_run;
  std::u16string m_runName;
};
