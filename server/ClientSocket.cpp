#include "server/ClientSocket.h"

#include <array>

#include "platform/ui/Wnd.h"
#include "server/KestraneMessages.h"
#include "shared/MessageText.h"
#include "shared/ReceivedRow.h"

namespace {
constexpr int kReceiveBufferSize = 8192;
}

void CClientSocket::OnReceive(int /*nErrorCode*/) {
  // Only the bytes the read wrote are looked at, so the buffer is not cleared first; a failed
  // read or the end of the stream gives an empty text.
  std::array<char, kReceiveBufferSize> buffer;
  const int received = Receive(buffer.data(), kReceiveBufferSize, 0);

  CString line;
  line.Format(u"Client%d message: ", m_nClientId);
  AppendReceivedBytes(line, buffer.data(), received > 0 ? static_cast<std::size_t>(received) : 0);
  SendMessageW(m_hNotifyWnd, WM_RECV_MESSAGE, TextParam(line), 0);
}

void CClientSocket::OnClose(int /*nErrorCode*/) {
  // NOTE: the window deletes this object while handling the message; touch nothing afterwards.
  SendMessageW(m_hNotifyWnd, WM_CLIENT_CLOSE, static_cast<WPARAM>(m_nClientId), 0);
}
