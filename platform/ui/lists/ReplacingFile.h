#pragma once
// A file written under a temporary name beside its path and renamed over it once complete, so
// that a failure leaves any earlier file as it was. Every failure keeps the failing call's errno,
// so the person is told the system's own reason.
#include <string>
#include <string_view>

namespace ui {

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string path);
  ~ReplacingFile();  // removes the temporary file unless committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool Open();
  bool Write(std::string_view bytes);
  // Flushes to disk and renames over the path.
  bool Commit();
  int Error() const { return m_error; }
  // The system's text for the failure, in the user's language.
  std::u16string Reason() const;

 private:
  bool Fail();

  std::string m_path;
  std::string m_temporary;
  int m_fd = -1;
  int m_error = 0;
};

}  // namespace ui
