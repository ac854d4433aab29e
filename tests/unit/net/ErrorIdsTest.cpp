// The one errno-to-Winsock table and the texts FormatMessageW gives for its ids.
#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/text/CString.h"
#include "platform/net/Winsock.h"
#include "platform/net/ErrorIds.h"

namespace {

struct ErrnoCase {
  int error;
  DWORD id;
};

// Several errno values share one id, so the table cannot be read backwards: EPIPE joins
// ECONNRESET, ENFILE joins EMFILE and EBADF joins ENOTSOCK. The FormatMessageW tests below depend
// on which errno's text such a shared id gives.
TEST(ErrorIds, ErrnoTable) {
  const ErrnoCase cases[] = {
      {EINVAL, WSAEINVAL},           {EWOULDBLOCK, WSAEWOULDBLOCK}, {EAGAIN, WSAEWOULDBLOCK},
      {EINPROGRESS, WSAEINPROGRESS}, {EADDRINUSE, WSAEADDRINUSE},   {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
      {ENETUNREACH, WSAENETUNREACH}, {ECONNABORTED, WSAECONNABORTED}, {ECONNRESET, WSAECONNRESET},
      {EPIPE, WSAECONNRESET},        {ETIMEDOUT, WSAETIMEDOUT},     {ECONNREFUSED, WSAECONNREFUSED},
      {EHOSTUNREACH, WSAEHOSTUNREACH}, {EMFILE, WSAEMFILE},         {ENFILE, WSAEMFILE},
      {EACCES, WSAEACCES},           {EBADF, WSAENOTSOCK},          {ENOTSOCK, WSAENOTSOCK},
      {ENOTCONN, WSAENOTCONN},       {ENOBUFS, WSAENOBUFS},         {EISCONN, WSAEISCONN},
      {ESHUTDOWN, WSAESHUTDOWN},     {EINTR, WSAEINTR},             {ENOENT, WSAEINVAL},  // no closer id
  };
  for (const ErrnoCase& c : cases) {
    // The same line checks every row, so a failure prints the errno's text to show which one
    // broke.
    EXPECT_EQ(c.id, net::ErrorIdFromErrno(c.error)) << std::strerror(c.error);
  }
}

TEST(ErrorIds, ResolverTable) {
  EXPECT_EQ(static_cast<DWORD>(WSAHOST_NOT_FOUND), net::ErrorIdFromResolver(EAI_NONAME, 0));
  EXPECT_EQ(static_cast<DWORD>(WSATRY_AGAIN), net::ErrorIdFromResolver(EAI_AGAIN, 0));
  EXPECT_EQ(static_cast<DWORD>(WSANO_RECOVERY), net::ErrorIdFromResolver(EAI_FAIL, 0));
  // EAI_SYSTEM only says that the cause is in errno, so the second argument decides here. The
  // other rows pass 0 there.
  EXPECT_EQ(static_cast<DWORD>(WSAECONNREFUSED), net::ErrorIdFromResolver(EAI_SYSTEM, ECONNREFUSED));
}

// An id's text is the C library's text for the errno it came from, in the user's language.
TEST(FormatMessage, KnownIdGivesTheTextOfItsErrnoInABufferForLocalFree) {
  const struct {
    DWORD id;
    int error;
  } cases[] = {{WSAECONNRESET, ECONNRESET}, {WSAEWOULDBLOCK, EWOULDBLOCK}, {WSAEMFILE, EMFILE},
               {WSAENOTSOCK, ENOTSOCK},     {WSAEADDRINUSE, EADDRINUSE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    LPWSTR text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call stores a pointer to its own buffer, so the
    // address of text is passed, cast to the parameter's type.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, c.id,
        LANG_USER_DEFAULT, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // A null text must end the test here, because the string built from it below would read
    // through null.
    ASSERT_NE(nullptr, text);
    const std::u16string expected = FromUtf8(std::strerror(c.error));
    // The returned length leaves out the terminator.
    EXPECT_EQ(expected.size(), length);
    EXPECT_EQ(expected, std::u16string(text));
    EXPECT_EQ(nullptr, LocalFree(text));
  }
}

TEST(FormatMessage, UnknownIdGivesNoText) {
  for (DWORD id : {DWORD{0}, DWORD{2}, DWORD{10000}, DWORD{10099}, DWORD{12345}}) {
    // Starting from a pointer that is not null makes the check below prove that the failed call
    // itself wrote null.
    LPWSTR text = reinterpret_cast<LPWSTR>(&id);  // must be cleared
    EXPECT_EQ(0u, FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, id,
                                 LANG_USER_DEFAULT, reinterpret_cast<LPWSTR>(&text), 0, nullptr))
        << id;
    EXPECT_EQ(nullptr, text);
  }
}

TEST(FormatMessage, ResolverIdGivesTheResolversText) {
  LPWSTR text = nullptr;
  ASSERT_LT(0u, FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                               WSAHOST_NOT_FOUND, LANG_USER_DEFAULT, reinterpret_cast<LPWSTR>(&text), 0, nullptr));
  EXPECT_EQ(FromUtf8(gai_strerror(EAI_NONAME)), std::u16string(text));
  LocalFree(text);
}

TEST(LastError, IsPerThread) {
  SetLastError(WSAEINVAL);
  // Starts at 1 so that the expected 0 can only have come from the new thread's GetLastError.
  DWORD seenByOtherThread = 1;
  // Joining first means the other thread has finished writing before the value is read.
  std::thread([&] { seenByOtherThread = GetLastError(); }).join();
  EXPECT_EQ(0u, seenByOtherThread);
  EXPECT_EQ(static_cast<DWORD>(WSAEINVAL), GetLastError());
}

}  // namespace
