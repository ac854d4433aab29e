// What Kestrane carries besides its code: its window's template and its command line; the
// string and the icon both programs carry come from shared/.
#include <iterator>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/TlsChoices.h"
#include "server/KestraneApp.h"
#include "server/Resource.h"
#include "shared/ProgramResources.h"
#include "shared/StartProfile.h"

namespace {

// Several clients at once take a command (Send, Disconnect, Reset); each entry's tip gives its counts.
constexpr ControlStyle kClientListStyle = kSortedListStyle | LBS_EXTENDEDSEL | LBS_ITEMTIPS;

// In tab order; the first control has the focus when the window opens. In a larger window the
// lists take the room: Receive Message half of the extra height, the other two a quarter each.
constexpr DialogItem kMainDialogItems[] = {
    {ControlKind::PushButton, IDC_LISTEN, u"Listen", 239, 26, 50, 14, kTabStopStyle, {Across::KeepRight}},
    {ControlKind::Edit, IDC_PORT, u"", 165, 26, 62, 14, kEditStyle},
    {ControlKind::IPAddress, IDC_IPADDRESS, u"", 18, 26, 136, 14, kTabStopStyle},
    {ControlKind::ListBox, IDC_CLIENT_LIST, u"", 18, 61, 273, 40, kClientListStyle, {Across::Stretch, 1}},
    {ControlKind::Edit, IDC_SEND_TEXT, u"", 18, 123, 210, 14, kSendFieldStyle, {Across::Stretch}},
    {ControlKind::PushButton, IDC_SEND, u"Send", 239, 123, 50, 14, kTabStopStyle, {Across::KeepRight}},
    {ControlKind::ListBox, IDC_RECV_LIST, u"", 18, 159, 273, 99, kReceivedListStyle, {Across::Stretch, 2}},
    {ControlKind::ListBox, IDC_LOG_LIST, u"", 18, 280, 273, 40, kMessageListStyle, {Across::Stretch, 1}},
    {ControlKind::Static, -1, u"Receive Message:", 20, 144, 59, 8, kLabelStyle},
    {ControlKind::Static, -1, u"IP:", 20, 13, 10, 8, kLabelStyle},
    {ControlKind::Static, -1, u"Port:", 166, 13, 17, 8, kLabelStyle},
    {ControlKind::Static, -1, u"Send Message:", 20, 109, 50, 8, kLabelStyle},
    {ControlKind::Static, -1, u"log:", 20, 266, 13, 8, kLabelStyle},
    {ControlKind::Static, -1, u"Connected Clients:", 20, 48, 62, 8, kLabelStyle},
    {ControlKind::Static, -1, u"kestrane.example.org", 116, 328, 77, 8, kLabelStyle, {Across::Centre}},
};

constexpr DialogTemplate kMainDialog = {
    IDD_MAIN_DIALOG,
    u"Kestrane version 0.8.0",
    0, 0, 309, 350,
    kMainWindowStyle,
    8,
    kMainDialogItems, std::size(kMainDialogItems),
};
const DialogTemplate* const kDialogs[] = {&kMainDialog};

// The command line: each option fills a field of the window above or presses one of its buttons.
constexpr CommandLineOption kOptions[] = {
    {"--address", "A", OptionEffect::FillAddress, IDC_IPADDRESS, "the address to listen on (default 127.0.0.1)"},
    {"--port", "N", OptionEffect::FillText, IDC_PORT, "the port to listen on (default 6868)"},
    {"--listen", nullptr, OptionEffect::Press, IDC_LISTEN, "press Listen once the window is shown"},
    {"--tls", nullptr, OptionEffect::Setting, 0, "speak TLS with every client, for this run"},
    {"--tls-cert", "FILE", OptionEffect::Setting, 0,
     "the server's certificate (PEM; default: a self-signed one, made once)", CheckTlsCertificateOption},
    {"--tls-key", "FILE", OptionEffect::Setting, 0, "the key of --tls-cert (PEM)", CheckTlsKeyOption},
    {"--tls-ca", "FILE", OptionEffect::Setting, 0,
     "ask clients for a certificate, checked against the CAs in FILE (PEM)", CheckTlsCertificateOption},
    {"--profile", "FILE", OptionEffect::Setting, 0,
     "take the receive, send and reply choices of the profile FILE (JSON) for this run", CheckProfileOption,
     "cannot read profile"},
};
constexpr CommandLineSyntax kCommandLine = {
    KD_VERSION,
    "A TCP server for trying out connections by hand: it lists the clients that connect, shows\n"
    "what they send, sends typed text to those selected, once or on a beat (\"Repeat Send...\" in\n"
    "the send field's menu), and ends or resets them from the list's menu. \"Use TLS\" in the log's\n"
    "menu, or --tls, makes it a TLS server.",
    kOptions, std::size(kOptions), CheckTlsOptions};

}  // namespace

static_assert(IDP_SOCKETS_INIT_FAILED == kSocketsInitFailedStringId && IDR_MAINFRAME == kMainIconId);

const ResourceModule& KestraneResources() {
  static const ResourceModule module = ProgramResources(kDialogs, kCommandLine);
  return module;
}
