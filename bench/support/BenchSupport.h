#pragma once
// What the benchmarks share: clocks, the process's memory, descriptors and CPU time, the load
// tools run as child processes, a headless dialog to drive, and the result lines that bench/run
// gathers into its table.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

namespace bench {

std::int64_t NowNs();  // the monotonic clock, as the tools read it
double SecondsSince(std::int64_t startNs);

long StatusKb(const char* field, pid_t pid = 0);  // VmRSS, VmHWM, ... of /proc/<pid|self>/status
int Descriptors();
double CpuSeconds();  // user + system time of this process
// How long the main thread has been ready to run but waiting for a CPU (other programs' load).
double RunQueueSeconds();
long RaiseDescriptorLimit(long wanted);

// A port nobody listens on now, and a wait until someone listens on it (a listener started by
// another program).
std::uint16_t FreePort();
bool WaitListening(std::uint16_t port, int timeoutMs);
// A connection to 127.0.0.1:port from this process, non-blocking once made; -1 when it fails.
int ConnectTo(std::uint16_t port);
// The size of a file; -1 when there is none.
long long FileBytes(const std::string& path);

// The system's count of handshakes dropped because a listen queue was full (TcpExt
// ListenOverflows): the whole machine's, so read it around a run that has the loopback to itself.
long long ListenOverflows();

// The path of a load tool (kd_flooder, ...) built beside the benchmarks.
std::string Tool(const std::string& name);

// A child process with its standard input and output on pipes; standard error is ours. Ended
// (by its pid) when the object goes, if still running.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return m_pid; }
  void WriteLine(const std::string& line);
  // A whole line of its output, without the newline; waits at most timeoutMs (0: not at all).
  bool ReadLine(std::string& line, int timeoutMs);
  // Its exit status once it has ended; -1 while it runs after timeoutMs (0: not waiting).
  int Wait(int timeoutMs);
  bool Running() { return Wait(0) == -1; }
  // Its peak resident memory in KB as sampled while waiting for it with a timeout (the kernel's
  // own figure for a child started with vfork includes ours), and its CPU time once it has ended.
  long PeakKb() const { return m_peakKb; }
  double CpuSeconds() const { return m_cpuSeconds; }

 private:
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  std::string m_buffer;
  int m_status = -1;
  long m_peakKb = -1;
  double m_cpuSeconds = 0;
};

// A dialog created headless (OnInitDialog has run); message boxes are counted and answered OK.
class Window {
 public:
  explicit Window(CDialog& dialog);
  ~Window();
  HWND Item(int id) const;
  void Click(int id);
  void Type(int id, const std::string& text);
  int Count(int listId) const;
  std::string Line(int listId, int index) const;
  // Lists a line, lets the window draw it, then clears the list: what a window needs once to
  // draw text at all (fonts, glyphs, the surface it draws on) is then in place before a figure
  // that counts memory per byte received starts.
  void DrawOnce(int listId);
  int Boxes() const { return m_boxes; }

 private:
  CDialog& m_dialog;
  int m_boxes = 0;
};

// One row of the final table: figure | ours | reference | ratio | target | met.
// `met` is "yes", "NO", or "-" for a figure without a target.
void Result(const std::string& figure, const std::string& ours, const std::string& reference, const std::string& ratio,
            const std::string& target, const std::string& met);
inline std::string Met(bool met) { return met ? "yes" : "NO"; }
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

double Median(std::vector<double> values);
// The smallest value that at least `share` of the values do not exceed.
double Percentile(std::vector<double> values, double share);
double Max(const std::vector<double>& values);

}  // namespace bench
