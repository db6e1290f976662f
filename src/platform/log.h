#pragma once
// The process log: one line per event on standard error, at or above a chosen level. A line is
// the level, the event name and key=value fields; a value with blanks, quotes, '=' or control
// characters is quoted with C escapes, so that no value can break a line or forge another one.
// Under systemd (JOURNAL_STREAM set) each line starts with its syslog priority ("<6>") and no
// time, which the journal adds itself; elsewhere it starts with the UTC time.
//
// Callers pass only what may be read by an operator: never a password, a key or a bound value.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quorix {

enum class LogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

struct LogField {
  std::string_view key;
  std::string_view value;
};

// Writes one line for `event` when `level` is enabled. Thread-safe.
void Log(LogLevel level, std::string_view event, std::initializer_list<LogField> fields = {});
bool LogEnabled(LogLevel level);

// Lines above this level are dropped. The default is Warning, for the programs that run the
// server in-process; the network server sets the level of its settings.
void SetLogLevel(LogLevel level);
LogLevel GetLogLevel();
// "error", "warning", "info" or "debug" (any case). Throws Error for anything else.
LogLevel ParseLogLevel(std::string_view text);
const char* LogLevelName(LogLevel level);

// The line as Log writes it, without the time or priority prefix and without the line break.
std::string FormatLogLine(LogLevel level, std::string_view event,
                          std::initializer_list<LogField> fields);

// Sends every line (prefix-free, as FormatLogLine gives it) to `sink` instead of standard error
// while it lives; for tests. Not nested.
class LogCapture {
 public:
  explicit LogCapture(std::function<void(const std::string& line)> sink);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
};

}  // namespace quorix
