/*
 * Reads the mail section of an ini file into MailSettings, replacing unusable timeouts by
 * defaults, and works out the port to connect to.
 */
#include "components/mail/mail_settings.h"

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace quorix {

namespace {
constexpr const char* kSection = "CORREO";

bool Flag(const IniFile& ini, const char* key) {
  return UpperCase(ini.ReadString(kSection, key, "N")) == "S";
}

int Positive(const IniFile& ini, const char* key, int def) {
  const int v = ini.ReadInteger(kSection, key, def);
  // Zero and negative numbers also fall back to the default, so a timeout is at least one second.
  return v > 0 ? v : def;
}
}  // namespace

int MailSettings::EffectivePort() const {
  // With no port set, useSsl alone gives 465; useSsl together with useStartTls gives 25.
  if (port > 0) return port;
  return ImplicitTls() ? 465 : 25;
}

MailSettings ReadMailSettings(const IniFile& ini) {
  MailSettings s;
  s.host = ini.ReadString(kSection, "SERVIDOR", "");
  s.port = ini.ReadInteger(kSection, "PORT", 0);
  s.useGmail = Flag(ini, "USAGMAIL");
  s.useSsl = Flag(ini, "USEASSL");
  s.useLogin = Flag(ini, "USEAEXCHANGE");
  s.useStartTls = Flag(ini, "USETLS");
  s.caFile = ini.ReadString(kSection, "CAFILE", "");
  // The defaults are the initial values of the struct, still untouched in `s` at this point.
  s.connectTimeoutSeconds = Positive(ini, "CONNECTTIMEOUT", s.connectTimeoutSeconds);
  s.timeoutSeconds = Positive(ini, "TIMEOUT", s.timeoutSeconds);
  return s;
}

MailSettings ReadMailSettings() { return ReadMailSettings(IniFile(TextosIniPath())); }

}  // namespace quorix
