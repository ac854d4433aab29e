/*
 * Supplies the benchmarks with their clocks, their memory, CPU and socket figures from /proc and
 * the kernel, and two helpers: one runs a program as a child process, the other drives a dialog's
 * window. A child is started with pipes on its standard input and output, spoken to a line at a
 * time, and finally reaped by Wait, which also yields its exit status, CPU time and peak memory.
 * The window helper answers message boxes itself, so that none holds up a run. Figures end up in
 * Result, which prints them as tab-separated lines. Several readings use -1 for "not available",
 * so check before doing arithmetic with them.
 */
#include "bench/support/BenchSupport.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/testing/Testing.h"
#include "platform/text/WinTypes.h"
#include "platform/ui/Wnd.h"

extern char** environ;

namespace bench {

// Monotonic, so a change of the wall clock cannot distort an interval. Only differences between
// two readings mean anything.
std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double SecondsSince(std::int64_t startNs) { return static_cast<double>(NowNs() - startNs) / 1e9; }

// A pid of 0 means this process. The colon in the searched name keeps a field from matching a
// longer one, and strtol skips the blanks and stops at the unit: "VmRSS:  5120 kB" gives 5120. A
// process that has gone gives -1.
long StatusKb(const char* field, pid_t pid) {
  const std::string path = pid ? "/proc/" + std::to_string(pid) + "/status" : "/proc/self/status";
  std::ifstream status(path);
  const std::string wanted = std::string(field) + ":";
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(wanted, 0) == 0) return std::strtol(line.c_str() + wanted.size(), nullptr, 10);
  return -1;
}

int Descriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
    ::closedir(dir);
  }
  // With descriptors 0, 1 and 2 open the loop counts four entries, and this gives 3.
  return count - 1;  // the directory's own
}

// User plus system time of all the threads in this process; children are not included.
double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double RunQueueSeconds() {
  // /proc/self/schedstat: time on a CPU, time waiting on a run queue (ns), time slices.
  std::ifstream stat("/proc/self/schedstat");
  // Where the file cannot be read both stay 0, so the result is 0 and not an error.
  long long running = 0, waiting = 0;
  stat >> running >> waiting;
  return static_cast<double>(waiting) / 1e9;
}

// Raises the soft limit if it is below the wanted one, never lowers it, and returns the limit then
// in force, which may be less than wanted.
long RaiseDescriptorLimit(long wanted) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  const auto want = static_cast<rlim_t>(wanted);
  if (limit.rlim_cur < want) {
    rlimit raised{want, std::max(limit.rlim_max, want)};
    if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) {
      // Raising the hard limit needs privilege; without it, settle for the hard limit as it is.
      // Soft 1024, hard 4096 and 10000 wanted gives 4096.
      raised = {limit.rlim_max, limit.rlim_max};
      ::setrlimit(RLIMIT_NOFILE, &raised);
    }
    ::getrlimit(RLIMIT_NOFILE, &limit);
  }
  return static_cast<long>(limit.rlim_cur);
}

int ConnectTo(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // The handshake completes in the listener's queue, so this blocking connect returns at once.
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  // The caller owns the descriptor. It was made non-blocking only after connecting, since a
  // non-blocking connect would return before the connection was made.
  return fd;
}

long long FileBytes(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still 0 here, which asks the kernel to choose one; getsockname then tells which.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("no free port");
  ::close(fd);
  return ntohs(address.sin_port);
}

// Looks at least once, even with a timeout of 0. Port 6699 is sought as ":1A2B", on any local
// address, but in the IPv4 table only.
bool WaitListening(std::uint16_t port, int timeoutMs) {
  // /proc/net/tcp: "sl local_address rem_address st ...", addresses as hex "0100007F:1A2B", LISTEN is 0A.
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  const std::int64_t deadline = NowNs() + timeoutMs * 1'000'000LL;
  do {
    std::ifstream table("/proc/net/tcp");
    std::string sl, local, remote, state;
    std::string rest;
    std::getline(table, rest);  // header
    while (table >> sl >> local >> remote >> state) {
      if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0) return true;
      std::getline(table, rest);
    }
    ::usleep(1000);
  } while (NowNs() < deadline);
  return false;
}

// The kernel's running total, not this program's own: take the difference of two readings. Names
// and values are read in step, so the value matches the name by position.
long long ListenOverflows() {
  // Two lines per group: names, then values.
  std::ifstream netstat("/proc/net/netstat");
  std::string names, values;
  while (std::getline(netstat, names) && std::getline(netstat, values)) {
    if (names.rfind("TcpExt:", 0) != 0) continue;
    std::istringstream n(names), v(values);
    std::string name, value;
    while (n >> name && v >> value)
      if (name == "ListenOverflows") return std::stoll(value);
  }
  return -1;
}

std::string Tool(const std::string& name) { return std::string(KD_BENCH_TOOLS) + "/" + name; }

Child::Child(const std::vector<std::string>& argv) {
  int in[2], out[2];
  // Close-on-exec keeps the parent's pipe ends out of the child; the copies made by dup2 below
  // lack the flag and survive. A child holding the write end of its own input would never see it
  // end.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int error = ::posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  m_in = in[1];
  m_out = out[0];
  if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
  ::fcntl(m_out, F_SETFL, O_NONBLOCK);
}

