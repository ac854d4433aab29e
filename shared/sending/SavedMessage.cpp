// A saved message's choices and bytes.
#include "shared/sending/SavedMessage.h"

#include <algorithm>

SavedMessage MakeSavedMessage(std::u16string name, std::u16string text, const SendSettings& choices) {
  SavedMessage message;
  message.name = std::move(name);
  message.text = std::move(text);
  message.hex = choices.hex;
  message.escapes = choices.escapes;
  message.lineEnding = choices.lineEnding;
  return message;
}

SendSettings ChoicesOf(const SavedMessage& message) {
  SendSettings choices;
  choices.hex = message.hex;
  choices.escapes = message.escapes;
  choices.lineEnding = message.lineEnding;
  return choices;
}

OutgoingBytes BytesOf(const SavedMessage& message, UINT codePage) {
  return MakeOutgoingBytes(CString(message.text), ChoicesOf(message), codePage);
}

CString BytesPreview(std::string_view bytes) {
  constexpr std::size_t kShown = 32;
  constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  const std::size_t shown = std::min(bytes.size(), kShown);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (i > 0) text += u' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  if (bytes.size() > kShown) text += u" \u2026";
  return CString(std::move(text));
}
