#pragma once
// A message kept by name to be sent again: the text exactly as typed and the choices it was typed
// under (hex, escapes, line ending), so that it goes out as the same bytes whatever the send
// field is set to when it is sent. Plain data.
#include <string>
#include <string_view>

#include "platform/text/CString.h"
#include "platform/text/CodePage.h"
#include "platform/text/SendSettings.h"
#include "shared/sending/OutgoingBytes.h"

struct SavedMessage {
  std::u16string name;
  std::u16string text;
  bool hex = false;
  bool escapes = false;
  LineEnding lineEnding = LineEnding::None;

  bool operator==(const SavedMessage&) const = default;
};

// The text with the choices of the send field that change its bytes; Enter Sends is not one.
SavedMessage MakeSavedMessage(std::u16string name, std::u16string text, const SendSettings& choices);
SendSettings ChoicesOf(const SavedMessage& message);

// What the message puts on the wire, or the refusal that Send would give its text.
OutgoingBytes BytesOf(const SavedMessage& message, UINT codePage = CP_THREAD_ACP);

// Bytes as the list of saved messages shows them: hex pairs of the first 32, then "…" when there
// are more.
CString BytesPreview(std::string_view bytes);
