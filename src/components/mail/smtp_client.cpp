/*
 * Hands one built MIME message to libcurl and sorts a failure into before or during the sending.
 * SendMail builds the text and the URL first, so a bad address or host name fails before a
 * connection is opened. It then sets up one easy handle with pointers to locals, which have to
 * stay alive during the transfer. While curl_easy_perform runs, ReadUpload feeds the text and
 * WatchCommands sets the flag that later picks between SmtpConnectError and SmtpError.
 */
#include "components/mail/smtp_client.h"

#include <curl/curl.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <random>

#include "components/mail/smtp_error.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "platform/workstation.h"

namespace quorix {

namespace {

void GlobalInit() {
  // curl_global_init is not thread-safe in every libcurl build, so call_once makes concurrent
  // first sends run it a single time.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// True for an empty string too, so callers test for that themselves. Leaving out '/', '?', '@' and
// ':' keeps a host from changing the other parts of the URL.
bool HostNameChars(const std::string& host) {
  for (unsigned char c : host)
    if (!(std::isalnum(c) || c == '.' || c == '-')) return false;
  return true;
}

bool Ipv6Chars(const std::string& host) {
  // The colon is required first because a plain name such as "cafe" consists of hex digits and
  // would otherwise be put in brackets as an IPv6 address.
  if (host.find(':') == std::string::npos) return false;
  for (unsigned char c : host)
    if (!(std::isxdigit(c) || c == ':' || c == '.')) return false;
  return true;
}

std::string Url(const MailSettings& s) {
  std::string host = s.host;
  if (host.empty()) throw SmtpConnectError(s.host, "No hay servidor de correo configurado");
  if (Ipv6Chars(host)) {
    host = "[" + host + "]";
  } else if (!HostNameChars(host)) {
    throw SmtpConnectError(s.host, "Nombre de servidor no válido");
  }
  // libcurl takes the path of an SMTP URL as the name to give in EHLO. A computer name with other
  // characters, such as an underscore, is replaced by "localhost".
  std::string domain = ComputerName();
  if (domain.empty() || !HostNameChars(domain)) domain = "localhost";
  return std::string(s.ImplicitTls() ? "smtps://" : "smtp://") + host + ":" +
         std::to_string(s.EffectivePort()) + "/" + domain;
}

// The system's authorities followed by the extra one, for CURLOPT_CAINFO_BLOB.
std::string Authorities(CURL* h, const std::string& extraFile) {
  std::string pem;
  // CURLOPT_CAINFO_BLOB replaces the default authorities instead of adding to them, so the default
  // file is read and put first. The added line break keeps its last line apart from the first line
  // of the extra file. A missing default file is passed over; a missing extra one throws.
  char* defaultPath = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_CAINFO, &defaultPath) == CURLE_OK && defaultPath) {
    if (auto system = ReadFileIfExists(defaultPath)) pem = *system + "\n";
  }
  const auto extra = ReadFileIfExists(extraFile);
  if (!extra) throw Error("No existe el archivo de autoridades de certificación: " + extraFile);
  return pem + *extra;
}

std::string RfcDate() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The names come from fixed tables because strftime's own day and month names follow the locale,
  // while the mail header needs the English ones. A result looks like "Thu, 24 Dec 2026 10:00:00
  // -0500".
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char zone[8];
  std::strftime(zone, sizeof zone, "%z", &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %s", kDays[tm.tm_wday],
                tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec,
                zone);
  return buf;
}

// A unique tag for the boundary and the message id.
std::string RandomTag() {
  static const char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::string out;
  // Each draw gives its low 16 bits as four digits, lowest first: 0x1a2b adds "b2a1". Six draws
  // make 24 digits.
  for (int i = 0; i < 6; ++i) {
    const unsigned v = device();
    for (int shift = 0; shift < 16; shift += 4) out += kHex[(v >> shift) & 15];
  }
  return out;
}

struct Upload {
  const std::string* data;
  size_t offset = 0;
};

