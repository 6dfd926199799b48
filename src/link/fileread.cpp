/*
 * Reads the recorder's file directory and one chosen record file over the link.
 * subComFileReadStart opens the session and port, reads the first page of up to ten entries
 * through mailbox command 1 and FuncComFileListRead, and shows frmComFileread, whose Front and
 * Next buttons page through entries, fetching new pages as needed. Choosing a row and OK asks
 * dlgSavefilename for a name, then reads status, header, records and event data in chunks of at
 * most 1000 bytes through mailbox commands 3, 4 and 5 into .part files renamed when whole.
 * ComFileContinue is the shared go-on flag that cancels and failures clear.
 */
#include "link/fileread.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>

#include "core/measfile.h"
#include "core/state.h"
#include "core/uitext.h"
#include "link/comm.h"
#include "link/host.h"
#include "link/mailbox.h"
#include "link/session.h"
#include "link/state.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/modal.h"
#include "platform/msgbox.h"

namespace reclink {
namespace {

QPointer<frmComFileread> g_list;
QPointer<dlgComprocessing> g_processing;
QPointer<dlgComUnderfilereading> g_progress;

// Clears the listing and reading state on a core reset; ComFileRow 10 means no row chosen, which
// Command6_Click refuses.
void Reset() {
  ComFileNames.clear();
  ComFileDates.clear();
  ComFileSizes.clear();
  ComFileSizeTexts.clear();
  ComFilePageStart = ComFilePageLast = 0;
  ComFileRow = 10;
  ComFileSPath.clear();
  ComFileAPath.clear();
  RecHeaderSize = RecDataCount = RecRecordSize = RecEventSize = 0;
  RecHeaderKind = 0;
  ComFileQReg = {};
  ComFileWBase = 0;
  RecHeaderBytes.clear();
  RecDataBytes.clear();
  RecByteCount = RecChunkPos = RecChunkRecords = 0;
}
const bool kRegistered = (core::RegisterReset(&Reset), true);

void Message(int id) { platform::MsgBox(core::UiText(id), platform::vbOKOnly); }

// Creates the dialog once, then repaints and runs pending events so it shows before the blocking
// link work starts.
void ShowProcessing() {
  if (!g_processing) g_processing = new dlgComprocessing(host().Window());
  g_processing->show();
  g_processing->repaint();
  QCoreApplication::processEvents();
}
void CloseProcessing() {
  if (g_processing) g_processing->deleteLater();
  g_processing = nullptr;
}

// Reads the first page after command 1.
void ListFirstPage() {
  // Only a Done step leads to reading the page; a page read that fails shows 18900 and clears
  // ComFileContinue, so the start ends the session.
  const MailboxResult r = FuncMailboxStep(MailboxCaller::ListStart, 1, 0, IndexWrite::Both);
  if (r == MailboxResult::Done && !FuncComFileListRead()) {
    Message(18900);
    ComFileContinue = false;
  }
}

}  // namespace

// Keeps the leading digits in steps of 1000, truncating: 999 gives "999B", 1500 gives "1KB",
// 1234567 gives "1MB".
QString GetSizeText(std::int64_t size) {
  const QString t = QString::number(size);
  if (t.size() <= 3) return t + "B";
  if (t.size() <= 6) return t.left(t.size() - 3) + "KB";
  return t.left(t.size() - 6) + "MB";
}

// The vectors grow to ComFilePageLast + 1 first, so the page's slots exist. One register at the
// window gives the entry count, clamped to 0..10; missing entries shorten the page: start 10, last
// 19 and 4 entries give last 13. Entry i takes eight registers at window + 2 + 8 * (i - 1): four
// of name characters, two of time, two of size.
bool FuncComFileListRead() {
  const std::int32_t window = GetWindowBase();
  GetRegAddress("W  ", "WBUF");
  auto grow = [](auto& v) { v.resize(static_cast<std::size_t>(ComFilePageLast) + 1); };
  grow(ComFileNames);
  grow(ComFileDates);
  grow(ComFileSizes);
  grow(ComFileSizeTexts);
  if (FuncComTransact(2, window, 1, 3, 7) != kComOk) return false;
  std::int32_t n = RecvReg[0];
  if (n > 10) n = 10;
  if (n < 0) n = 0;
  ComFilePageLast -= 10 - n;
  for (int i = 1; i <= n; ++i) {
    if (FuncComTransact(2, window + 2 + 8 * (i - 1), 8, 3, 21) != kComOk) return false;
    const std::size_t at = static_cast<std::size_t>(ComFilePageStart + i - 1);
    std::string name;
    for (int r = 0; r < 4; ++r) name += GetRegChars(RecvReg[r]);
    ComFileNames[at] = name;
    ComFileDates[at] = QString::fromStdString(core::RecordTimeText(GetRegLong(RecvReg[4], RecvReg[5])));
    ComFileSizes[at] = GetRegLong(RecvReg[6], RecvReg[7]);
    ComFileSizeTexts[at] = GetSizeText(ComFileSizes[at]);
  }
  return true;
}

// The CRC table is set up and the register map checked before the port opens. Bounds 0..9 assume a
// full first page, which the list read shortens. On success the link slot becomes the current file
// and the single list form is shown; otherwise the session ends.
void subComFileReadStart() {
  ComFileContinue = true;
  ComSessionOpen = true;
  ShowProcessing();
  subCrcTableInit();
  if (FuncRegMapCheck(MailboxRegNeeds())) {
    FuncComPortOpen();
    ComFilePageStart = 0;
    ComFilePageLast = 9;
    ListFirstPage();
  } else {
    ComFileContinue = false;
  }
  if (ComFileContinue) {
    core::CurFileNo = core::kLinkSlot;
    if (!g_list) g_list = new frmComFileread;
    host().AddChild(g_list);
    g_list->show();
  } else {
    subComSessionEnd();
  }
  CloseProcessing();
}

frmComFileread* ComFilereadForm() { return g_list; }

// g_list is cleared before close, so closeEvent sees the form is no longer the list and does not
// end the session a second time.
void UnloadComFileread() {
  if (!g_list) return;
  frmComFileread* w = g_list;
  g_list = nullptr;
  w->close();
  w->deleteLater();
}

// ---- dlgComprocessing -----------------------------------------------------

dlgComprocessing::dlgComprocessing(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(QStringLiteral("Under file name reading"), this)),
      Command1(new QPushButton(QStringLiteral("Cancel"), this)) {
  setWindowTitle(QStringLiteral("Communication processing."));
  // Shown without waiting, yet the only window the user can reach.
  setWindowModality(Qt::ApplicationModal);
  auto* v = new QVBoxLayout(this);
  v->addWidget(Label1);
  v->addWidget(Command1, 0, Qt::AlignHCenter);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// Only clears ComFileContinue, which subComFileReadStart and Command3_Click check after a page
// fetch.
void dlgComprocessing::Command1_Click() { ComFileContinue = false; }


// ---- frmComFileread -------------------------------------------------------

frmComFileread::frmComFileread(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QString::fromUtf8("Ｆile read"));
  auto label = [this](const char* t) { return new QLabel(QString::fromLatin1(t), this); };
  Label1 = label("Save directory");
  Text1 = new QLineEdit(this);
  Text1->setReadOnly(true);
  Label2 = label("Selection ");
  Label3 = label("Selection ");
  Label4 = label("File name");
  Label5 = label("File name");
  Label6 = label("Capacity");
  Label7 = label("Capacity");
  Label8 = label("Time");
  Label9 = label("Time");
  auto* grid = new QGridLayout;
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(Label4, 0, 1);
  grid->addWidget(Label6, 0, 2);
  grid->addWidget(Label8, 0, 3);
  grid->addWidget(Label3, 0, 4);
  grid->addWidget(Label5, 0, 5);
  grid->addWidget(Label7, 0, 6);
  grid->addWidget(Label9, 0, 7);
  // Ten rows in two columns of five: k 0..4 start at grid column 0, k 5..9 at column 4; k 7 lands
  // in row 3, column 4.
  for (int k = 0; k < 10; ++k) {
    Check1[k] = new QCheckBox(this);
    Text2[k] = new QLineEdit(this);
    Text3[k] = new QLineEdit(this);
    Text4[k] = new QLineEdit(this);
    for (QLineEdit* t : {Text2[k], Text3[k], Text4[k]}) t->setReadOnly(true);
    const int row = 1 + k % 5, col = k < 5 ? 0 : 4;
    grid->addWidget(Check1[k], row, col);
    grid->addWidget(Text2[k], row, col + 1);
    grid->addWidget(Text3[k], row, col + 2);
    grid->addWidget(Text4[k], row, col + 3);
    connect(Check1[k], &QCheckBox::clicked, this, [this, k] { Check1_Click(k); });
  }
  Command2 = new QPushButton(QStringLiteral("Front "), this);
  Command3 = new QPushButton(QStringLiteral("Next"), this);
  Command6 = new QPushButton(QStringLiteral("OK"), this);
  Command7 = new QPushButton(this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command2);
  buttons->addWidget(Command3);
  buttons->addStretch();
  buttons->addWidget(Command6);
  buttons->addWidget(Command7);
  auto* v = new QVBoxLayout(this);
  v->addWidget(Label1);
  v->addWidget(Text1);
  v->addLayout(grid);
  v->addLayout(buttons);
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
  Form_Load();
}

frmComFileread::~frmComFileread() {
  if (g_list == this) g_list = nullptr;
}

// Row k shows entry ComFilePageStart + k when it exists; with emptyRest false, rows past the last
// entry keep their old text.
void frmComFileread::FillRows(bool emptyRest) {
  for (int k = 0; k < 10; ++k) {
    const std::int32_t i = ComFilePageStart + k;
    if (i <= ComFilePageLast && static_cast<std::size_t>(i) < ComFileNames.size()) {
      Text2[k]->setText(QString::fromLatin1(ComFileNames[i].c_str()));
      Text3[k]->setText(ComFileSizeTexts[i]);
      Text4[k]->setText(ComFileDates[i]);
    } else if (emptyRest) {
      Text2[k]->clear();
      Text3[k]->clear();
      Text4[k]->clear();
    }
  }
}

// The first page opens with Front off; fewer than ten entries (last below 9) mean the directory
// has ended, so Next is off too. OK stays off until a row is checked.
void frmComFileread::Form_Load() {
  Command7->setText(core::UiText(11000));
  ComFileListEnd = false;
  FillRows(false);
  Command2->setEnabled(false);
  if (ComFilePageLast < 9) {
    Command3->setEnabled(false);
    ComFileListEnd = true;
  }
  Text1->setText(QString::fromStdString(platform::AppPath()));
  ComFileRow = 10;
  Command6->setEnabled(false);
}

// The boxes act as one choice: checking one unchecks the rest. ComFileRow is the row on the page
// shown; unchecking disables OK but keeps ComFileRow.
void frmComFileread::Check1_Click(int index) {
  if (Check1[index]->isChecked()) {
    for (int k = 0; k < 10; ++k)
      if (k != index) Check1[k]->setChecked(false);
    ComFileRow = static_cast<std::int16_t>(index);
    Command6->setEnabled(true);
  } else {
    Command6->setEnabled(false);
  }
}

// Steps back one page of ten; Next comes back when any entry lies past the page now shown, and
// Front goes off at the first page.
void frmComFileread::Command2_Click() {
  ComFilePageStart -= 10;
  FillRows(false);
  if (ComFilePageLast - ComFilePageStart >= 10) Command3->setEnabled(true);
  if (ComFilePageStart == 0) Command2->setEnabled(false);
}

// Advances without an exchange when the end is known or the next page was read before. Otherwise
// it fetches the page with mailbox command 1, first assuming a full page: from start 0, last 9,
// the fetch sets start 10, last 19; a reply of 4 entries leaves last 13, so the rows past it are
// cleared and Next goes off.
void frmComFileread::Command3_Click() {
  ComFileContinue = true;
  bool cached = ComFileListEnd;
  if (ComFileListEnd) {
    ComFilePageStart += 10;
  } else {
    const std::int32_t s = ComFilePageStart, p = ComFilePageLast;
    ComFilePageStart = s + 10;
    cached = ComFilePageStart <= p;
    if (!cached) {
      ShowProcessing();
      // Disabling the form keeps its buttons from starting another mailbox operation while the
      // processing dialog runs events.
      setEnabled(false);
      ComFilePageLast = ComFilePageStart + 9;
      const MailboxResult r = FuncMailboxStep(MailboxCaller::ListNext, 1, ComFilePageStart, IndexWrite::Both);
      if (r == MailboxResult::Done && !FuncComFileListRead()) {
        Message(18900);
        ComFileContinue = false;
      }
      setEnabled(true);
      CloseProcessing();
      if (r == MailboxResult::EndOfList) {
        // The directory ended with the page shown: it stays, and is the last.
        ComFilePageStart = s;
        ComFilePageLast = p;
        ComFileListEnd = true;
        Command3->setEnabled(false);
        return;
      }
      // On failure or cancel the page shown before stays; its bounds are restored and the buttons
      // set as for that page.
      if (!ComFileContinue) {
        ComFilePageStart = s;
        ComFilePageLast = p;
        if (ComFilePageLast == ComFilePageStart + 9 && ComFileListEnd) Command3->setEnabled(false);
        if (ComFilePageStart > 0) Command2->setEnabled(true);
        return;
      }
    }
  }
  FillRows(false);
  // A page of fewer than ten entries is the last: its empty rows are cleared and Next goes off.
  if (ComFilePageLast - ComFilePageStart < 9) {
    FillRows(true);
    ComFileListEnd = true;
    Command3->setEnabled(false);
  }
  if (ComFilePageLast == ComFilePageStart + 9 && ComFileListEnd) Command3->setEnabled(false);
  if (ComFilePageStart > 0) Command2->setEnabled(true);
}

void frmComFileread::Command7_Click() { subComSessionEnd(); }

// unloading_ lets the session end run once even if it closes this window again, and only while
// this form is still the registered list.
void frmComFileread::closeEvent(QCloseEvent* e) {
  if (!unloading_) {
    unloading_ = true;
    if (g_list == this) subComSessionEnd();
  }
  e->accept();
}

// ---- dlgSavefilename ------------------------------------------------------

dlgSavefilename::dlgSavefilename(const QString& shownName, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Save file name"));
  Label1_0 = new QLabel(QStringLiteral("S"), this);
  Text1 = new QLineEdit(this);
  Label1_1 = new QLabel(QStringLiteral(".FDT"), this);
  Label2 = new QLabel(QStringLiteral("Character number Alphanumeric"), this);
  Label3 = new QLabel(QStringLiteral("only input possible."), this);
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command2 = new QPushButton(core::UiText(11000), this);
  auto* row = new QHBoxLayout;
  row->addWidget(Label1_0);
  row->addWidget(Text1);
  row->addWidget(Label1_1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* v = new QVBoxLayout(this);
  v->addLayout(row);
  v->addWidget(Label2);
  v->addWidget(Label3);
  v->addLayout(buttons);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  // The row's name without its first and last character; the blanks that
  // fill a short name to eight are no part of it.
  Text1->setText(shownName.mid(1, shownName.size() - 2).trimmed());
}

// After confirmation 18500, the name must be 1 to 6 ASCII letters or digits (messages 18502,
// 18503). Name ab12 gives the AppFile paths of Sab12.FDT and Aab12.FDT; if either exists, 18501
// shows and the dialog stays open. The caller clears ComFileSPath first, and only accept leaves it
// set.
void dlgSavefilename::Command1_Click() {
  if (platform::MsgBox(core::UiText(18500), platform::vbYesNo) != platform::vbYes) return;
  const QString name = Text1->text();
  if (name.size() < 1 || name.size() > 6) return Message(18502);
  for (QChar c : name) {
    const bool ok = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (!ok) return Message(18503);
  }
  const std::string n = name.toStdString();
  ComFileSPath = platform::AppFile("S" + n + ".FDT");
  ComFileAPath = platform::AppFile("A" + n + ".FDT");
  std::error_code ec;
  if (std::filesystem::exists(ComFileSPath, ec) || std::filesystem::exists(ComFileAPath, ec)) {
    ComFileSPath.clear();
    return Message(18501);
  }
  accept();
}

void dlgSavefilename::Command2_Click() { reject(); }

// Escape, closing and Cancel all end here, so every cancel leaves ComFileSPath empty.
void dlgSavefilename::reject() {
  ComFileSPath.clear();
  QDialog::reject();
}

// ---- dlgComUnderfilereading -----------------------------------------------

dlgComUnderfilereading::dlgComUnderfilereading(QWidget* parent) : QDialog(parent) {
  setWindowTitle(core::UiText(10610));
  setWindowModality(Qt::ApplicationModal);
  Label1 = new QLabel(core::UiText(10611), this);
  Label2 = new QLabel(this);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setMinimum(0);
  ProgressBar1->setValue(0);
  Command1 = new QPushButton(core::UiText(11000), this);
  auto* v = new QVBoxLayout(this);
  v->addWidget(Label1);
  v->addWidget(Label2);
  v->addWidget(ProgressBar1);
  v->addWidget(Command1, 0, Qt::AlignHCenter);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void dlgComUnderfilereading::Command1_Click() {
  ComFileContinue = false;
  Label2->setText(core::UiText(18200));
}

// Escape and closing the window cancel the read like the button instead of closing the dialog,
// which Command6_Click deletes.
void dlgComUnderfilereading::reject() { Command1_Click(); }


// ---- Reading one file -----------------------------------------------------

std::string GetRecDateText(const std::string& t) {
  // Blanks a zero at index 5 and at index 8 of the time text; text shorter than nine characters is
  // returned as is.
  std::string s = t;
  if (s.size() >= 9) {
    if (s[5] == '0') s[5] = ' ';
    if (s[8] == '0') s[8] = ' ';
  }
  return s;
}

// Right-aligns to seven characters: "1.5" becomes "    1.5"; longer text is kept whole.
std::string GetPad7(const std::string& t) { return t.size() >= 7 ? t : std::string(7 - t.size(), ' ') + t; }

namespace {

// A raw value with d decimals as the value patterns write it.
std::string ValueText(std::int16_t raw, std::int16_t d) {
  // For 1..4 decimals the digits split exactly: raw -1234 with 2 gives "-12.34", raw 5 with 3
  // gives "0.005", raw -5 with 1 keeps its sign as "-0.5". Zero or fewer decimals print the
  // integer; more than 4 round raw * 10^-d.
  if (d >= 1 && d <= 4) {
    const std::int64_t p = d == 1 ? 10 : d == 2 ? 100 : d == 3 ? 1000 : 10000;
    const std::int64_t a = std::llabs(raw);
    std::string frac = std::to_string(a % p);
    frac.insert(0, static_cast<std::size_t>(d) - frac.size(), '0');
    return (raw < 0 ? "-" : "") + std::to_string(a / p) + "." + frac;
  }
  if (d <= 0) return std::to_string(raw);
  return std::to_string(std::llround(raw * std::pow(10.0, -d)));
}

std::int16_t Le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

// The layout of the header read: record size of its binary records, and for a
// text header the link slot's fields. False for a header the read cannot take.
bool ParseHeader(const std::vector<std::uint8_t>& h, std::int64_t& recSize) {
  // Byte 102 zero marks a binary header: analog count at 103, digital count at 106, channel
  // records kChRecBin bytes each after kHdrBin, byte 30 zero meaning a 4-byte value. Records are 4
  // bytes of time, 4 or 2 per channel, and 2 if any input exists: flags 0, 1, 1 with one input
  // give 14.
  if (h.size() < core::kHdrBin) return false;
  std::int64_t size = 4;
  if (h[102] == 0) {
    const int analog = h[103], dis = h[106];
    if (h.size() < static_cast<std::size_t>(core::kHdrBin + core::kChRecBin * analog + core::kDiRecBin * dis))
      return false;
    for (int k = 0; k < analog; ++k) size += h[core::kHdrBin + core::kChRecBin * k + 30] == 0 ? 4 : 2;
    if (dis > 0) size += 2;
    recSize = size;
    RecHeaderKind = 1;
    return true;
  }
  // Positions are 1-based; leading blanks are dropped, anything but digits gives -1, and blank
  // text gives 0 or -1 as asked.
  auto num = [&](std::size_t pos, std::size_t len, bool blankIsZero) -> int {
    std::string t(reinterpret_cast<const char*>(h.data()) + pos - 1, len);
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    if (t.empty()) return blankIsZero ? 0 : -1;
    for (char c : t)
      if (c < '0' || c > '9') return -1;
    return std::stoi(t);
  };
  if (h.size() < core::kHdrText) return false;
  const int analog = num(103, 2, false), dis = num(112, 2, true);
  if (analog < 0 || analog > kMonChannels || dis < 0 || dis > kMonDis) return false;
  const std::size_t need = core::kHdrText + core::kChLineText * analog + core::kDiLineText * dis;
  if (h.size() < need) return false;
  std::array<int, kMonChannels + 1> kind{}, dec{};
  std::array<int, kMonDis + 1> diNo{}, diKind{};
  // Kind and decimals of each channel line are one digit each; the record size follows the same
  // 4-or-2 rule as the binary header.
  for (int k = 1; k <= analog; ++k) {
    const std::size_t line = core::kHdrText + 1 + core::kChLineText * (k - 1);
    kind[k] = num(line + 52, 1, false);
    dec[k] = num(line + 80, 1, false);
    if (kind[k] < 0 || dec[k] < 0) return false;
    size += kind[k] == 0 ? 4 : 2;
  }
  for (int j = 1; j <= dis; ++j) {
    const std::size_t line = core::kHdrText + 1 + core::kChLineText * analog + core::kDiLineText * (j - 1);
    diNo[j] = num(line + 2, 2, false);
    diKind[j] = num(line + 41, 1, false);
    if (diNo[j] < 1 || diNo[j] > 8 || diKind[j] < 0) return false;
  }
  if (dis > 0) size += 2;
  // The link slot's counts and the monitor fields change only after every field checked out, so a
  // refused header leaves them as they were.
  core::FileRecArr[core::kLinkSlot].AnalogCount = static_cast<std::int16_t>(analog);
  core::FileRecArr[core::kLinkSlot].DiCount = static_cast<std::int16_t>(dis);
  for (int k = 1; k <= analog; ++k) {
    MonChannel[k].DispMode = static_cast<std::int16_t>(kind[k]);
    MonChannel[k].Decimals = static_cast<std::int16_t>(dec[k]);
  }
  for (int j = 1; j <= dis; ++j) {
    MonDi[j].DiNo = static_cast<std::int16_t>(diNo[j] + 128);
    MonDi[j].RecKind = static_cast<std::int16_t>(diKind[j]);
  }
  recSize = size;
  RecHeaderKind = 2;
  return true;
}

// A read in progress: both files are written under temporary names and
// renamed when whole.
struct Transfer {
  // A temporary name is set only once its file is being created, so cleanup removes only files of
  // this read; out serves the data file, then the event file.
  std::string sTemp, aTemp;
  platform::BinFile out;
};

std::string TempName(const std::string& path) { return path + ".part"; }

// Mailbox step whose failed poll (commands 3, 4, 5) ends the read with 18900.
bool ChunkStep(std::int16_t command, std::int64_t index, IndexWrite how) {
  if (!ComFileContinue) return false;
  const MailboxResult r = FuncMailboxStep(MailboxCaller::Chunk, command, index, how);
  return r == MailboxResult::Done;
}

// Six registers (a 17-byte answer): header size, record count in two registers, record size, event
// size in two; the window base is kept for the chunk reads.
bool FuncRecStatusRead() {
  ComFileWBase = GetWindowBase();
  if (FuncComTransact(2, ComFileWBase, 6, 3, 17) != kComOk) {
    Message(18900);
    return false;
  }
  RecHeaderSize = static_cast<std::uint16_t>(RecvReg[0]);
  RecDataCount = GetRegLong(RecvReg[1], RecvReg[2]);
  RecRecordSize = static_cast<std::uint16_t>(RecvReg[3]);
  RecEventSize = GetRegLong(RecvReg[4], RecvReg[5]);
  return true;
}

// One chunk of the window into the header, full at its size.
bool FuncRecHeaderChunkRead() {
  return FuncWindowChunkRead(ComFileWBase, RecHeaderBytes, RecByteCount, RecHeaderSize);
}

// One chunk of records, full at the chunk's records.
bool FuncRecDataChunkRead() {
  return FuncWindowChunkRead(ComFileWBase, RecDataBytes, RecChunkPos, RecChunkRecords * RecRecordSize);
}

// One chunk of event data, full when the event data are whole; counts the
// chunk's bytes and the event data's.
bool FuncRecEventChunkRead() {
  const std::int64_t start = RecChunkPos;
  // The limit is the event bytes not yet counted, from this chunk's start: event size 2500 with
  // 2000 counted allows 500.
  const bool ok = FuncWindowChunkRead(ComFileWBase, RecDataBytes, RecChunkPos, start + RecEventSize - RecByteCount);
  RecByteCount += RecChunkPos - start;
  return ok;
}

// The chosen entry's name into FILE, two characters a register, the first in
// the low byte; an odd last character leaves the high byte 0.
void subRecFileNameSet(std::int32_t file) {
  const std::string& name = ComFileNames[static_cast<std::size_t>(ComFilePageStart + ComFileRow)];
  for (int r = 0; r < 4; ++r) {
    const auto lo = static_cast<std::uint8_t>(2 * r < static_cast<int>(name.size()) ? name[2 * r] : 0);
    const auto hi = static_cast<std::uint8_t>(2 * r + 1 < static_cast<int>(name.size()) ? name[2 * r + 1] : 0);
    SendReg[file + r] = GetSigned16(lo | (hi << 8));
  }
}

// The chunk's records as text record lines, written to out.
bool subRecDataWrite(platform::BinFile& out) {
  std::string lines;
  for (std::int64_t r = 0; r < RecChunkRecords; ++r) lines += GetRecTextLine(RecDataBytes.data() + r * RecRecordSize);
  return out.Write(lines.data(), lines.size());
}

void subRecHeaderRead(Transfer& t, bool& ok) {
  ok = false;
  // The mailbox registers are fetched and the entry name placed in their FILE register before
  // command 2 opens entry ComFilePageStart + ComFileRow.
  ComFileQReg = GetMailboxRegs();
  subRecFileNameSet(ComFileQReg.file);
  if (FuncMailboxStep(MailboxCaller::Open, 2, ComFilePageStart + ComFileRow, IndexWrite::Both) !=
      MailboxResult::Done)
    return;
  if (!FuncRecStatusRead()) return (void)(ComFileContinue = false);
  // Sizes that no record file has are refused before anything is written.
  if (RecHeaderSize < core::kHdrBin || RecRecordSize < 1 || RecRecordSize > 1000 || RecDataCount < 0 ||
      RecDataCount >= (std::int64_t{1} << 31) || RecEventSize >= (std::int64_t{1} << 31)) {
    Message(18914);
    ComFileContinue = false;
    return;
  }
  RecHeaderBytes.assign(static_cast<std::size_t>(RecHeaderSize), 0);
  RecByteCount = 0;
  // Header chunks of 1000 bytes: size 2500 needs 3, numbered 0..2 as the step index.
  const std::int64_t chunks = (RecHeaderSize + 999) / 1000;
  for (std::int64_t c = 0; c < chunks && ComFileContinue; ++c) {
    if (!ChunkStep(3, c, IndexWrite::LowOnly)) break;
    if (!FuncRecHeaderChunkRead()) {
      ComFileContinue = false;
      break;
    }
  }
  if (!ComFileContinue) return;
  std::int64_t layout = 0;
  // The record size the header implies must equal the one the status reported, since the record
  // chunks are cut by the reported size.
  if (!ParseHeader(RecHeaderBytes, layout) || layout != RecRecordSize) {
    Message(18914);
    ComFileContinue = false;
    return;
  }
  t.sTemp = TempName(ComFileSPath);
  if (!t.out.Open(t.sTemp, platform::BinFile::Create) || !t.out.Write(RecHeaderBytes.data(), RecHeaderBytes.size())) {
    Message(11182);
    ComFileContinue = false;
    return;
  }
  ok = true;
}

void subRecDataRead(Transfer& t, dlgComUnderfilereading& progress, bool& ok) {
  ok = false;
  // Each chunk holds as many whole records as fit in 1000 bytes: record size 14 gives 71 per
  // chunk, so 1000 records need 15 chunks, the last with 6. The step index is the chunk's first
  // record number.
  const std::int64_t perChunk = 1000 / RecRecordSize;
  const std::int64_t chunks = (RecDataCount + perChunk - 1) / perChunk;
  const std::int64_t q = chunks / 30000, rem = chunks % 30000;
  // The maximum is the chunk count up to 30000, and 30100 above that; the value is held at the
  // maximum.
  progress.ProgressBar1->setMaximum(chunks <= 30000 ? static_cast<int>(chunks) : 30100);
  std::int64_t counted = 0;
  for (std::int64_t c = 0; c < chunks; ++c) {
    if (!ComFileContinue) break;
    RecChunkPos = 0;
    const std::int64_t first = perChunk * c;
    RecChunkRecords = std::min(perChunk, RecDataCount - first);
    RecDataBytes.assign(static_cast<std::size_t>(RecChunkRecords * RecRecordSize), 0);
    if (!ChunkStep(4, first, IndexWrite::Both) || !FuncRecDataChunkRead()) {
      ComFileContinue = false;
      break;
    }
    // A binary header (kind 1) keeps the records raw; a text header (kind 2) turns them into text
    // lines.
    const bool written =
        RecHeaderKind == 1 ? t.out.Write(RecDataBytes.data(), RecDataBytes.size()) : subRecDataWrite(t.out);
    if (!written) {
      Message(11182);
      ComFileContinue = false;
      break;
    }
    // The bar counts chunks; past 30000 chunks it steps every q or q + 1.
    const std::int64_t step = chunks <= 30000 ? 1 : (c + 1 >= rem ? q + 1 : q);
    if (++counted >= step) {
      counted = 0;
      progress.ProgressBar1->setValue(std::min(progress.ProgressBar1->value() + 1, progress.ProgressBar1->maximum()));
    }
  }
  if (!t.out.Close()) {
    if (ComFileContinue) Message(11182);
    ComFileContinue = false;
  }
  ok = ComFileContinue;
}

void subRecEventRead(Transfer& t, bool& ok) {
  ok = false;
  // No event data: no event file. An empty one would keep the pair from
  // opening.
  if (RecEventSize == 0) {
    ok = ComFileContinue;
    return;
  }
  t.aTemp = TempName(ComFileAPath);
  if (!t.out.Open(t.aTemp, platform::BinFile::Create)) {
    Message(11182);
    ComFileContinue = false;
    return;
  }
  RecByteCount = 0;
  const std::int64_t chunks = (RecEventSize + 999) / 1000;
  for (std::int64_t c = 0; c < chunks && ComFileContinue; ++c) {
    RecChunkPos = 0;
    // Chunks hold at most 1000 bytes: event size 2500 reads 1000, 1000 and 500.
    RecDataBytes.assign(static_cast<std::size_t>(std::min<std::int64_t>(1000, RecEventSize - 1000 * c)), 0);
    if (!ChunkStep(5, c, IndexWrite::LowAndZero) || !FuncRecEventChunkRead()) {
      ComFileContinue = false;
      break;
    }
    if (!t.out.Write(RecDataBytes.data(), RecDataBytes.size())) {
      Message(11182);
      ComFileContinue = false;
    }
  }
  if (!t.out.Close()) {
    if (ComFileContinue) Message(11182);
    ComFileContinue = false;
  }
  ok = ComFileContinue;
}

}  // namespace

// Time is the first four bytes, little-endian; each channel then gives two 16-bit values in
// display mode 0 and one otherwise, matching ParseHeader's 4-or-2 rule. Lines are written only for
// a text header, the kind that fills MonChannel and MonDi.
std::string GetRecTextLine(const std::uint8_t* rec) {
  const core::FileRec& f = core::FileRecArr[core::kLinkSlot];
  const auto t = static_cast<std::uint32_t>(rec[0] | (rec[1] << 8) | (rec[2] << 16) | (static_cast<std::uint32_t>(rec[3]) << 24));
  std::string line = GetRecDateText(core::RecordTimeText(static_cast<std::int32_t>(t)));
  const std::uint8_t* p = rec + 4;
  for (int k = 1; k <= f.AnalogCount && k <= kMonChannels; ++k) {
    const int values = MonChannel[k].DispMode == 0 ? 2 : 1;
    for (int v = 0; v < values; ++v, p += 2) line += "," + GetPad7(ValueText(Le16(p), MonChannel[k].Decimals));
  }
  if (f.DiCount > 0) {
    const auto word = static_cast<std::uint16_t>(Le16(p));
    for (int j = 1; j <= f.DiCount && j <= kMonDis; ++j) {
      // Input number n uses bit 2n-2 of the word, and bit 2n-1 too when its kind is 0: input 3
      // reads bits 4 and 5.
      const int n = MonDi[j].DiNo - 128;
      line += "," + GetPad7((word >> (2 * n - 2)) & 1 ? "1" : "0");
      if (MonDi[j].RecKind == 0) line += "," + GetPad7((word >> (2 * n - 1)) & 1 ? "1" : "0");
    }
  }
  return line + "\r\n";
}

void frmComFileread::Command6_Click() {
  ComFileContinue = true;
  // Nothing happens with no row chosen (10) or with a row past the last entry of the page.
  if (ComFileRow == 10 || ComFilePageLast - ComFilePageStart < ComFileRow) return;
  {
    // The dialog lives in this block so it is gone before the read; an accepted name leaves
    // ComFileSPath set.
    dlgSavefilename dlg(Text2[ComFileRow]->text(), this);
    ComFileSPath.clear();
    platform::ShowModal(dlg);
  }
  if (ComFileSPath.empty()) return;

  // No second mailbox operation while this one runs.
  setEnabled(false);
  g_progress = new dlgComUnderfilereading(host().Window());
  g_progress->show();
  g_progress->repaint();
  QCoreApplication::processEvents();
  Transfer t;
  bool ok = false;
  g_progress->Label2->setText(core::UiText(18902));
  // Header, records and event data follow in order, each only when the one before succeeded and no
  // cancel came; the label names the stage.
  subRecHeaderRead(t, ok);
  if (ok && ComFileContinue) {
    g_progress->Label2->setText(core::UiText(18903));
    subRecDataRead(t, *g_progress, ok);
    if (ok && ComFileContinue) {
      g_progress->Label2->setText(core::UiText(18904));
      subRecEventRead(t, ok);
    }
  }
  if (!ok) ComFileContinue = false;
  if (g_progress) g_progress->deleteLater();
  g_progress = nullptr;
  if (t.out.IsOpen()) t.out.Close();

  std::error_code ec;
  if (ComFileContinue) {
    // Whole: the files take their names, unless a file of that name appeared
    // meanwhile.
    if (std::filesystem::exists(ComFileSPath, ec) || std::filesystem::exists(ComFileAPath, ec)) {
      Message(18501);
      ComFileContinue = false;
    } else {
      // The S file is renamed first, the A file only if event data made one; a failed rename
      // removes the S file under its final name so no half pair stays.
      std::filesystem::rename(t.sTemp, ComFileSPath, ec);
      if (!ec && !t.aTemp.empty()) std::filesystem::rename(t.aTemp, ComFileAPath, ec);
      if (ec) {
        std::filesystem::remove(ComFileSPath, ec);
        Message(11182);
        ComFileContinue = false;
      }
    }
  }
  if (!t.sTemp.empty()) std::filesystem::remove(t.sTemp, ec);
  if (!t.aTemp.empty()) std::filesystem::remove(t.aTemp, ec);
  setEnabled(true);
}

}  // namespace reclink
