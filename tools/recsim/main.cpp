// recsim: a paperless recorder on MODBUS RTU and MODBUS/TCP, for trying the
// viewer's real-time monitor without a recorder and for the tests.
//
//   recsim [--family 30|72] [--station N] [--tcp HOST:PORT] [--rtu DEVICE]
//          [--card FOLDER] [--script FILE] [--log-requests] [--keep-running]
//
// PORT 0 takes a free port; the port is printed as "tcp HOST PORT". Commands
// (from the script file, then line by line from standard input) change the
// recorder while it runs; see the README for the list. The simulator ends
// when its standard input closes, unless --keep-running is given.
#include <arpa/inet.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/crc16.h"
#include "card.h"
#include "recorder.h"

namespace {

using recsim::Recorder;
using recsim::RegisterSpace;

// Ways the simulator can misbehave; each is taken from the queue in Server for the next requests
// it answers.
enum class Fault { None, Silent, Late, BadCrc, Short, Long, WrongTid, Exception, Drop };

// count is how many requests the fault takes; delayMs is used only by Late, and code only by
// Exception as the exception code sent.
struct PendingFault {
  Fault kind = Fault::None;
  int count = 1;
  int delayMs = 6000;
  int code = 2;
};

// An answer held back until the steady-clock time due, then written to fd if that connection is
// still served.
struct LateReply {
  int fd;
  std::vector<std::uint8_t> bytes;
  double due;
};

// Seconds on the steady clock, which wall-clock changes do not move, so late answers keep their
// delay.
double Mono() {
  using namespace std::chrono;
  return duration_cast<duration<double>>(steady_clock::now().time_since_epoch()).count();
}

// Where the serial link's register map puts the file-transfer mailbox: the
// command block (holding 49301, 8 registers) and the answer window (input
// 32001).
recsim::MailboxLayout LinkMailbox() {
  // Register numbers become 0-based addresses by their table's base: holding 49301 is address
  // 9300, and input 32001 is address 2000.
  recsim::MailboxLayout m;
  m.q = 49301 - 40001;
  m.indx = 0;
  m.file = 2;
  m.cntl = 6;
  m.len = 8;
  m.w = 32001 - 30001;
  return m;
}

// State shared by the command lines and the request loop; both run on the one thread of main's
// select loop.
struct Server {
  Recorder rec;
  RegisterSpace regs;
  recsim::Card card;
  recsim::MailboxLayout mailbox = LinkMailbox();
  std::deque<PendingFault> faults;
  std::vector<LateReply> late;
  bool logRequests = false;
  bool quit = false;
};

// Flushed at once, so a process reading the pipe sees each line, such as the chosen port or a
// command's ok, without waiting for the buffer.
void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Hex(const std::uint8_t* p, int n) {
  std::string s;
  char b[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, i ? " %02X" : "%02X", p[i]);
    s += b;
  }
  return s;
}

std::string Cp932(const std::string& utf8) { return platform::ToCp932(QString::fromStdString(utf8)); }

// Splits at commas: "1,2,130" gives 1, 2 and 130. An empty or non-numeric item makes std::stoi
// throw, and Command turns that into a bad command.
std::vector<int> ParseList(const std::string& s) {
  std::vector<int> out;
  std::stringstream ss(s);
  std::string item;
  while (std::getline(ss, item, ',')) out.push_back(std::stoi(item));
  return out;
}

