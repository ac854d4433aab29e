// Starts a program and times it until its window is shown: mapped on the X display, which is
// what a person sees. Watches the root window for new top-level windows, so it needs no polling
// and no window manager. Then lets the program idle and reads its memory.
//   kd_startwatch <window name> <idle ms> <program> [arguments...]
// Prints "shown_ms <t> rss_kb <k> hwm_kb <k> cpu_ms <c>" (cpu: the program's own, start to the
// end of the idle time), and ends the program it started.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

extern char** environ;

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string WindowName(Display* display, Window window) {
  // _NET_WM_NAME (UTF-8) as toolkits set it, else the old WM_NAME.
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (name.empty()) {
    char* old = nullptr;
    if (XFetchName(display, window, &old) && old) {
      name = old;
      XFree(old);
    }
  }
  return name;
}

long StatusKb(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string wanted = std::string(field) + ":";
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(wanted, 0) == 0) return std::strtol(line.c_str() + wanted.size(), nullptr, 10);
  return -1;
}

long CpuMs(pid_t pid) {
  // /proc/<pid>/stat: utime and stime are fields 14 and 15, after the parenthesised name.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::atol(field.c_str());
  return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

void End(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10'000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: kd_startwatch <window name> <idle ms> <program> [arguments...]\n");
    return 2;
  }
  const std::string wanted = argv[1];
  const int idleMs = std::atoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "kd_startwatch: no display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const double start = NowMs();
  if (posix_spawnp(&pid, argv[3], &actions, nullptr, argv + 3, environ) != 0) {
    std::fprintf(stderr, "kd_startwatch: cannot start %s\n", argv[3]);
    return 2;
  }
  posix_spawn_file_actions_destroy(&actions);

  double shown = -1;
  const double deadline = start + 20'000;
  while (shown < 0 && NowMs() < deadline) {
    if (!XPending(display)) {
      pollfd x{ConnectionNumber(display), POLLIN, 0};
      poll(&x, 1, 50);
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        std::fprintf(stderr, "kd_startwatch: %s ended before showing a window\n", argv[3]);
        return 1;
      }
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && WindowName(display, event.xmap.window) == wanted) shown = NowMs() - start;
  }
  if (shown < 0) {
    std::fprintf(stderr, "kd_startwatch: no window named \"%s\" within 20 s\n", wanted.c_str());
    End(pid);
    return 1;
  }
  usleep(static_cast<useconds_t>(idleMs) * 1000);
  std::printf("shown_ms %.1f rss_kb %ld hwm_kb %ld cpu_ms %ld\n", shown, StatusKb(pid, "VmRSS"), StatusKb(pid, "VmHWM"),
              CpuMs(pid));
  End(pid);
  XCloseDisplay(display);
  return 0;
}
