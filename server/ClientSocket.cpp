#include "server/ClientSocket.h"

#include <array>

#include "platform/Wnd.h"
#include "server/KestraneMessages.h"
#include "shared/MessageText.h"
#include "shared/ReceivedText.h"

namespace {
constexpr int kReceiveBufferSize = 8192;
}

void CClientSocket::OnReceive(int /*nErrorCode*/) {
  std::array<char, kReceiveBufferSize> buffer{};
  Receive(buffer.data(), kReceiveBufferSize, 0);

  CString line;
  line.Format(u"Client%d message: %s", m_nClientId, ConvertReceivedText(buffer.data(), buffer.size()));
  SendMessageW(m_hNotifyWnd, WM_RECV_MESSAGE, TextParam(line), 0);
}

void CClientSocket::OnClose(int /*nErrorCode*/) {
  // NOTE: the window deletes this object while handling the message; touch nothing afterwards.
  SendMessageW(m_hNotifyWnd, WM_CLIENT_CLOSE, static_cast<WPARAM>(m_nClientId), 0);
}