// One command line; false with a message for a line it does not understand.
bool Command(Server& sv, const std::string& line, std::string& err) {
  // A blank line, or one whose first word starts with #, is accepted and does nothing.
  std::istringstream in(line);
  std::string cmd;
  if (!(in >> cmd) || cmd[0] == '#') return true;
  Recorder& r = sv.rec;
  // Any std::stoi or range error below lands in the catch, which reports the whole line; settings
  // changed before the throw stay changed.
  try {
    if (cmd == "family") {
      int f;
      in >> f;
      recsim::SetFamily(r, f);
    } else if (cmd == "station") {
      in >> r.station;
    } else if (cmd == "model" || cmd == "serial" || cmd == "version") {
      std::string rest;
      std::getline(in >> std::ws, rest);
      (cmd == "model" ? r.model : cmd == "serial" ? r.serial : r.version) = Cp932(rest);
    } else if (cmd == "channel") {
      int ch;
      in >> ch;
      if (ch < 1 || ch > 72) throw std::out_of_range("channel");
      recsim::ChannelConfig& c = r.channels[ch - 1];
      std::string kv;
      while (in >> kv) {
        const auto eq = kv.find('=');
        if (eq == std::string::npos) throw std::invalid_argument(kv);
        const std::string k = kv.substr(0, eq), v = kv.substr(eq + 1);
        // Keys that set a plain int member are looked up here by member pointer, after the tag and
        // alarm keys are tried.
        static const std::map<std::string, int recsim::ChannelConfig::*> ints = {
            {"color", &recsim::ChannelConfig::color},       {"input", &recsim::ChannelConfig::inputType},
            {"unit", &recsim::ChannelConfig::unitNo},       {"dec", &recsim::ChannelConfig::decimals},
            {"reg25", &recsim::ChannelConfig::reg25},       {"low", &recsim::ChannelConfig::scaleLow},
            {"high", &recsim::ChannelConfig::scaleHigh},    {"cdec", &recsim::ChannelConfig::commonDecFlag},
            {"kind", &recsim::ChannelConfig::scaleKind},    {"lp1", &recsim::ChannelConfig::logParam1},
            {"lp2", &recsim::ChannelConfig::logParam2},     {"le1", &recsim::ChannelConfig::logExp1},
            {"le2", &recsim::ChannelConfig::logExp2}};
        // A three-letter key ending in 1 to 4 picks an alarm level, so av2 sets alarmValue[1];
        // other keys get level -1.
        const int level = k.size() == 3 && k[2] >= '1' && k[2] <= '4' ? k[2] - '1' : -1;
        if (k == "tag1") c.tag1 = Cp932(v);
        else if (k == "tag2") c.tag2 = Cp932(v);
        else if (level >= 0 && k.compare(0, 2, "at") == 0) c.alarmType[level] = std::stoi(v);
        else if (level >= 0 && k.compare(0, 2, "av") == 0) c.alarmValue[level] = std::stoi(v);
        else if (level >= 0 && k.compare(0, 2, "hc") == 0) c.alarmHc[level] = std::stoi(v);
        else if (auto it = ints.find(k); it != ints.end()) c.*(it->second) = std::stoi(v);
        else throw std::invalid_argument(k);
      }
    } else if (cmd == "group") {
      int g;
      std::string name, members;
      in >> g >> name >> members;
      if (g < 1 || g > 8) throw std::out_of_range("group");
      // A name of - clears the name. The members are reset and at most ten are taken, so "group 2
      // TEMPS 1,2" leaves the rest at 0.
      r.groups[g - 1].name = Cp932(name == "-" ? "" : name);
      r.groups[g - 1].members = {};
      const std::vector<int> m = members.empty() || members == "-" ? std::vector<int>{} : ParseList(members);
      for (std::size_t j = 0; j < m.size() && j < 10; ++j) r.groups[g - 1].members[j] = m[j];
    } else if (cmd == "unit") {
      int i;
      std::string text;
      in >> i >> text;
      if (i < 1 || i > 12) throw std::out_of_range("unit");
      r.units[i - 1] = Cp932(text);
    } else if (cmd == "commondec") {
      in >> r.commonDecimals;
    } else if (cmd == "value") {
      std::string which, kind;
      in >> which >> kind;
      recsim::ValueSource v;
      if (kind == "const") { v.kind = recsim::ValueSource::Const; in >> v.lo; }
      else if (kind == "ramp") { v.kind = recsim::ValueSource::Ramp; in >> v.period >> v.lo >> v.hi; }
      else if (kind == "sine") { v.kind = recsim::ValueSource::Sine; in >> v.period >> v.lo >> v.hi; }
      else if (kind == "seq") { v.kind = recsim::ValueSource::Seq; std::string l; in >> l; v.seq = ParseList(l); }
      else if (kind == "clock") { v.kind = recsim::ValueSource::Clock; }
      else throw std::invalid_argument(kind);
      if (which == "all") {
        for (auto& x : r.values) x = v;
      } else {
        const int ch = std::stoi(which);
        if (ch < 1 || ch > 72) throw std::out_of_range("channel");
        r.values[ch - 1] = v;
      }
    } else if (cmd == "alarm") {
      int ch, level, on;
      in >> ch >> level >> on;
      if (ch < 1 || ch > 72 || level < 1 || level > 4) throw std::out_of_range("alarm");
      r.alarms[ch - 1][level - 1] = on != 0;
    } else if (cmd == "clock") {
      double t, rate = 1;
      in >> t;
      if (!(in >> rate)) rate = 1;
      r.clockBase = t;
      r.clockRate = rate;
      // clockScripted is cleared while clockSetAt is read from r.Now() and set only afterwards, so
      // that reading is taken with the scripted clock off.
      r.clockScripted = false;
      r.clockSetAt = r.Now();
      r.clockScripted = true;
    } else if (cmd == "fault") {
      std::string kind;
      PendingFault f;
      in >> kind;
      // The word none queues Fault::Silent, a request that gets no answer; Fault::None is never
      // queued.
      static const std::map<std::string, Fault> kinds = {
          {"none", Fault::Silent}, {"late", Fault::Late}, {"badcrc", Fault::BadCrc}, {"short", Fault::Short},
          {"long", Fault::Long},   {"tid", Fault::WrongTid}, {"exception", Fault::Exception}, {"drop", Fault::Drop}};
      auto it = kinds.find(kind);
      if (it == kinds.end()) throw std::invalid_argument(kind);
      f.kind = it->second;
      int n;
      // Optional numbers follow in order: count, then the delay in ms for late or the code for
      // exception. "fault late 2 3000" answers two requests 3 s late.
      if (in >> n) f.count = n;
      if (f.kind == Fault::Late && (in >> n)) f.delayMs = n;
      if (f.kind == Fault::Exception && (in >> n)) f.code = n;
      sv.faults.push_back(f);
    } else if (cmd == "di") {
      in >> r.diBits;
    } else if (cmd == "card") {
      std::string folder;
      in >> folder;
      sv.card.folder = folder == "-" ? std::string() : folder;
    } else if (cmd == "cardbusy") {
      in >> sv.card.busyPolls;
    } else if (cmd == "clearfaults") {
      sv.faults.clear();
    } else if (cmd == "quit") {
      sv.quit = true;
    } else {
      throw std::invalid_argument(cmd);
    }
  } catch (const std::exception& e) {
    err = "bad command: " + line;
    return false;
  }
  return true;
}

