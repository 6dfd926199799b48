/*
 * Reads the recorder's settings block by block over the link and turns them into the header of a
 * new measurement file and event file. FuncComSettingRead first checks the register map's shape,
 * then runs the unit, header-text, channel, input and group readers in that order. Each reader
 * locates its group with HoldingStart, reads one block per item through ReadBlock into RecvReg and
 * appends fixed-size records to the shared Gathered value g. Only when every reader succeeds and
 * every value fits its file byte are both files created and the header read back into the link
 * slot.
 */
#include "link/settingsread.h"

#include <cmath>
#include <filesystem>

#include "core/measfile.h"
#include "core/measload.h"
#include "core/state.h"
#include "core/uitext.h"
#include "link/comm.h"
#include "link/state.h"
#include "platform/appdir.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"

namespace reclink {
namespace {

// What the readers gathered; written to disk only when all of it is valid.
struct Gathered {
  std::string pilc, sno, pver;                // 32, 16, 12 characters
  std::string channels;                       // 30 x 56 bytes
  std::string dis;                            // 5 x 24 bytes
  std::string groups;                         // 4 x 26 bytes + FF FF
  QString bad;                                // the first recorder value out of range
};
// Rebuilt empty at each attempt of the settings read, so a retried read never appends to a failed
// one.
Gathered g;

void Reset() {
  MonChannel = {};
  MonDi = {};
  ComContinue = ComFileContinue = ComSessionOpen = false;
  ComSName.clear();
  ComAName.clear();
  MonSFile.reset();
  MonAFile.reset();
  g = Gathered{};
}
const bool kRegistered = (core::RegisterReset(&Reset), true);

// One block of holding registers. A failure asks whether to abort, unless the
// session has ended meanwhile: then the read stops quietly.
bool ReadBlock(std::int32_t start, std::int32_t count) {
  // The reply length grows with the count: a 63-register block expects 2 * 63 + 5 = 131.
  const std::int16_t st = FuncComTransact(1, start, count, 3, 2 * count + 5);
  if (st == kComOk) return true;
  if (!ComSessionOpen) {
    ComContinue = false;
    return false;
  }
  // A Yes answer aborts by clearing ComContinue; any other answer keeps it set, and the settings
  // read then starts over.
  if (FuncComErrMsg(st) == platform::vbYes) ComContinue = false;
  return false;
}

std::string RegText(std::int32_t offset, int regs) {
  std::string s;
  // Each register gives two characters, so 4 registers make an 8-character tag, and 16, 8 and 6
  // registers make the 32, 16 and 12 characters of the header texts.
  for (int i = 0; i < regs; ++i) s += GetRegChars(RecvReg[offset + i]);
  return s;
}

std::int16_t Reg(std::int32_t offset) { return static_cast<std::int16_t>(RecvReg[offset]); }

// Notes the first value the file cannot hold; false.
bool OutOfRange(const char* what, int block) {
  // Only the first failure is kept, labelled like "COLR (3)" for channel 3's colour; later ones
  // are dropped.
  if (g.bad.isEmpty()) g.bad = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(what)).arg(block);
  return false;
}

// A one-byte field: the value must lie in 0..255.
bool PutByte(std::string& out, std::int32_t v, const char* what, int block) {
  if (v < 0 || v > 255) return OutOfRange(what, block);
  out += static_cast<char>(v);
  return true;
}

// An exponent byte: a logarithmic channel's -9..-1 is kept as 247..255, the
// way the loader decodes it; a value that would not read back as served is
// out of range.
bool PutExponent(std::string& out, std::int32_t v, std::int16_t scaleKind, const char* what, int block) {
  // Example: -3 becomes byte 253 and is kept only if DecodeExponent(253, scaleKind) gives -3 back;
  // 300 and -300 fall outside 0..255 and fail.
  const std::int32_t b = v < 0 ? v + 256 : v;
  if (b < 0 || b > 255 || core::DecodeExponent(static_cast<std::int16_t>(b), scaleKind) != v)
    return OutOfRange(what, block);
  out += static_cast<char>(b);
  return true;
}

void Put16(std::string& out, std::int32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

std::string Padded(std::string s, std::size_t width) {
  s = platform::CutBytes(s, width);
  s.resize(width, ' ');
  return s;
}

double Scaled(std::int32_t raw, std::int16_t decimals) { return raw * std::pow(10.0, -decimals); }

// Start of group's blocks on the wire; its current-group values are then set.
std::int32_t HoldingStart(const char* group) { return GetRegAddress(group, "    ") - 40001; }

struct Width {
  const char* entry;
  int regs;
};
// Every entry fits into the registers read of a block, the block can be read
// at once, and the counts are the shape the file header declares.
bool GroupFits(const char* group, int regsRead, std::initializer_list<Width> entries, QString& why) {
  if (regsRead < 1 || regsRead > 125) {
    why = QString::fromLatin1(group).trimmed();
    return false;
  }
  for (const Width& w : entries)
    if (GetRegAddress(group, w.entry) < 0 || GetRegAddress(group, w.entry) + w.regs > regsRead) {
      why = QString::fromLatin1(group).trimmed() + "/" + QString::fromLatin1(w.entry).trimmed();
      return false;
    }
  return true;
}

bool MapShapeOk() {
  QString why;
  // The blank-entry lookup is made for its side effect of setting the Cur values read next.
  auto blocks = [&](const char* group, int lo, int hi) {
    GetRegAddress(group, "    ");
    if (CurRegBlocks < lo || CurRegBlocks > hi) why = QString::fromLatin1(group).trimmed();
    return why.isEmpty();
  };
  auto regs = [](const char* group) {
    GetRegAddress(group, "    ");
    return static_cast<int>(CurRegBlockRegs);
  };
  auto groupRegs = [] {
    GetRegAddress("G  ", "    ");
    // The G group is sized by its entry bytes: 26 bytes give 13 registers, and an odd byte count
    // gives 0, which GroupFits rejects.
    return CurRegBlockBytes % 2 == 0 ? CurRegBlockBytes / 2 : 0;
  };
  const bool ok =
      blocks("U  ", 1, kMonUnits) && blocks("P  ", 1, 32767) && blocks("C  ", kMonChannels, 32767) &&
      blocks("A  ", kMonChannels, kMonChannels) && blocks("I  ", kMonDis, kMonDis) &&
      blocks("G  ", kMonGroups, kMonGroups) && GroupFits("U  ", regs("U  "), {{"UNIT", 4}}, why) &&
      GroupFits("P  ", regs("P  "), {{"PILC", 16}, {"SNO.", 8}, {"PVER", 6}}, why) &&
      GroupFits("C  ", regs("C  "),
                {{"TAG ", 4}, {"COLR", 1}, {"POIN", 1}, {"RMIN", 1}, {"RMAX", 1}, {"UNIT", 1}, {"TYPE", 1},
                 {"DSPM", 1}, {"TAIS", 1}, {"ZMB1", 1}, {"ZMB2", 1}, {"ZMP1", 1}, {"ZMP2", 1}},
                why) &&
      GroupFits("A  ", regs("A  "),
                {{"A1TY", 1}, {"A1VL", 1}, {"A1HC", 1}, {"A2TY", 1}, {"A2VL", 1}, {"A2HC", 1}, {"A3TY", 1},
                 {"A3VL", 1}, {"A3HC", 1}, {"A4TY", 1}, {"A4VL", 1}, {"A4HC", 1}},
                why) &&
      GroupFits("I  ", regs("I  "), {{"DTAG", 4}, {"DCOL", 1}, {"DRMN", 1}, {"DRMX", 1}, {"DREM", 1}}, why) &&
      GroupFits("G  ", groupRegs(),
                {{"GC01", 1}, {"GC02", 1}, {"GC03", 1}, {"GC04", 1}, {"GC05", 1}, {"GC06", 1}, {"GC07", 1},
                 {"GC08", 1}, {"GC09", 1}, {"GC10", 1}, {"GNEM", 8}},
                why);
  if (ok) return true;
  platform::MsgBox(core::ReplacePlaceholder(core::UiText(18911), QStringLiteral("@ITEM@"), why), platform::vbOKOnly);
  return false;
}

std::string HeaderText(const std::string& sname) {
  // Three lines, each ending in CR LF: the name padded to 32 bytes; the 32-character PILC text;
  // and the 16-character SNO. text, four blanks and the 12-character PVER text.
  return Padded(sname, 32) + "\r\n" + g.pilc + "\r\n" + g.sno + "    " + g.pver + "\r\n";
}

void DeleteAttempt() {
  std::error_code ec;
  std::filesystem::remove(platform::AppFile(ComSName), ec);
  std::filesystem::remove(platform::AppFile(ComAName), ec);
}

// Creates both files with their headers; they stay open for the records.
bool CreateFiles() {
  ComSName = GetComFileName();
  if (ComSName.empty()) {
    platform::MsgBox(QStringLiteral("File name does not exist."), platform::vbOKOnly);
    return false;
  }
  ComAName = "A" + ComSName.substr(1);
  const std::string head = HeaderText(ComSName);
  std::string meas = head;
  meas += std::string("\0\x1e\0\0\x05\0", 6);
  meas += g.channels + g.dis + g.groups;
  std::string ev = head + std::string("\0\0", 2);
  MonSFile = std::make_unique<platform::BinFile>(platform::AppFile(ComSName), platform::BinFile::Create);
  MonAFile = std::make_unique<platform::BinFile>(platform::AppFile(ComAName), platform::BinFile::Create);
  // Both files are flushed so that FillLinkSlot, which opens the measurement file again by name,
  // reads the header just written.
  bool ok = MonSFile->IsOpen() && MonAFile->IsOpen() && MonSFile->Write(meas.data(), meas.size()) &&
            MonAFile->Write(ev.data(), ev.size()) && std::fflush(MonSFile->handle()) == 0 &&
            std::fflush(MonAFile->handle()) == 0;
  if (!ok) {
    // On any failure both files are closed and removed, so the number is free again for
    // GetComFileName.
    subComFilesClose();
    DeleteAttempt();
    platform::MsgBox(core::UiText(11182), platform::vbOKOnly);
    return false;
  }
  return true;
}

// Slot 17 gets the header part of a loaded file, read from the header just
// written.
void FillLinkSlot() {
  // The core readers fill the slot that CurFileNo names, so it points at the link slot during the
  // reads and is restored afterwards.
  const std::int16_t saved = core::CurFileNo;
  core::CurFileNo = core::kLinkSlot;
  platform::BinFile f(platform::AppFile(ComSName), platform::BinFile::Read);
  core::subMeasHeaderRead(f, 1);
  core::subMeasChannelsBin(f);
  core::subMeasDiBin(f);
  core::subMeasGroupsBin(f);
  core::FileRecArr[core::kLinkSlot].TotalChannels = kMonChannels + kMonDis;
  core::CurFileNo = saved;
}

}  // namespace

const std::vector<RegNeed>& MonitorRegNeeds() {
  // Built once on first call: every group appears with the blank entry for its base and block
  // shape, followed by each entry the readers and the monitor poll look up.
  static const std::vector<RegNeed> needs = [] {
    std::vector<RegNeed> n = {{"U  ", "    "}, {"U  ", "UNIT"}, {"P  ", "    "}, {"P  ", "PILC"}, {"P  ", "SNO."},
                              {"P  ", "PVER"}, {"C  ", "    "}, {"A  ", "    "}, {"I  ", "    "}, {"G  ", "    "},
                              {"G  ", "GNEM"}, {"V  ", "    "}, {"V  ", "GTIM"}, {"V  ", "DIB "}, {"V  ", "ALMB"},
                              {"V  ", "PV  "}};
    for (const char* e : {"TAG ", "COLR", "POIN", "RMIN", "RMAX", "UNIT", "TYPE", "DSPM", "TAIS", "ZMB1", "ZMB2",
                          "ZMP1", "ZMP2"})
      n.push_back({"C  ", e});
    for (const char* e : {"A1TY", "A1VL", "A1HC", "A2TY", "A2VL", "A2HC", "A3TY", "A3VL", "A3HC", "A4TY", "A4VL",
                          "A4HC"})
      n.push_back({"A  ", e});
    for (const char* e : {"DTAG", "DCOL", "DRMN", "DRMX", "DREM"}) n.push_back({"I  ", e});
    for (const char* e : {"GC01", "GC02", "GC03", "GC04", "GC05", "GC06", "GC07", "GC08", "GC09", "GC10"})
      n.push_back({"G  ", e});
    return n;
  }();
  return needs;
}

std::string GetComFileName() {
  std::error_code ec;
  // Tried in rising order, so once S100000.FDT exists the next session gets S100001.FDT.
  for (int n = 100000; n <= 199999; ++n) {
    const std::string num = std::to_string(n);
    if (!std::filesystem::exists(platform::AppFile("S" + num + ".FDT"), ec) &&
        !std::filesystem::exists(platform::AppFile("A" + num + ".FDT"), ec))
      return "S" + num + ".FDT";
  }
  return {};
}

bool FuncComUnitRead() {
  const std::int32_t start = HoldingStart("U  ");
  const std::int16_t regs = CurRegBlockRegs, blocks = CurRegBlocks;
  const std::int32_t unit = GetRegAddress("U  ", "UNIT");
  bool ok = true;
  for (int k = 1; k <= blocks && k <= kMonUnits; ++k) {
    if (!ReadBlock(start + (k - 1) * regs, regs)) {
      ok = false;
      break;
    }
    // Each unit text is 8 characters from 4 registers, cut to 7 bytes and stored from
    // UnitTable[156] on, so units 1..12 fill entries 156..167.
    core::UnitTable[155 + k] = platform::FromCp932(platform::CutBytes(RegText(unit, 4), 7));
  }
  core::subUnitTableInit();
  return ok;
}

bool FuncComPilcRead() {
  const std::int32_t start = HoldingStart("P  ");
  const std::int16_t regs = CurRegBlockRegs;
  const std::int32_t pilc = GetRegAddress("P  ", "PILC"), sno = GetRegAddress("P  ", "SNO."),
                     pver = GetRegAddress("P  ", "PVER");
  if (!ReadBlock(start, regs)) return false;
  g.pilc = RegText(pilc, 16);
  g.sno = RegText(sno, 8);
  g.pver = RegText(pver, 6);
  return true;
}

bool FuncComChannelRead() {
  const std::int32_t cStart = HoldingStart("C  ");
  // cRegs must be taken here, before the A lookups below replace the Cur values with group A's;
  // blocks therefore counts A's blocks, which MapShapeOk holds at exactly 30.
  const std::int16_t cRegs = CurRegBlockRegs;
  auto at = [](const char* e) { return GetRegAddress("C  ", e); };
  const std::int32_t tag = at("TAG "), colr = at("COLR"), poin = at("POIN"), rmin = at("RMIN"), rmax = at("RMAX"),
                     unit = at("UNIT"), type = at("TYPE"), dspm = at("DSPM"), tais = at("TAIS"), zmb1 = at("ZMB1"),
                     zmb2 = at("ZMB2"), zmp1 = at("ZMP1"), zmp2 = at("ZMP2");
  std::array<std::int32_t, 5> ty{}, vl{}, hc{};
  for (int j = 1; j <= 4; ++j) {
    const std::string n = std::to_string(j);
    ty[j] = GetRegAddress("A  ", "A" + n + "TY");
    vl[j] = GetRegAddress("A  ", "A" + n + "VL");
    hc[j] = GetRegAddress("A  ", "A" + n + "HC");
  }
  const std::int32_t aStart = HoldingStart("A  ");
  const std::int16_t aRegs = CurRegBlockRegs, blocks = CurRegBlocks;
  g.channels.clear();
  for (int k = 1; k <= blocks; ++k) {
    if (k > kMonChannels) return false;
    if (!ReadBlock(cStart + (k - 1) * cRegs, cRegs)) return false;
    MonChannelRec& ch = MonChannel[k];
    ch.ChNo = static_cast<std::int16_t>(k);
    ch.Tag = RegText(tag, 4);
    ch.ColorNo = Reg(colr);
    ch.InputType = Reg(type);
    const std::int16_t u = Reg(unit);
    // A unit index outside 0..167 stops the read, and the message names that channel.
    if (u < 0 || u > 167) return OutOfRange("UNIT", k);
    std::string unitText = Padded(platform::ToCp932(core::UnitTable[u]), 7);
    ch.Unit = unitText;
    ch.Decimals = Reg(poin);
    ch.ScaleLow = Scaled(Reg(rmin), ch.Decimals);
    ch.ScaleHigh = Scaled(Reg(rmax), ch.Decimals);
    ch.DispMode = Reg(dspm);
    ch.ScaleKind = Reg(tais);
    ch.LogParam1 = Reg(zmb1);
    ch.LogParam2 = Reg(zmb2);
    ch.Exp1 = Reg(zmp1);
    ch.Exp2 = Reg(zmp2);
    // Up to the trailing 0 byte a channel record is 40 bytes: number, 16-byte tag field, colour,
    // type, 7-byte unit, two 16-bit range values, a 1 byte, scale kind, two 16-bit log values, two
    // exponents and decimals. The four alarms then add 4 bytes each, for 56 bytes in all.
    std::string rec;
    rec += static_cast<char>(k);
    rec += Padded(ch.Tag, 8) + std::string(8, ' ');
    bool ok = PutByte(rec, ch.ColorNo, "COLR", k) && PutByte(rec, ch.InputType, "TYPE", k);
    rec += unitText;
    Put16(rec, Reg(rmin));
    Put16(rec, Reg(rmax));
    rec += '\x01';
    ok = ok && PutByte(rec, ch.ScaleKind, "TAIS", k);
    Put16(rec, Reg(zmb1));
    Put16(rec, Reg(zmb2));
    ok = ok && PutExponent(rec, ch.Exp1, ch.ScaleKind, "ZMP1", k) &&
         PutExponent(rec, ch.Exp2, ch.ScaleKind, "ZMP2", k) && PutByte(rec, ch.Decimals, "POIN", k);
    rec += '\0';
    // Every value from the C block is taken out of RecvReg before the A block read below replaces
    // its contents.
    if (!ok) return false;

    if (!ReadBlock(aStart + (k - 1) * aRegs, aRegs)) return false;
    for (int j = 1; j <= 4; ++j) {
      ch.AlarmTY[j] = Reg(ty[j]);
      ch.AlarmHC[j] = Reg(hc[j]);
      ch.AlarmValue[j] = Scaled(Reg(vl[j]), ch.Decimals);
      // The file keeps the alarm's state byte before its type.
      if (!PutByte(rec, ch.AlarmHC[j], "AnHC", k) || !PutByte(rec, ch.AlarmTY[j], "AnTY", k)) return false;
      Put16(rec, Reg(vl[j]));
    }
    g.channels += rec;
  }
  return true;
}

bool FuncComDiRead() {
  const std::int32_t start = HoldingStart("I  ");
  const std::int16_t regs = CurRegBlockRegs, blocks = CurRegBlocks;
  auto at = [](const char* e) { return GetRegAddress("I  ", e); };
  const std::int32_t dtag = at("DTAG"), dcol = at("DCOL"), drmn = at("DRMN"), drmx = at("DRMX"), drem = at("DREM");
  g.dis.clear();
  for (int k = 1; k <= blocks; ++k) {
    if (k > kMonDis) return false;
    if (!ReadBlock(start + (k - 1) * regs, regs)) return false;
    core::DiChannelRec& d = MonDi[k];
    // Inputs are numbered from 129, so input 1 is 129 both in the table and in the record's first
    // byte.
    d.DiNo = static_cast<std::int16_t>(k + 128);
    d.Tag = RegText(dtag, 4);
    d.ColorNo = Reg(dcol);
    d.DiLow = Reg(drmn);
    d.DiHigh = Reg(drmx);
    d.RecKind = Reg(drem);
    // Each input record is 24 bytes: number, 16-byte tag field, colour, 16-bit low and high
    // values, then two fixed bytes; RecKind is kept in the table only.
    std::string rec;
    rec += static_cast<char>(k + 128);
    rec += Padded(d.Tag, 8) + std::string(8, ' ');
    if (!PutByte(rec, d.ColorNo, "DCOL", k)) return false;
    Put16(rec, d.DiLow);
    Put16(rec, d.DiHigh);
    rec += '\x01';
    rec += '\0';
    g.dis += rec;
  }
  return true;
}

bool FuncComGroupRead() {
  const std::int32_t start = HoldingStart("G  ");
  const std::int16_t regs = CurRegBlockRegs, blocks = CurRegBlocks, bytes = CurRegBlockBytes;
  // The group block is read only as far as its entry bytes: 26 bytes give 13 registers instead of
  // the block's full register count.
  const auto count = static_cast<std::int32_t>(platform::RoundToInt(bytes / 2.0));
  std::array<std::int32_t, 11> gc{};
  for (int m = 1; m <= 10; ++m) gc[m] = GetRegAddress("G  ", m < 10 ? "GC0" + std::to_string(m) : "GC10");
  const std::int32_t gnem = GetRegAddress("G  ", "GNEM");
  g.groups.clear();
  for (int k = 1; k <= blocks; ++k) {
    if (k > kMonGroups) return false;
    if (!ReadBlock(start + (k - 1) * regs, count)) return false;
    // Each group record is the 16-character name followed by 10 member bytes, 26 bytes in all.
    std::string rec = RegText(gnem, 8);
    for (int m = 1; m <= 10; ++m) {
      // A member the file has no channel for (a larger recorder's channel
      // 31 on) is an empty entry: the file would not open with it.
      std::int32_t member = Reg(gc[m]);
      // Example: 31 and 134 become 0 and 129 stays as input 1; values above 255 or below 0 are
      // kept and then fail PutByte.
      if (member <= 255 && ((member > kMonChannels && member <= 128) || member > 128 + kMonDis)) member = 0;
      if (!PutByte(rec, member, "GCnn", k)) return false;
    }
    g.groups += rec;
  }
  g.groups += "\xFF\xFF";
  return true;
}

void subComFilesClose() {
  if (MonSFile) MonSFile->Close();
  if (MonAFile) MonAFile->Close();
  MonSFile.reset();
  MonAFile.reset();
}

bool FuncComSettingRead() {
  // Set before the checks so that a Yes answer in any ReadBlock, or a session end, can clear it.
  ComContinue = true;
  if (!MapShapeOk()) return false;
  if (GetComFileName().empty()) {
    platform::MsgBox(QStringLiteral("File name does not exist."), platform::vbOKOnly);
    return false;
  }
  for (;;) {
    g = Gathered{};
    bool ok = FuncComUnitRead();
    if (ok && ComContinue) ok = FuncComPilcRead();
    if (ok && ComContinue) ok = FuncComChannelRead();
    if (ok && ComContinue) ok = FuncComDiRead();
    if (ok && ComContinue) ok = FuncComGroupRead();
    // ComContinue is cleared by a Yes answer to a read error or by the session ending; either way
    // the read ends with no further message here.
    if (!ComContinue) return false;
    if (!g.bad.isEmpty()) {
      // A value the file cannot hold comes back on every attempt: stop.
      platform::MsgBox(core::ReplacePlaceholder(core::UiText(18912), QStringLiteral("@ITEM@"), g.bad),
                       platform::vbOKOnly);
      return false;
    }
    if (!ok) continue;  // the user chose to go on: start over
    if (!CreateFiles()) return false;
    // The link slot is filled only after the files exist, since it reads the header back from the
    // measurement file.
    FillLinkSlot();
    return true;
  }
}

}  // namespace reclink