// Wait(0) first collects a child that has already ended, so signals go only to one still running.
// It gets two seconds to obey SIGTERM before SIGKILL.
Child::~Child() {
  if (m_pid > 0 && Wait(0) == -1) {
    ::kill(m_pid, SIGTERM);
    if (Wait(2000) == -1) {
      ::kill(m_pid, SIGKILL);
      Wait(2000);
    }
  }
  if (m_in >= 0) ::close(m_in);
  if (m_out >= 0) ::close(m_out);
}

void Child::WriteLine(const std::string& line) {
  const std::string text = line + "\n";
  if (::write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    std::fprintf(stderr, "could not write to pid %d\n", m_pid);
}

// Takes lines from the buffer before reading more, as one read may bring several: "a\nb\nc" yields
// "a", then "b", and keeps "c" until its newline arrives. A timeout of 0 still takes what is
// already waiting.
bool Child::ReadLine(std::string& line, int timeoutMs) {
  const std::int64_t deadline = NowNs() + timeoutMs * 1'000'000LL;
  for (;;) {
    const std::size_t end = m_buffer.find('\n');
    if (end != std::string::npos) {
      line = m_buffer.substr(0, end);
      m_buffer.erase(0, end + 1);
      return true;
    }
    char chunk[4096];
    const ssize_t n = ::read(m_out, chunk, sizeof chunk);
    if (n > 0) {
      m_buffer.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return false;  // it closed its output
    const std::int64_t left = deadline - NowNs();
    if (left <= 0) return false;
    // At least 1 ms, since a remainder rounded down to 0 would make this loop spin.
    pollfd readable{m_out, POLLIN, 0};
    ::poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(1, left / 1'000'000)));
  }
}

// Returns -1 while the child runs. Once reaped, its status is kept and returned again, because the
// pid can no longer be waited for.
int Child::Wait(int timeoutMs) {
  if (m_status != -1 || m_pid <= 0) return m_status;
  const std::int64_t deadline = NowNs() + timeoutMs * 1'000'000LL;
  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t done = ::wait4(m_pid, &status, WNOHANG, &usage);
    if (done == m_pid) {
      m_cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
      // A child ended by a signal reports as a shell would: SIGTERM, 15, gives 143. Neither form
      // can be -1.
      m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return m_status;
    }
    // Sampled only by a wait that waits: a check with no wait runs once a loop turn while a
    // window is measured, and reading /proc there would cost the window its time.
    if (done == 0 && timeoutMs > 0) m_peakKb = std::max(m_peakKb, StatusKb("VmHWM", m_pid));
    if (done < 0 || NowNs() >= deadline) return -1;
    ::usleep(200);
  }
}

Window::Window(CDialog& dialog) : m_dialog(dialog) {
  // Set before Create, so boxes raised while the dialog is being made are answered and counted
  // too. The handler holds this object's address, hence the destructor removes it.
  testing_support::SetMessageBoxHandler([this](const testing_support::MessageBoxRecord&) {
    ++m_boxes;
    return IDOK;
  });
  m_dialog.Create();
}

Window::~Window() {
  if (IsWindow(m_dialog.m_hWnd)) m_dialog.DestroyWindow();
  testing_support::SetMessageBoxHandler(nullptr);
}

HWND Window::Item(int id) const { return GetDlgItem(m_dialog.m_hWnd, id); }

void Window::Click(int id) { testing_support::Click(Item(id)); }

void Window::Type(int id, const std::string& text) { testing_support::TypeText(Item(id), CString(FromUtf8(text))); }

// Has one line painted before any measuring, so first-time drawing work is done by then. It leaves
// the list empty, whatever it held.
void Window::DrawOnce(int listId) {
  SendMessageW(Item(listId), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"[00:00:00] - Drawn once: abcdefghijklmnopqrstuvwxyz"));
  testing_support::PumpFor(100);
  SendMessageW(Item(listId), LB_RESETCONTENT, 0, 0);
  testing_support::PumpFor(50);
}

int Window::Count(int listId) const { return static_cast<int>(SendMessageW(Item(listId), LB_GETCOUNT, 0, 0)); }

std::string Window::Line(int listId, int index) const {
  const HWND list = Item(listId);
  const auto length = static_cast<int>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
  if (length < 0) return {};
  // The length excludes the terminating null that LB_GETTEXT writes, so there is room for one
  // more, cut off again below.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return ToUtf8(text);
}

void Result(const std::string& figure, const std::string& ours, const std::string& reference, const std::string& ratio,
            const std::string& target, const std::string& met) {
  std::printf("RESULT\t%s\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), ours.c_str(), reference.c_str(), ratio.c_str(),
              target.c_str(), met.c_str());
  // Through a pipe stdout is buffered in blocks; flushing hands the line over at once.
  std::fflush(stdout);
}

// Text beyond 511 characters is cut off.
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Sorts its own copy. An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Nearest rank, with share as a fraction: 0.95 of 10 values rounds 9.5 up to the tenth. The result
// is one of the values, never a blend, and a share of 0 gives the smallest.
double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
  return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

}  // namespace bench
