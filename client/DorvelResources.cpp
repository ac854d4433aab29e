// What Dorvel carries besides its code: its window's template and its command line; the
// string and the icon both programs carry come from shared/.
#include <iterator>

#include "client/DorvelApp.h"
#include "client/Resource.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/TlsChoices.h"
#include "shared/ProgramResources.h"
#include "shared/StartProfile.h"

namespace {

// In tab order; the first control has the focus when the window opens. In a larger window the
// lists take the room: Receive Message two thirds of the extra height, the log one third.
constexpr DialogItem kMainDialogItems[] = {
    {ControlKind::PushButton, IDC_CONNECT, u"Connect", 239, 25, 50, 14, kTabStopStyle, {Across::KeepRight}},
    {ControlKind::Edit, IDC_PORT, u"", 165, 26, 62, 14, kEditStyle},
    {ControlKind::IPAddress, IDC_IPADDRESS, u"", 18, 26, 136, 14, kTabStopStyle},
    {ControlKind::Edit, IDC_SEND_TEXT, u"", 18, 62, 210, 14, kSendFieldStyle, {Across::Stretch}},
    {ControlKind::PushButton, IDC_SEND, u"Send", 239, 62, 50, 14, kTabStopStyle, {Across::KeepRight}},
    {ControlKind::ListBox, IDC_RECV_LIST, u"", 18, 98, 273, 99, kReceivedListStyle, {Across::Stretch, 2}},
    {ControlKind::ListBox, IDC_LOG_LIST, u"", 18, 219, 273, 40, kMessageListStyle | WS_HSCROLL, {Across::Stretch, 1}},
    {ControlKind::Static, -1, u"Receive Message:", 20, 83, 59, 8, kLabelStyle},
    {ControlKind::Static, -1, u"IP:", 20, 13, 10, 8, kLabelStyle},
    {ControlKind::Static, -1, u"Port:", 166, 13, 17, 8, kLabelStyle},
    {ControlKind::Static, -1, u"Send Message:", 20, 48, 50, 8, kLabelStyle},
    {ControlKind::Static, -1, u"log:", 20, 205, 13, 8, kLabelStyle},
    {ControlKind::Static, -1, u"dorvel.example.org", 116, 267, 77, 8, kLabelStyle, {Across::Centre}},
};

constexpr DialogTemplate kMainDialog = {
    IDD_MAIN_DIALOG,
    u"Dorvel version 0.8.0",
    0, 0, 309, 287,
    kMainWindowStyle,
    8,
    kMainDialogItems, std::size(kMainDialogItems),
};
const DialogTemplate* const kDialogs[] = {&kMainDialog};

// The command line: each option fills a field of the window above or presses one of its buttons.
constexpr CommandLineOption kOptions[] = {
    {"--address", "A", OptionEffect::FillAddress, IDC_IPADDRESS, "the server's address (default 127.0.0.1)"},
    {"--port", "N", OptionEffect::FillText, IDC_PORT, "the server's port (default 6868)"},
    {"--connect", nullptr, OptionEffect::Press, IDC_CONNECT, "press Connect once the window is shown"},
    {"--reconnect", nullptr, OptionEffect::Setting, 0,
     "reconnect by itself when the connection ends or fails, for this run"},
    {"--tls", nullptr, OptionEffect::Setting, 0, "speak TLS with the server, for this run"},
    {"--tls-cert", "FILE", OptionEffect::Setting, 0, "a client certificate to show the server (PEM)",
     CheckTlsCertificateOption},
    {"--tls-key", "FILE", OptionEffect::Setting, 0, "the key of --tls-cert (PEM)", CheckTlsKeyOption},
    {"--tls-ca", "FILE", OptionEffect::Setting, 0, "trust the CAs in FILE (PEM) instead of the system's",
     CheckTlsCertificateOption},
    {"--tls-server-name", "NAME", OptionEffect::Setting, 0,
     "the name sent as SNI and checked in the certificate (default: the address)"},
    {"--tls-no-verify", nullptr, OptionEffect::Setting, 0, "do not check the server's certificate"},
    {"--profile", "FILE", OptionEffect::Setting, 0,
     "take the receive, send and reply choices of the profile FILE (JSON) for this run", CheckProfileOption,
     "cannot read profile"},
};
constexpr CommandLineSyntax kCommandLine = {
    KD_VERSION,
    "A TCP client for trying out connections by hand: it connects to one server, shows what it\n"
    "sends and sends typed text to it, once or on a beat (\"Repeat Send...\" in the send field's\n"
    "menu). \"Reconnect Automatically\" in the log's menu, or --reconnect, keeps it with a server\n"
    "that restarts. \"Use TLS\" in the log's menu, or --tls, speaks TLS with the server.",
    kOptions, std::size(kOptions), CheckTlsOptions};

}  // namespace

static_assert(IDP_SOCKETS_INIT_FAILED == kSocketsInitFailedStringId && IDR_MAINFRAME == kMainIconId);

const ResourceModule& DorvelResources() {
  static const ResourceModule module = ProgramResources(kDialogs, kCommandLine);
  return module;
}
