// Error ids and their texts. A Winsock id stands for the errno it came from, so its text is the
// C library's text for that errno, in the language of the user's locale.
#include "platform/net/ErrorIds.h"

#include <netdb.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string_view>

#include "platform/text/CodePage.h"
#include "platform/net/WinsockErrors.h"

namespace net {
namespace {

struct ErrnoRow {
  int error;
  DWORD id;
};

// Where several errno values share an id, the first row is the one whose text the id shows.
constexpr ErrnoRow kErrnoTable[] = {
    {EINTR, WSAEINTR},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},  // a firewall rule refusing a connect
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EAGAIN, WSAEWOULDBLOCK},  // EWOULDBLOCK is the same value here
    {EINPROGRESS, WSAEINPROGRESS},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EBADF, WSAENOTSOCK},  // a closed or never opened handle is "not a socket" to Winsock
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {ENOPROTOOPT, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EPFNOSUPPORT, WSAEPFNOSUPPORT},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    // Linux reports a peer's reset as EPIPE once the peer had also sent its FIN, and a send
    // after a reset as EPIPE too: to the programs both are a connection the peer reset.
    {EPIPE, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {ENAMETOOLONG, WSAENAMETOOLONG},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
    {ETOOMANYREFS, 10059},  // WSAETOOMANYREFS
    {ELOOP, 10062},         // WSAELOOP
    {ENOTEMPTY, 10066},     // WSAENOTEMPTY
    {EUSERS, 10068},        // WSAEUSERS
    {EDQUOT, 10069},        // WSAEDQUOT
    {ESTALE, 10070},        // WSAESTALE
    {EREMOTE, 10071},       // WSAEREMOTE
};

struct ResolverRow {
  int eaiCode;
  DWORD id;
};

constexpr ResolverRow kResolverTable[] = {
    {EAI_NONAME, WSAHOST_NOT_FOUND},
    {EAI_AGAIN, WSATRY_AGAIN},
    {EAI_FAIL, WSANO_RECOVERY},
    {EAI_NODATA, WSANO_DATA},
    {EAI_ADDRFAMILY, WSANO_DATA},  // the name exists but has no IPv4 address
};

// The messages of the user's locale, with the charset they come in. Made once: the locale
// does not change while the program runs.
class UserMessages {
 public:
  UserMessages() {
    m_locale = newlocale(LC_CTYPE_MASK | LC_MESSAGES_MASK, "", nullptr);
    if (!m_locale) m_locale = newlocale(LC_CTYPE_MASK | LC_MESSAGES_MASK, "C", nullptr);
  }
  UserMessages(const UserMessages&) = delete;
  UserMessages& operator=(const UserMessages&) = delete;
  ~UserMessages() { freelocale(m_locale); }

  std::u16string ErrnoText(int error) const { return ToUtf16(strerror_l(error, m_locale)); }

  // gai_strerror has no locale parameter: it translates with the thread's locale.
  std::u16string ResolverText(int eaiCode) const {
    const locale_t previous = uselocale(m_locale);
    std::u16string text = ToUtf16(gai_strerror(eaiCode));
    uselocale(previous);
    return text;
  }

 private:
  // The texts come in the charset of the user's locale, which is the thread's code page.
  static std::u16string ToUtf16(const char* text) {
    const int length = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) return {};
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, out.data(), length);
    out.resize(static_cast<std::size_t>(length) - 1);  // the terminating zero
    return out;
  }

  locale_t m_locale = nullptr;
};

const UserMessages& Messages() {
  static const UserMessages messages;
  return messages;
}

}  // namespace

DWORD ErrorIdFromErrno(int error) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.error == error) return row.id;
  }
  return WSAEINVAL;
}

DWORD ErrorIdFromResolver(int eaiCode, int error) {
  if (eaiCode == EAI_SYSTEM) return ErrorIdFromErrno(error);
  if (eaiCode == EAI_MEMORY) return WSAENOBUFS;
  for (const ResolverRow& row : kResolverTable) {
    if (row.eaiCode == eaiCode) return row.id;
  }
  return WSANO_RECOVERY;
}

std::u16string ErrorText(DWORD id) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.id == id) return Messages().ErrnoText(row.error);
  }
  for (const ResolverRow& row : kResolverTable) {
    if (row.id == id) return Messages().ResolverText(row.eaiCode);
  }
  return {};
}

std::u16string ErrnoText(int error) { return Messages().ErrnoText(error); }

}  // namespace net
