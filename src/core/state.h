#pragma once
// The slot records and the global state shared by the record files, the main
// window and the trend renderer. Slots 1..16 hold the user's files, slot 17
// belongs to the recorder link; element 0 of every per-slot array is unused.
//
// Widths follow the record layouts; Booleans are C++ bool here and become the
// 16-bit -1/0 only where a file stores them. Texts read from files are kept as
// their CP932 bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/array2d.h"

class QWidget;
namespace trend { class TrendWindow; }
namespace shell { class frmMain; }

namespace core {

constexpr int kSlotCount = 17;       // slots 1..17
constexpr int kUserSlots = 16;       // slots handed out for files
constexpr int kLinkSlot = 17;        // the recorder link's slot
constexpr int kMaxChannels = 72;

template <typename T>
using SlotArray = std::array<T, kSlotCount + 1>;

struct ChannelRec {
  std::int16_t ChNo = 0;
  std::string Tag;         // 16 bytes as loaded
  std::int16_t ColorNo = 0;
  std::int16_t InputType = 0;
  std::string Unit;        // 7 bytes as loaded
  std::int16_t ScaleLowRaw = 0;
  std::int16_t ScaleHighRaw = 0;
  double ScaleLow = 0;
  double ScaleHigh = 0;
  double ScaleLowOrig = 0;
  double ScaleHighOrig = 0;
  std::int16_t RecKind = 0;    // 0: min/max pair per record, else one value
  std::int16_t ScaleKind = 0;  // 1 logarithmic, 0 linear
  double LogParam1 = 0;
  double LogParam2 = 0;
  std::int16_t Exp1 = 0;
  std::int16_t Exp2 = 0;
  std::int16_t Decimals = 0;
  std::array<std::int16_t, 5> AlarmOn{};    // 1..4
  std::array<std::int16_t, 5> AlarmType{};  // 1..4
  std::array<double, 5> AlarmValue{};       // 1..4
};

struct DiChannelRec {
  std::int16_t DiNo = 0;  // n + 128
  std::string Tag;        // 16 bytes
  std::int16_t ColorNo = 0;
  std::int16_t DiLow = 0;
  std::int16_t DiHigh = 0;
  std::int16_t RecKind = 0;  // 0: two state bits per record, else one
};

struct FileGroupRec {
  std::string GroupName;                   // 16 bytes
  std::array<std::int16_t, 11> Members{};  // 1..10; DI as n + 128; 0 empty
};

struct FileRec {
  std::string HdrFileName;  // 32 bytes
  std::string HdrModel;     // 32 bytes
  std::string HdrSerial;    // 20 bytes
  std::string HdrVersion;   // 12 bytes
  std::int16_t DiCount = 0;
  std::int16_t AnalogCount = 0;
  std::int16_t SampleCode = 0;
  std::int16_t GroupCount = 0;
  std::vector<ChannelRec> Channels;      // 1..AnalogCount
  std::vector<DiChannelRec> DiChannels;  // 1..DiCount
  std::array<FileGroupRec, 9> Groups{};  // 1..8
  std::vector<std::int32_t> LevelPoints;  // 1..DecimLevels + 1
  std::int32_t DataStart = 0;
  std::int32_t FirstTime = 0;
  std::int32_t LastTime = 0;
  bool InUse = false;
  std::int16_t ZoomModeInit = 0;
  std::int16_t TotalChannels = 0;
  std::string FilePath;
  std::int16_t RecFormat = 0;  // 0 text, 1 text with DI count, 2 binary
  std::int64_t FileLength = 0;  // 64-bit: record files can pass 2 GiB
  std::int16_t DecimLevels = 0;
  std::int16_t DecimMult = 0;
  std::int32_t DecimRatio = 0;
  std::int32_t ZoomSteps = 0;
  std::int32_t RecSize = 0;
  std::int32_t ColsPerRec = 0;
  std::int32_t RecCount = 0;
  std::int32_t FirstRecNo = 0;
  std::int32_t LastRecNo = 0;
};

constexpr std::int16_t kRecFormatText = 0;
constexpr std::int16_t kRecFormatTextDi = 1;
constexpr std::int16_t kRecFormatBinary = 2;

// Groups 1..8 use places 1..10; group 9 holds every channel, so the per-pen
// arrays reach 1..kMaxChannels.
constexpr int kMaxPens = kMaxChannels;

struct DispGroupRec {
  std::array<std::int16_t, kMaxPens + 1> GrpCh{};
  std::array<std::int16_t, kMaxPens + 1> GrpPos{};
  std::int16_t GrpCount = 0;
  // Extent and position of a pen's band in twips: 32-bit, as wide windows need.
  std::array<std::int32_t, kMaxPens + 1> PenSpan{};
  std::array<std::int32_t, kMaxPens + 1> PenBase{};
  std::array<std::string, kMaxPens + 1> PenColor{};
  std::array<bool, kMaxPens + 1> PenShown{};
  bool AllShown = false;
  std::int16_t ScaleCount = 0;
};

struct DisplayRec {
  trend::TrendWindow* TrendForm = nullptr;
  std::string GridColor;
  std::string BackColor;
  double TimeFactor = 0;
  std::string FactorText;
  std::int16_t ZoomMode = 0;
  std::array<std::string, 3> ScaleCh{};  // scale panels 1..3 at 0..2
  std::array<std::string, 3> ScaleNo{};
  Array2D<std::int16_t> PlotData;  // (column 1..PlotPoints, element 1..2 x TotalChannels)
  std::int16_t GroupNo = 0;
  std::int16_t PenMode = 0;
  std::int32_t ColWidth = 0;
  std::int16_t LastScroll = 0;
  std::int32_t PlotOffset = 0;
  bool Drawing = false;
  std::string PageTitle;
  std::int16_t DecimLevel = 0;
  std::int16_t DecimMult = 0;
  double AppliedFactor = 0;
  std::int32_t Cursor1Pos = 0;
  std::int32_t Cursor2Pos = 0;
  std::int16_t CursorSel = 0;
  bool Cursor1Set = false;
  bool Cursor2Set = false;
  std::array<DispGroupRec, 10> DispGroups{};  // 1..9
  std::int32_t FlagCount = 0;
  std::vector<std::int32_t> FlagTime;  // 1..FlagCount
  std::vector<std::string> FlagText;
  std::vector<bool> FlagShown;
  std::vector<std::int16_t> FlagRow;
  // The box of each flag's label as last drawn on the plot.
  std::vector<std::int32_t> FlagLabelLeft;
  std::vector<std::int32_t> FlagLabelTop;
  std::vector<std::int32_t> FlagLabelRight;
  std::vector<std::int32_t> FlagLabelBottom;
  bool Saved = false;
  std::int32_t ViewStart = 0;
  std::int32_t ViewEnd = 0;
  std::int32_t Cursor1Time = 0;
  std::int32_t Cursor2Time = 0;
  std::int32_t PlotWidth = 0;
  std::int32_t PlotCols = 0;    // plot columns the visible window spans
  std::int32_t PlotPoints = 0;  // those of them that hold data in PlotData
  std::int32_t PlotLevel = 0;   // decimation exponent of the work-file level read
  // Six fields that only ever hold 0; kept so readers of them read 0.
  std::int32_t Reserved32[3] = {0, 0, 0};
  std::int16_t Reserved16[3] = {0, 0, 0};

