// The run's saved messages: the own ones, then a profile's.
#include "shared/sending/SavedMessages.h"

#include <utility>

const SavedMessage* SavedMessages::At(std::size_t index) const {
  if (index < m_own.size()) return &m_own[index];
  index -= m_own.size();
  return index < m_run.size() ? &m_run[index] : nullptr;
}

void SavedMessages::SetRun(std::u16string profileName, std::vector<SavedMessage> messages) {
  m_runName = std::move(profileName);
  m_run = std::move(messages);
}

std::optional<std::size_t> SavedMessages::FindOwn(std::u16string_view name) const {
  for (std::size_t i = 0; i < m_own.size(); ++i) {
    if (m_own[i].name == name) return i;
  }
  return std::nullopt;
}

std::size_t SavedMessages::Save(SavedMessage message) {
  if (const std::optional<std::size_t> index = FindOwn(message.name)) {
    m_own[*index] = std::move(message);
    return *index;
  }
  m_own.push_back(std::move(message));
  return m_own.size() - 1;
}

bool SavedMessages::Rename(std::size_t index, std::u16string name) {
  if (index >= m_own.size() || name.empty()) return false;
  const std::optional<std::size_t> other = FindOwn(name);
  if (other && *other != index) return false;
  m_own[index].name = std::move(name);
  return true;
}

bool SavedMessages::Replace(std::size_t index, SavedMessage message) {
  if (index >= m_own.size()) return false;
  m_own[index] = std::move(message);
  return true;
}

bool SavedMessages::Remove(std::size_t index) {
  if (index >= m_own.size()) return false;
  m_own.erase(m_own.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

std::size_t SavedMessages::Move(std::size_t index, int step) {
  if (index >= m_own.size()) return index;
  if (step < 0 && index == 0) return index;
  const std::size_t to = step < 0 ? index - 1 : index + 1;
  if (to >= m_own.size()) return index;
  std::swap(m_own[index], m_own[to]);
  return to;
}
