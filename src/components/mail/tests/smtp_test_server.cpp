/*
 * Gives the mail tests their local servers and certificates. TestAuthority has openssl make an
 * authority and a server certificate in a temporary directory. SmtpTestServer writes a Python
 * script to a directory of its own, starts it with pipes on stdin and stdout and reads the port
 * from its first line; the script leaves each accepted message as a JSON file, which Received
 * parses. SilentServer listens but never accepts. The destructors end the process, close the
 * socket and remove the directories.
 */
#include "smtp_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/base64.h"

// POSIX leaves this declaration to the program; Spawn passes it on so that the child gets the same
// environment as the tests.
extern char** environ;

namespace quorix::testing {

namespace {

// The server: prints its port, stores every message decoded as JSON, stops when stdin closes.
const char kServerScript[] = R"PY(
import asyncio, base64, email, email.policy, json, os, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

mode, outdir, cert, key, user, password = sys.argv[1:7]

class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("rechazado@"):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body = msg.get_body(preferencelist=("plain",))
        out = {
            "envelope_from": envelope.mail_from,
            "envelope_to": list(envelope.rcpt_tos),
            "from": str(msg["From"]), "to": str(msg["To"]), "subject": str(msg["Subject"]),
            "body": body.get_content() if body is not None else "",
            "attachments": [{"filename": p.get_filename(),
                             "content": base64.b64encode(p.get_payload(decode=True)).decode()}
                            for p in msg.iter_attachments()],
            "raw": base64.b64encode(raw).decode(),
        }
        n = len([f for f in os.listdir(outdir) if f.endswith(".json")])
        with open(os.path.join(outdir, "%04d.tmp" % n), "w") as f:
            json.dump(out, f)
        os.rename(os.path.join(outdir, "%04d.tmp" % n), os.path.join(outdir, "%04d.json" % n))
        return "250 OK"

def authenticator(server, session, envelope, mechanism, data):
    ok = isinstance(data, LoginPassword) and data.login == user.encode() and data.password == password.encode()
    return AuthResult(success=ok, handled=False)

def context():
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)
    return ctx

async def main():
    loop = asyncio.get_running_loop()
    kwargs = {}
    if mode == "starttls":
        kwargs.update(tls_context=context(), require_starttls=True)
    if user:
        kwargs.update(authenticator=authenticator, auth_required=True,
                      auth_require_tls=(mode == "starttls"))
    server = await loop.create_server(lambda: SMTP(Handler(), **kwargs), "127.0.0.1", 0,
                                      ssl=context() if mode == "implicit" else None)
    print(server.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()

asyncio.run(main())
)PY";

// A file that cannot be opened gives an empty string instead of an error.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Unbase64(const std::string& in) { return Base64Decode(in).value_or(""); }

// Starts argv[0], looked up in PATH when it has no slash, and returns at once; the caller has to
// call waitpid on the result. The char pointers refer to argv's own strings, and the array must
// end in a null pointer.
int Spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp returns the error number itself. On some systems a program that cannot be run is
  // noticed only later, as a child that exits with 127.
  if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) != 0)
    throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

}  // namespace

// mkdtemp replaces the six X in place, so the pattern has to be a writable string and afterwards
// holds the real name. The directory is new on each call, which keeps tests that run at the same
// time apart; the caller removes it.
std::filesystem::path MakeTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

int RunProgram(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int pid = Spawn(argv, &actions);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status and gives -1, which a caller that tests for 0
  // takes as a failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TestAuthority::TestAuthority() : dir_(MakeTempDir("quorix-ca")) {
  const std::string d = dir_.string();
  const std::string openssl = QZ_OPENSSL;
  auto run = [&](const std::vector<std::string>& args) {
    if (RunProgram(args) != 0) throw std::runtime_error("openssl failed: " + args[1]);
  };
  // The authority comes first because the last step signs with its key. -nodes leaves the key
  // unencrypted, so openssl does not stop to ask for a passphrase.
  run({openssl,
       "req",
       "-x509",
       "-newkey",
       "ec",
       "-pkeyopt",
       "ec_paramgen_curve:P-256",
       "-nodes",
       "-keyout",
       d + "/ca.key",
       "-out",
       d + "/ca.pem",
       "-days",
       "2",
       "-subj",
       "/CN=Quorix Test CA",
       "-addext",
       "basicConstraints=critical,CA:TRUE",
       "-addext",
       "keyUsage=critical,keyCertSign,cRLSign"});
  // Makes only the server's key and a request; the certificate itself comes from the signing step
  // below.
  run({openssl, "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
       d + "/server.key", "-out", d + "/server.csr", "-subj", "/CN=localhost"});
  std::ofstream(dir_ / "ext.cnf") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                     "extendedKeyUsage=serverAuth\n";
  run({openssl, "x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.pem", "-CAkey",
       d + "/ca.key", "-CAcreateserial", "-out", d + "/server.pem", "-days", "2", "-extfile",
       d + "/ext.cnf"});
}

