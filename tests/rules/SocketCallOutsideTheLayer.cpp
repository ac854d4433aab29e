// Program code as a newcomer might write it: a C library socket call on the layer's socket. Built
// once per call by the rules tests, each build must fail; built with no call chosen, it must pass,
// which shows that the failures come from the calls and not from the file.
#ifdef KD_WITH_SYSTEM_HEADERS
#include <sys/socket.h>  // even a stray system header does not let the call through
#include <unistd.h>
#endif

#include "platform/net/AsyncSocket.h"
#include "platform/net/Winsock.h"

void Program(CAsyncSocket& socket) {
#if defined(KD_CALL_LISTEN)
  listen(socket.m_hSocket, 5);
#elif defined(KD_CALL_LISTEN_ON_OBJECT)
  listen(socket, 5);
#elif defined(KD_CALL_SHUTDOWN)
  shutdown(socket.m_hSocket, SD_SEND);
#elif defined(KD_CALL_SEND)
  send(socket.m_hSocket, "x", 1, 0);
#elif defined(KD_CALL_RECV)
  char byte;
  recv(socket.m_hSocket, &byte, 1, 0);
#elif defined(KD_CALL_CLOSE)
  close(socket.m_hSocket);
#else
  winsock::listen(socket.m_hSocket, 5);
  winsock::shutdown(socket, SD_SEND);
#endif
}