// The offset carries over between calls. With 100 bytes left and a larger buffer it copies 100,
// and the next call returns 0, which libcurl reads as the end of the data.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* up = static_cast<Upload*>(user);
  const size_t n = std::min(size * count, up->data->size() - up->offset);
  std::memcpy(buffer, up->data->data() + up->offset, n);
  up->offset += n;
  return n;
}

// Follows the exchange to tell a failure before the message (connection, TLS, greeting, login)
// from one while sending it: the sending starts with the MAIL command. Only the command's first
// bytes are looked at; nothing of the exchange is kept.
int WatchCommands(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  static constexpr char kMail[] = "MAIL FROM";
  // The data has no terminating NUL, so the size is tested before memcmp; sizeof counts the
  // literal's NUL, hence the minus one for nine characters.
  if (type == CURLINFO_HEADER_OUT && size >= sizeof kMail - 1 &&
      std::memcmp(data, kMail, sizeof kMail - 1) == 0)
    *static_cast<bool*>(user) = true;
  return 0;
}

}  // namespace

void SendMail(const MailSettings& settings, const SmtpLogin& login, const MailMessage& message) {
  const std::string tag = RandomTag();
  std::string domain = ComputerName();
  if (domain.empty() || !HostNameChars(domain)) domain = "localhost";
  const std::string mime =
      BuildMimeMessage(message, "=_quorix_" + tag, RfcDate(), tag + "@" + domain);
  const std::string url = Url(settings);

  GlobalInit();
  std::unique_ptr<CURL, CurlDeleter> h(curl_easy_init());
  if (!h) throw Error("No se pudo iniciar el cliente de correo");
  CURL* c = h.get();
  std::string authorities;
  if (!settings.caFile.empty()) authorities = Authorities(c, settings.caFile);

  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  // Keeps libcurl from using signals for its timeouts, which would not work with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // CURLUSESSL_ALL makes the transfer fail when TLS cannot be had, so a server that offers no
  // STARTTLS gets neither login nor message in plain text.
  curl_easy_setopt(
      c, CURLOPT_USE_SSL,
      static_cast<long>(settings.ImplicitTls() || settings.useStartTls ? CURLUSESSL_ALL
                                                                       : CURLUSESSL_NONE));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_blob blob{};
  if (!authorities.empty()) {
    blob.data = authorities.data();
    blob.len = authorities.size();
    // With NOCOPY libcurl reads the bytes in place, so authorities is declared outside this block
    // and must not change until the transfer is over.
    blob.flags = CURL_BLOB_NOCOPY;
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
  }
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(settings.connectTimeoutSeconds) * 1000L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeoutSeconds) * 1000L);
  if (settings.useLogin) {
    curl_easy_setopt(c, CURLOPT_USERNAME, login.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, login.password.c_str());
  }
  const std::string from = "<" + message.from.address + ">";
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  std::unique_ptr<curl_slist, SlistDeleter> rcpt;
  for (const MailAddress& a : message.to) {
    // On failure curl_slist_append returns null and leaves the old list as it was, so rcpt keeps
    // owning it until the result is checked. On success the new head includes the old nodes;
    // without release, reset would free them.
    curl_slist* l = curl_slist_append(rcpt.get(), ("<" + a.address + ">").c_str());
    if (!l) throw Error("Sin memoria para los destinatarios");
    rcpt.release();
    rcpt.reset(l);
  }
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  Upload up{&mime};
  curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(c, CURLOPT_READDATA, &up);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.size()));

  bool sending = false;
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, WatchCommands);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &sending);
  // libcurl calls the debug function only in verbose mode, so without this line sending would stay
  // false and a refused recipient would look like a connection failure.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

  const CURLcode code = curl_easy_perform(c);
  if (code == CURLE_OK) return;
  // libcurl does not fill the buffer for every failure; the general text for the code then takes
  // its place.
  const std::string reason =
      errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
  // What counts is whether MAIL went out, not the code: a timeout while waiting for the greeting
  // is a connection failure, one after MAIL is "ESmtpTimeout".
  if (!sending) throw SmtpConnectError(settings.host, reason);
  throw SmtpError(code == CURLE_OPERATION_TIMEDOUT ? "ESmtpTimeout" : "ESmtpReplyError", reason);
}

}  // namespace quorix