TestAuthority::~TestAuthority() {
  // With an error_code remove_all reports failures there instead of throwing, which in a
  // destructor would end the program.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

SmtpTestServer::SmtpTestServer(Options o) : dir_(MakeTempDir("quorix-smtp")) {
  const std::filesystem::path script = dir_ / "server.py";
  // The unnamed stream is destroyed at the end of the statement, which writes the script out
  // completely before the child reads it.
  std::ofstream(script) << kServerScript;
  std::filesystem::create_directory(dir_ / "mail");
  const char* mode = o.security == Security::Plain      ? "plain"
                     : o.security == Security::StartTls ? "starttls"
                                                        : "implicit";
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "server.log").c_str(), O_WRONLY | O_CREAT,
                                   0600);
  // The child must not keep the write end of its own stdin: the script would then never see the
  // end of input, and the destructor would wait forever.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_ = Spawn({QZ_PYTHON, script.string(), mode, (dir_ / "mail").string(), o.certFile.string(),
                o.keyFile.string(), o.user, o.password},
               &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // If this process kept the write end too, the read below would block forever when the script
  // dies before it prints its port.
  close(out[1]);
  stdin_ = in[1];
  // The script prints the port once it is listening, so when this line has arrived clients can
  // connect.
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  // A script that ends early leaves the line empty, and atoi turns that into 0. The exception then
  // carries server.log, which holds the script's stderr.
  port_ = std::atoi(line.c_str());
  if (port_ <= 0)
    throw std::runtime_error("the SMTP test server did not start: " + Slurp(dir_ / "server.log"));
}

SmtpTestServer::~SmtpTestServer() {
  // Closing the pipe ends the script's read of stdin, and with it the server. waitpid has to come
  // after this or it would not return, and the directory goes last because the script writes to
  // it.
  if (stdin_ >= 0) close(stdin_);
  if (pid_ > 0) {
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// The script writes each message under a .tmp name and renames it when complete, so a .json file
// found here is never half written.
std::vector<ReceivedMail> SmtpTestServer::Received() const {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "mail"))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // The directory is listed in no fixed order. The names count up as 0000.json, 0001.json, so
  // sorting them gives the order of arrival.
  std::sort(files.begin(), files.end());
  std::vector<ReceivedMail> mails;
  for (const auto& f : files) {
    const nlohmann::json j = nlohmann::json::parse(Slurp(f));
    ReceivedMail m;
    m.envelopeFrom = j["envelope_from"];
    for (const auto& t : j["envelope_to"]) m.envelopeTo.push_back(t);
    m.from = j["from"];
    m.to = j["to"];
    m.subject = j["subject"];
    m.body = j["body"];
    // A part without a file name comes as a JSON null, and get<std::string> would throw on it.
    for (const auto& a : j["attachments"])
      m.attachments.push_back({a["filename"].is_null() ? "" : a["filename"].get<std::string>(),
                               Unbase64(a["content"])});
    // The script sends the raw message as Base64 because JSON text cannot hold arbitrary bytes.
    m.raw = Unbase64(j["raw"]);
    mails.push_back(std::move(m));
  }
  return mails;
}

SilentServer::SilentServer() {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0, so bind picks a free one. The kernel completes connections to a listening
  // socket without an accept, so a client connects and then waits for a greeting that does not
  // come.
  if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 8) != 0)
    throw std::runtime_error("cannot listen on loopback");
  socklen_t len = sizeof a;
  // Reads back the port that bind chose; it comes in network byte order, hence ntohs.
  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
}

SilentServer::~SilentServer() { close(fd_); }

}  // namespace quorix::testing