  // Sizes the flag arrays for n flags (1..n), keeping the first ones.
  void ResizeFlags(std::int32_t n);
  // The point buffer's extent under the names the printed page uses.
  std::int32_t PlotColumns() const { return PlotCols; }
  std::int32_t PlotDataCols() const { return PlotPoints; }
};

struct AlarmRec {
  std::int32_t EvTime = 0;
  std::string EvKind;  // "A"
  std::int16_t ChNo = 0;
  std::int16_t AlarmNo = 0;
  std::int16_t Action = 0;
  std::int16_t Occurred = 0;
  bool Shown = false;
  std::int16_t Row = 0;
  std::array<std::int32_t, 4> LabelBox{};
  std::string Label;
};

struct MessageRec {
  std::int32_t EvTime = 0;
  std::string EvKind;   // "M"
  std::string MsgText;  // up to 32 bytes
  bool Shown = false;
  std::int16_t Row = 0;
  std::array<std::int32_t, 4> LabelBox{};
  std::string Label;
};

struct EventListRec {
  std::string AHdrText1;  // 32 bytes
  std::string AHdrText2;  // 32 bytes
  std::string AHdrText3;  // 20 bytes
  std::string AHdrText4;  // 12 bytes
  std::vector<AlarmRec> Alarms;      // 1..AlarmCount
  std::vector<MessageRec> Messages;  // 1..MessageCount
  std::string AFilePath;
  std::int32_t AFileLength = 0;
  std::int32_t AlarmCount = 0;
  std::int32_t MessageCount = 0;
};

// ---- Per-slot state --------------------------------------------------------
inline std::int16_t CurFileNo = 1;
inline SlotArray<FileRec> FileRecArr;
inline SlotArray<DisplayRec> DisplayRecArr;
inline SlotArray<EventListRec> EventListRecArr;

inline SlotArray<bool> InstantOpen{};
inline SlotArray<QWidget*> InstantForm{};
inline SlotArray<bool> EventListOpen{};
inline SlotArray<QWidget*> EventListForm{};
inline SlotArray<bool> CurDataOpen{};
inline SlotArray<QWidget*> CurDataForm{};
inline SlotArray<std::int16_t> EventTab{};
inline SlotArray<std::string> PenColorStr{};
inline SlotArray<std::int32_t> SamplePeriod{};
inline SlotArray<std::int32_t> InstPageFirst{};
inline SlotArray<std::int32_t> InstPageLast{};
inline SlotArray<std::int32_t> InstRowBase{};
inline SlotArray<std::string> FlagFilePath{};

// ---- Shared globals --------------------------------------------------------
inline shell::frmMain* MainForm = nullptr;
inline bool ReadOk = false;
inline std::int16_t ReadErrKind = 0;  // 0 wrong file .. 6 too many channels
inline std::int16_t MeasOpenCount = 0;
inline std::int16_t DisplayMode = 1;  // 1 files, 2 on-line monitor
inline bool TrendHorizontal = true;
inline bool TrendSwitching = false;
inline std::int16_t ScalesSetting = 1;
inline bool ShowAlarm = true;
inline bool ShowMessage = true;
inline bool ShowFlag = true;
inline std::int16_t DecimBase = 10;
inline std::int32_t DecimLimit = 6000;
inline Array2D<std::int16_t> DiMaskTable;  // (DI 0..DiCount, 0..2)
inline std::vector<std::int16_t> StatMinMax;  // 1..2n
inline std::vector<std::int32_t> StatCount;   // 1..n
inline std::vector<double> StatSum;           // 1..n
inline Array2D<std::int16_t> StatResult;      // (channel 1..n, kind 1..3)
inline bool ActiveInstant = false;
inline bool ActiveTrend = false;
inline bool ActiveCurData = false;
// Exactly one of the three flags above is set: which kind of window the keys go to.
enum class ActiveKind { Trend, Instant, CurData };
inline void SetActive(ActiveKind k) {
  ActiveTrend = k == ActiveKind::Trend;
  ActiveInstant = k == ActiveKind::Instant;
  ActiveCurData = k == ActiveKind::CurData;
}
inline bool ComBarShown = false;
inline bool ComInstShown = false;
inline bool ComWholeShown = false;
inline bool ComTrendShown = false;
// True while code selects a tab, so that the tab handlers that must not
// react to it can tell.
inline bool TabClickByCode = false;
// Data columns across the on-line monitor's plot, set by its trend window.
inline std::int32_t ComCols = 0;

// ---- Totalizer files ---------------------------------------------------------
struct TotalChannelRec {
  std::int16_t ChNo = 0;
  std::string Tag;  // 8 bytes as loaded
  std::int16_t AuxNo = 0;
  std::int16_t OpType = 0;  // 0 total, 1 counter, 2 operating time
  std::string Unit;       // 7 bytes as loaded
  std::string ValueText;  // kept for the CSV export, not shown
  std::int16_t Decimals = 0;
};

struct TotalGroupRec {
  std::string Name;  // 16 bytes
  std::int16_t MemberCount = 0;
  std::array<std::int16_t, 11> Members{};  // 1..10, channel numbers; 0 keeps its place
};

// One record of the current page, as shown.
struct TotalPageRec {
  std::string StartTime;  // "yyyy/mm/dd hh:mm:ss"
  std::string EndTime;
  std::vector<std::string> Values;  // 1..ChCount
};

// One open totalizer file.
struct TotalSlotRec {
  QWidget* TotalForm = nullptr;  // the slot's window
  std::string HdrFileName;       // 32 bytes
  std::string HdrModel;          // 32 bytes
  std::string HdrSerial;         // 20 bytes
  std::string HdrVersion;        // 12 bytes
  std::int16_t ChCount = 0;
  std::int16_t GroupCount = 0;
  std::vector<TotalChannelRec> Channels;  // 1..ChCount
  std::array<TotalGroupRec, 9> Groups{};  // 1..8
  std::vector<TotalPageRec> Page;         // 1..PageRowCount
  std::string FilePath;
  std::int16_t HdrBinary = 0;  // 1 when the file's byte 103 is 0
  std::int16_t Kind = 0;       // T 1, D 2, W 3, M 4, Y 5, R 6, E 7
  std::int16_t InUse = 0;      // 1 while the slot holds a file
  std::int64_t FileLength = 0;
  std::int32_t RecSize = 0;
  std::int32_t DataStart = 0;  // offset of record 1
  std::int32_t RecCount = 0;
  std::int32_t PageNo = 0;
  std::int32_t PageCount = 0;
  std::int16_t PageRowCount = 0;
};
constexpr int kTotalSlots = 16;
inline std::array<TotalSlotRec, kTotalSlots + 1> TotalSlotRecArr{};  // 1..16
inline std::int16_t CurTotalSlot = 1;
inline std::int16_t TotalOpenCount = 0;
inline bool RealTrendOpen = false;
inline bool RealInstantOpen = false;
inline bool ChohyoListOpen = false;
inline bool DetailOpen = false;
inline bool TrendRedrawPending = false;
inline std::int16_t PaperOrient = 1;  // 1 portrait, 2 landscape
inline bool AutoFtpBusy = false;       // a scheduled retrieval run is going on
inline bool AutoFtpFirstTick = false;  // the next retrieval tick is the first
// Serial settings of the on-line monitor by port 1..2 (element 0 unused);
// kept in memory only.
inline std::array<std::int32_t, 3> ComBaud{};
inline std::array<std::int16_t, 3> ComDataBits{};
inline std::array<std::string, 3> ComParity{};
inline std::array<std::int16_t, 3> ComStopBits{};
inline std::int16_t ComPortNo = 1;

// Error kinds of the load chain (ReadErrKind); the message is 11190 + kind.
enum ReadErr : std::int16_t {
  kErrWrongFile = 0,
  kErrNoChannels = 1,
  kErrNoGroupMember = 2,
  kErrNoData = 3,
  kErrIncompleteRecord = 4,
  kErrDiskFull = 5,
  kErrTooManyChannels = 6,
};

// The current slot's records.
inline FileRec& CurFile() { return FileRecArr[CurFileNo]; }
inline DisplayRec& CurDisplay() { return DisplayRecArr[CurFileNo]; }
inline EventListRec& CurEvents() { return EventListRecArr[CurFileNo]; }

// Puts every global of the core back to its start-up value. Each module with
// globals of its own registers a reset so that one call clears them all.
void ResetState();
using ResetFn = void (*)();
void RegisterReset(ResetFn fn);

}  // namespace core
