#pragma once
// Reading record files from the recorder's memory card: the paged file list
// (frmComFileread with its processing box) and the read of one file through
// the mailbox into a new measurement file and event file (with the name
// dialog and the progress dialog).
#include <QDialog>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "link/mailbox.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace reclink {

// The directory cache (entries 0..ComFilePageLast).
inline std::vector<std::string> ComFileNames;
inline std::vector<QString> ComFileDates;
inline std::vector<std::int64_t> ComFileSizes;
inline std::vector<QString> ComFileSizeTexts;
inline std::int32_t ComFilePageStart = 0;
inline std::int32_t ComFilePageLast = 0;
inline std::int16_t ComFileRow = 10;

// Target paths of a read; ComFileSPath empty: no read follows.
inline std::string ComFileSPath, ComFileAPath;
// Sizes reported by the recorder after command 2.
inline std::int64_t RecHeaderSize = 0, RecDataCount = 0, RecRecordSize = 0, RecEventSize = 0;
inline std::int16_t RecHeaderKind = 0;  // 1 binary, 2 text

// A read in progress: the mailbox parameters, looked up once per read, and
// the window's start, where every chunk is read from.
inline MailboxRegs ComFileQReg;
inline std::int32_t ComFileWBase = 0;
// The whole header as received, and one chunk of records or of event data.
inline std::vector<std::uint8_t> RecHeaderBytes, RecDataBytes;
// Bytes received so far of the header or of the event data, and of the
// current chunk.
inline std::int64_t RecByteCount = 0, RecChunkPos = 0;
// Records per data chunk; during the last chunk the records left.
inline std::int64_t RecChunkRecords = 0;

QString GetSizeText(std::int64_t size);
bool FuncComFileListRead();
void subComFileReadStart();
// "yyyy/mm/dd hh:mm:ss" with a leading zero of month and day blanked.
std::string GetRecDateText(const std::string& t);
std::string GetPad7(const std::string& t);
// The text record line of one binary record of a text header's layout (the
// link slot's AnalogCount, DiCount, MonChannel and MonDi).
std::string GetRecTextLine(const std::uint8_t* rec);

class dlgComprocessing : public QDialog {
 public:
  explicit dlgComprocessing(QWidget* parent = nullptr);
  void Command1_Click();
  QLabel* Label1;
  QPushButton* Command1;
};

class frmComFileread : public QWidget {
 public:
  explicit frmComFileread(QWidget* parent = nullptr);
  ~frmComFileread() override;
  void Form_Load();
  void Check1_Click(int index);
  void Command2_Click();  // "Front "
  void Command3_Click();  // "Next"
  void Command6_Click();  // OK: read the chosen file
  void Command7_Click();  // end the session

  bool ComFileListEnd = false;
  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9;
  QLineEdit* Text1;
  std::array<QCheckBox*, 10> Check1{};
  std::array<QLineEdit*, 10> Text2{}, Text3{}, Text4{};
  QPushButton *Command2, *Command3, *Command6, *Command7;

 protected:
  void closeEvent(QCloseEvent* e) override;  // Form_Unload

 private:
  void FillRows(bool emptyRest);
  bool unloading_ = false;
};

// The file list while a session of reading files lasts, else null.
frmComFileread* ComFilereadForm();
// Unloads the file list (the session's end).
void UnloadComFileread();

class dlgSavefilename : public QDialog {
 public:
  explicit dlgSavefilename(const QString& shownName, QWidget* parent = nullptr);
  void Command1_Click();
  void Command2_Click();
  QLabel *Label1_0, *Label1_1, *Label2, *Label3;
  QLineEdit* Text1;
  QPushButton *Command1, *Command2;

 protected:
  void reject() override;  // the close box: Cancel
};

class dlgComUnderfilereading : public QDialog {
 public:
  explicit dlgComUnderfilereading(QWidget* parent = nullptr);
  void Command1_Click();
  QLabel *Label1, *Label2;
  QProgressBar* ProgressBar1;
  QPushButton* Command1;

 protected:
  void reject() override;  // the close box: Cancel
};

}  // namespace reclink