// The answer frame built here (for the faults), the same bytes libmodbus
// would send for a good answer.
std::vector<std::uint8_t> BuildAnswer(const Server& sv, const std::uint8_t* q, int headerLen, bool tcp, int exceptionCode) {
  // For TCP, the 7-byte MBAP header is copied from the request; for RTU, only the station byte.
  std::vector<std::uint8_t> out;
  if (tcp) out.assign(q, q + 7);  // transaction, protocol, length (set below), unit
  else out.push_back(q[0]);
  // Only read-register answers are built: fc 4 reads the input table, any other code the holding
  // table, and addresses past the table read as 0.
  const int fc = q[headerLen];
  const int addr = q[headerLen + 1] << 8 | q[headerLen + 2];
  const int count = q[headerLen + 3] << 8 | q[headerLen + 4];
  if (exceptionCode) {
    out.push_back(static_cast<std::uint8_t>(fc | 0x80));
    out.push_back(static_cast<std::uint8_t>(exceptionCode));
  } else {
    out.push_back(static_cast<std::uint8_t>(fc));
    out.push_back(static_cast<std::uint8_t>(2 * count));
    const auto& table = fc == 4 ? sv.regs.input : sv.regs.holding;
    for (int i = 0; i < count; ++i) {
      const std::uint16_t v = addr + i < static_cast<int>(table.size()) ? table[addr + i] : 0;
      out.push_back(static_cast<std::uint8_t>(v >> 8));
      out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
  }
  if (tcp) {
    // The MBAP length counts the bytes after offset 5, that is the unit byte and the PDU: reading
    // 2 registers gives 13 bytes and a length of 7.
    const std::size_t len = out.size() - 6;
    out[4] = static_cast<std::uint8_t>(len >> 8);
    out[5] = static_cast<std::uint8_t>(len & 0xFF);
  } else {
    // RTU frames end with the CRC, low byte first.
    const std::uint16_t crc = platform::Crc16Modbus(out.data(), out.size());
    out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
  }
  return out;
}

// Writes until all bytes are out; on an error or a zero-byte write it gives up silently.
void SendRaw(int fd, const std::vector<std::uint8_t>& b) {
  std::size_t done = 0;
  while (done < b.size()) {
    const ssize_t n = ::write(fd, b.data() + done, b.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Answers one request. Returns false when the connection is to be closed.
bool Serve(Server& sv, modbus_t* ctx, const std::uint8_t* q, int len, bool tcp, int fd) {
  // libmodbus gives a header length of 7 for TCP and 1 for RTU. A request without function code,
  // address and count is skipped, and the connection stays open.
  const int hl = modbus_get_header_length(ctx);
  if (len < hl + 5) return true;
  if (sv.logRequests) Say(std::string(tcp ? "rx tcp " : "rx rtu ") + Hex(q, len));
  const int fc = q[hl];
  const int addr = q[hl + 1] << 8 | q[hl + 2];
  // The address is turned back into a 30001- or 40001-based register number to find its group. The
  // tables are refilled before every answer, in sample form when that group is marked sample.
  const int regNo = (fc == 4 ? 30001 : 40001) + addr;
  const recsim::RegisterGroup* g = recsim::GroupAt(sv.rec, regNo);
  recsim::FillRegisters(sv.rec, sv.regs, g && g->sample);
  // Reading the mailbox's command block moves the card's work on.
  if (fc == 3 && addr == sv.mailbox.q) sv.card.OnStatusRead(sv.regs.holding, sv.regs.input, sv.mailbox);

  Fault fault = Fault::None;
  PendingFault pf;
  // The queue's front fault takes this request. pf is copied before the count drops, and the fault
  // leaves the queue when its count reaches 0.
  if (!sv.faults.empty()) {
    pf = sv.faults.front();
    fault = pf.kind;
    if (--sv.faults.front().count <= 0) sv.faults.pop_front();
  }
  switch (fault) {
    case Fault::None:
      break;
    case Fault::Silent:
      return true;
    case Fault::Drop:
      // Drop closes a TCP connection by returning false; on RTU it only sends nothing.
      return !tcp;
    case Fault::Late:
      // The late answer is built now, from this moment's register values, and main's loop sends it
      // once due.
      sv.late.push_back({fd, BuildAnswer(sv, q, hl, tcp, 0), Mono() + pf.delayMs / 1000.0});
      return true;
    case Fault::Exception:
      SendRaw(fd, BuildAnswer(sv, q, hl, tcp, pf.code));
      return true;
    case Fault::BadCrc: {
      auto b = BuildAnswer(sv, q, hl, tcp, 0);
      // Flips bits in the last byte: on RTU that is the CRC's high byte, on TCP the last data
      // byte, so the TCP frame stays well formed.
      b.back() ^= 0x5A;
      SendRaw(fd, b);
      return true;
    }
    case Fault::Short: {
      auto b = BuildAnswer(sv, q, hl, tcp, 0);
      b.pop_back();
      SendRaw(fd, b);
      return true;
    }
    case Fault::Long: {
      auto b = BuildAnswer(sv, q, hl, tcp, 0);
      b.push_back(0);
      SendRaw(fd, b);
      return true;
    }
    case Fault::WrongTid: {
      auto b = BuildAnswer(sv, q, hl, tcp, 0);
      // Bumps the low byte of the TCP transaction id; RTU frames go out unchanged.
      if (tcp) b[1] = static_cast<std::uint8_t>(b[1] + 1);
      SendRaw(fd, b);
      return true;
    }
  }
  // Faulted requests have returned above, so a faulted write changes no register and starts no
  // card command. The mapping points straight at the register vectors: modbus_reply answers from
  // them and stores written registers into holding.
  modbus_mapping_t map{};
  map.nb_registers = static_cast<int>(sv.regs.holding.size());
  map.tab_registers = sv.regs.holding.data();
  map.nb_input_registers = static_cast<int>(sv.regs.input.size());
  map.tab_input_registers = sv.regs.input.data();
  modbus_reply(ctx, q, len, &map);
  // A command written to the mailbox starts on the card.
  if (fc == 16 && addr == sv.mailbox.q) sv.card.OnWrite(sv.regs.holding, sv.regs.input, sv.mailbox);
  return true;
}

// Splits at the last colon; a port that is not a number reads as 0, which asks for a free port.
bool ParseHostPort(const std::string& s, std::string& host, int& port) {
  const auto c = s.rfind(':');
  if (c == std::string::npos) return false;
  host = s.substr(0, c);
  port = std::atoi(s.c_str() + c + 1);
  return port >= 0 && port < 65536;
}

int Usage() {
  std::fprintf(stderr,
               "usage: recsim [--family 30|72] [--station N] [--tcp HOST:PORT] [--rtu DEVICE]\n"
               "              [--card FOLDER] [--script FILE] [--log-requests] [--keep-running]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Server sv;
  recsim::SetFamily(sv.rec, 30);
  std::string tcpArg, rtuDev, script;
  bool keepRunning = false;
  int family = 30, station = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--family") family = std::atoi(next().c_str());
    else if (a == "--station") station = std::atoi(next().c_str());
    else if (a == "--tcp") tcpArg = next();
    else if (a == "--rtu") rtuDev = next();
    else if (a == "--script") script = next();
    else if (a == "--card") sv.card.folder = next();
    else if (a == "--log-requests") sv.logRequests = true;
    else if (a == "--keep-running") keepRunning = true;
    else return Usage();
  }
  if (tcpArg.empty() && rtuDev.empty()) return Usage();
  recsim::SetFamily(sv.rec, family);
  sv.rec.station = station;
  // The script runs before any listener opens, so the first request already sees its settings; a
  // bad line is reported and the later lines still run.
  if (!script.empty()) {
    std::ifstream f(script);
    if (!f) {
      std::fprintf(stderr, "recsim: cannot read %s\n", script.c_str());
      return 1;
    }
    std::string line, err;
    while (std::getline(f, line))
      if (!Command(sv, line, err)) std::fprintf(stderr, "recsim: %s\n", err.c_str());
  }

  modbus_t* tcp = nullptr;
  int listenFd = -1;
  std::vector<int> clients;
  if (!tcpArg.empty()) {
    std::string host;
    int port;
    if (!ParseHostPort(tcpArg, host, port)) return Usage();
    tcp = modbus_new_tcp(host.c_str(), port);
    listenFd = tcp ? modbus_tcp_listen(tcp, 8) : -1;
    if (listenFd < 0) {
      std::fprintf(stderr, "recsim: cannot listen on %s: %s\n", tcpArg.c_str(), modbus_strerror(errno));
      return 1;
    }
    sockaddr_in addr{};
    socklen_t alen = sizeof addr;
    // Reads the bound port back, which is how the chosen port is learned when port 0 was asked
    // for.
    getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &alen);
    Say("tcp " + host + " " + std::to_string(ntohs(addr.sin_port)));
  }
  modbus_t* rtu = nullptr;
  int rtuFd = -1;
  if (!rtuDev.empty()) {
    // The serial line runs at 19200 baud, 8 data bits, no parity and 1 stop bit.
    rtu = modbus_new_rtu(rtuDev.c_str(), 19200, 'N', 8, 1);
    if (!rtu || modbus_set_slave(rtu, sv.rec.station) != 0 || modbus_connect(rtu) != 0) {
      std::fprintf(stderr, "recsim: cannot open %s: %s\n", rtuDev.c_str(), modbus_strerror(errno));
      return 1;
    }
    rtuFd = modbus_get_socket(rtu);
    Say("rtu " + rtuDev);
  }

  std::string inLine;
  bool stdinOpen = true;
  // Sized for the larger of the two frame limits, since one buffer serves both links.
  std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH > MODBUS_RTU_MAX_ADU_LENGTH ? MODBUS_TCP_MAX_ADU_LENGTH
                                                                            : MODBUS_RTU_MAX_ADU_LENGTH];
  while (!sv.quit) {
    fd_set rd;
    FD_ZERO(&rd);
    int maxFd = -1;
    auto add = [&](int fd) {
      FD_SET(fd, &rd);
      maxFd = std::max(maxFd, fd);
    };
    if (stdinOpen) add(0);
    if (listenFd >= 0) add(listenFd);
    for (int c : clients) add(c);
    if (rtuFd >= 0) add(rtuFd);
    // select waits at most 200 ms; with late answers queued, the wait is cut to the earliest due
    // time, kept between 0 and 0.2 s.
    timeval tv{0, 200000};
    if (!sv.late.empty()) {
      double wait = 1e9;
      for (const auto& l : sv.late) wait = std::min(wait, l.due - Mono());
      wait = std::max(0.0, std::min(wait, 0.2));
      tv.tv_sec = 0;
      tv.tv_usec = static_cast<suseconds_t>(wait * 1e6);
    }
    const int n = select(maxFd + 1, &rd, nullptr, nullptr, &tv);
    // An interrupted select goes on; any other select error ends the simulator.
    if (n < 0 && errno != EINTR) break;
    // Late answers whose time has come.
    for (auto it = sv.late.begin(); it != sv.late.end();) {
      if (it->due <= Mono()) {
        // A late answer goes out only if its descriptor is still a client or the serial line;
        // otherwise it is dropped.
        if (std::find(clients.begin(), clients.end(), it->fd) != clients.end() || it->fd == rtuFd)
          SendRaw(it->fd, it->bytes);
        it = sv.late.erase(it);
      } else {
        ++it;
      }
    }
    if (n <= 0) continue;
    if (stdinOpen && FD_ISSET(0, &rd)) {
      char buf[4096];
      const ssize_t got = ::read(0, buf, sizeof buf);
      if (got <= 0) {
        // Whoever started the simulator has gone: end with it, unless asked
        // to run on.
        stdinOpen = false;
        if (!keepRunning) break;
      } else {
        // Input is buffered until a newline, so a command split across reads runs only once whole;
        // each line answers ok or its error.
        inLine.append(buf, static_cast<std::size_t>(got));
        std::size_t nl;
        while ((nl = inLine.find('\n')) != std::string::npos) {
          std::string err;
          if (Command(sv, inLine.substr(0, nl), err)) Say("ok");
          else Say(err);
          inLine.erase(0, nl + 1);
        }
      }
    }
    if (listenFd >= 0 && FD_ISSET(listenFd, &rd)) {
      sockaddr_in addr{};
      socklen_t alen = sizeof addr;
      const int c = ::accept(listenFd, reinterpret_cast<sockaddr*>(&addr), &alen);
      if (c >= 0) clients.push_back(c);
    }
    for (auto it = clients.begin(); it != clients.end();) {
      bool keep = true;
      if (FD_ISSET(*it, &rd)) {
        // The one TCP context is pointed at this client before receiving, so Serve answers on the
        // right socket.
        modbus_set_socket(tcp, *it);
        const int len = modbus_receive(tcp, query);
        // A receive error closes the client, as does Serve returning false; a length of 0 keeps it
        // open.
        keep = len >= 0 && (len == 0 || Serve(sv, tcp, query, len, true, *it));
      }
      if (!keep) {
        ::close(*it);
        it = clients.erase(it);
      } else {
        ++it;
      }
    }
    if (rtuFd >= 0 && FD_ISSET(rtuFd, &rd)) {
      const int len = modbus_receive(rtu, query);
      // A failed or empty receive on the serial line flushes its input so the next frame starts
      // clean.
      if (len > 0) Serve(sv, rtu, query, len, false, rtuFd);
      else modbus_flush(rtu);
    }
  }
  for (int c : clients) ::close(c);
  if (listenFd >= 0) ::close(listenFd);
  if (tcp) modbus_free(tcp);
  if (rtu) {
    modbus_close(rtu);
    modbus_free(rtu);
  }
  return 0;
}
