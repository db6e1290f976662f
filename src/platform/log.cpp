/*
 * Builds one line of text per event and hands it to standard error or to a capturing sink. Log
 * drops disabled levels first, lets FormatLogLine build and escape the text, and takes the mutex
 * only for delivery. That mutex guards the sink and also keeps the writes of different threads
 * apart, while the level is an atomic that can be read without it.
 */
#include "platform/log.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/error.h"

namespace quorix {

namespace {

// Atomic so that LogEnabled, called for every event, needs no lock.
std::atomic<int> g_level{static_cast<int>(LogLevel::Warning)};
std::mutex g_mutex;
std::function<void(const std::string&)> g_sink;  // guarded by g_mutex; empty: standard error

// An empty value is quoted so that it shows as key="". The bytes are taken as unsigned, or UTF-8
// text would compare as negative and count as control characters.
bool NeedsQuotes(std::string_view v) {
  if (v.empty()) return true;
  for (unsigned char c : v)
    if (c <= ' ' || c == '"' || c == '=' || c == '\\' || c == 0x7f) return true;
  return false;
}

void AppendValue(std::string& out, std::string_view v) {
  if (!NeedsQuotes(v)) {
    out += v;
    return;
  }
  out += '"';
  for (unsigned char c : v) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < ' ' || c == 0x7f) {
          // Four characters such as \x1b and the terminating null.
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// The syslog priority of each level, which the journal reads from the "<N>" prefix.
int Priority(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return 3;
    case LogLevel::Warning: return 4;
    case LogLevel::Info: return 6;
    case LogLevel::Debug: return 7;
  }
  return 6;
}

std::string Prefix(LogLevel level) {
  // Looked up once, at the first line written; later changes of the environment have no effect.
  static const bool journal = std::getenv("JOURNAL_STREAM") != nullptr;
  if (journal) return "<" + std::to_string(Priority(level)) + ">";
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  const int millis = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  // The date and time take 19 characters and ".123Z " another 6, so 32 is enough.
  char text[32];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  std::snprintf(text + n, sizeof text - n, ".%03dZ ", millis);
  return text;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "error";
    case LogLevel::Warning: return "warning";
    case LogLevel::Info: return "info";
    case LogLevel::Debug: return "debug";
  }
  return "info";
}

LogLevel ParseLogLevel(std::string_view text) {
  std::string lower;
  // Lowers ASCII letters by hand, so the result does not depend on the locale.
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (LogLevel l : {LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug})
    if (lower == LogLevelName(l)) return l;
  throw Error("Nivel de registro inválido: " + std::string(text) +
              " (error, warning, info o debug)");
}

void SetLogLevel(LogLevel level) { g_level = static_cast<int>(level); }
LogLevel GetLogLevel() { return static_cast<LogLevel>(g_level.load()); }
// A lower number is more severe: at Info (2) a Warning (1) passes and a Debug (3) does not.
bool LogEnabled(LogLevel level) { return static_cast<int>(level) <= g_level.load(); }

// Only values are escaped; the event and the keys are copied as given. A field `name` holding "a
// b" comes out as name="a b".
std::string FormatLogLine(LogLevel level, std::string_view event,
                          std::initializer_list<LogField> fields) {
  std::string line = LogLevelName(level);
  line += ' ';
  line += event;
  for (const LogField& f : fields) {
    line += ' ';
    line += f.key;
    line += '=';
    AppendValue(line, f.value);
  }
  return line;
}

void Log(LogLevel level, std::string_view event, std::initializer_list<LogField> fields) {
  if (!LogEnabled(level)) return;
  const std::string line = FormatLogLine(level, event, fields);
  std::lock_guard lock(g_mutex);
  if (g_sink) {
    // Runs with g_mutex held, so a sink must not call Log or create or destroy a LogCapture.
    g_sink(line);
    return;
  }
  const std::string out = Prefix(level) + line + "\n";
  // One write per line, so lines of different threads never interleave.
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::write(STDERR_FILENO, out.data() + done, out.size() - done);
    // A write may take only part of the line, and the loop sends the rest. On an error the
    // remainder is dropped and the caller is not told.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

LogCapture::LogCapture(std::function<void(const std::string& line)> sink) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
}

LogCapture::~LogCapture() {
  // Waits for a sink call in progress, so whatever the sink refers to may go away once the
  // destructor returns.
  std::lock_guard lock(g_mutex);
  g_sink = nullptr;
}

}  // namespace quorix
