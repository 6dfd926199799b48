/*
 * Draws the event marks of the current display: alarms and messages from the event list and flags
 * from the display, each as a coloured line across the plot at its time, an optional label and a
 * small picture beside the plot. Before drawing, every label box is reset to an empty box, and
 * each drawn label records its printed box, so a click can match only labels now on screen.
 */
#include <algorithm>
#include <array>

#include "core/state.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "trend/detail.h"
#include "trend/render.h"

namespace trend {
namespace {

constexpr platform::Color kRed = 255;
constexpr platform::Color kBlue = 0xFF0000;
constexpr platform::Color kMagenta = 0xFF00FF;

// Fraction of the window at time t, or false when t lies outside it.
bool Fraction(std::int32_t t, double& r) {
  const core::DisplayRec& d = core::CurDisplay();
  if (t < d.ViewStart || t > d.ViewEnd) return false;
  // A zero-length window maps every time to fraction 0.
  r = d.ViewEnd == d.ViewStart ? 0.0 : static_cast<double>(t - d.ViewStart) / (d.ViewEnd - d.ViewStart);
  return true;
}

enum class Kind { Alarm, Message, Flag };

struct KindInfo {
  platform::Color line;
  const QImage* picture;
  double w, h;
  double dAlong;   // offset of the mark corner along the time axis
  double dAcross;  // and away from the plot
};

KindInfo InfoOf(Kind k) {
  TrendWindow& w = detail::Win();
  switch (k) {
    case Kind::Alarm: return {kRed, &w.picAlmMark, 300, 300, 120, 300};
    case Kind::Message: return {kBlue, &w.picMark, 250, 255, 90, 255};
    default: return {kMagenta, &w.picNineMark, 200, 200, 30, 250};
  }
}

// One event: the line across the plot, the label when shown, the mark.
void DrawEvent(bool horizontal, Kind kind, std::int32_t time, bool shown, std::int16_t row, std::int32_t index) {
  double r;
  if (!Fraction(time, r)) return;
  TrendWindow& w = detail::Win();
  const core::DisplayRec& d = core::CurDisplay();
  platform::Picture& p1 = *w.Picture1;
  const platform::Picture& p4 = *w.Picture4;
  const KindInfo info = InfoOf(kind);
  if (horizontal) {
    std::int32_t x = detail::Round32(r * d.PlotWidth);
    p1.Line(x, 0, x, p1.ScaleHeight(), info.line);
    if (shown) {
      // Horizontal labels stack in ten rows over the fourth picture: row 10 sits at its top, row 1
      // nine tenths down.
      std::int32_t y = detail::Round32((p4.Top() - p1.Top()) + p4.ScaleHeight() / 10 * (10 - row));
      if (kind == Kind::Alarm) AlarmLabelDraw(x, y, index);
      else if (kind == Kind::Message) MessageLabelDraw(x, y, index);
      else NineLabelDraw(x, y, index);
    }
    // The mark is painted on the second picture, dAlong before the line and dAcross above the
    // plot's top edge.
    w.Picture2->PaintPicture(*info.picture, x + p1.Left() - info.dAlong, p1.Top() - info.dAcross, info.w, info.h);
  } else {
    std::int32_t y = detail::Round32((1 - r) * d.PlotWidth);
    p1.Line(0, y, p1.ScaleWidth(), y, info.line);
    if (shown) {
      // Vertical labels step across the fourth picture's width, one tenth per row.
      std::int32_t x = detail::Round32(p4.ScaleWidth() / 10 * row);
      if (kind == Kind::Alarm) AlarmLabelDraw(x, y, index);
      else if (kind == Kind::Message) MessageLabelDraw(x, y, index);
      else NineLabelDraw(x, y, index);
    }
    w.Picture2->PaintPicture(*info.picture, p1.Left() - info.dAcross, y + p1.Top() - info.dAlong, info.w, info.h);
  }
}

// The label position moved off the event's line.
void MoveOffLine(std::int32_t& x, std::int32_t& y) {
  if (core::TrendHorizontal)
    x += 50;
  else
    y = y <= 200 ? y + 50 : y - 200;
}

// Prints the label and returns its box, measured in the picture's own font.
std::array<std::int32_t, 4> PrintLabel(std::int32_t x, std::int32_t y, const QString& printed,
                                       const QString& measured, const std::string& colour) {
  platform::Surface& p1 = detail::Win().Picture1->g();
  subPictPrint(p1, x, y, printed, colour, 10);
  // subPictPrint has already restored the font size, so the box is measured in the picture's own
  // font, not size 10.
  return {x, y, detail::Round32(x + p1.TextWidth(measured)), detail::Round32(y + p1.TextHeight(measured))};
}

// A box that holds no point: a label this drawing does not draw (scrolled
// out, marks switched off) cannot be picked up where it last stood.
constexpr std::array<std::int32_t, 4> kNoBox{0, 0, -1, -1};

void DrawAll(bool horizontal) {
  core::EventListRec& ev = core::CurEvents();
  // Every box is reset, including those of events that will not be drawn, before the Show switches
  // are checked.
  for (core::AlarmRec& a : ev.Alarms) a.LabelBox = kNoBox;
  for (core::MessageRec& m : ev.Messages) m.LabelBox = kNoBox;
  if (core::ShowAlarm)
    for (std::int32_t i = 1; i <= ev.AlarmCount && i < static_cast<std::int32_t>(ev.Alarms.size()); ++i)
      DrawEvent(horizontal, Kind::Alarm, ev.Alarms[i].EvTime, ev.Alarms[i].Shown, ev.Alarms[i].Row, i);
  if (core::ShowMessage)
    for (std::int32_t i = 1; i <= ev.MessageCount && i < static_cast<std::int32_t>(ev.Messages.size()); ++i)
      DrawEvent(horizontal, Kind::Message, ev.Messages[i].EvTime, ev.Messages[i].Shown, ev.Messages[i].Row, i);
}

void DrawFlags(bool horizontal) {
  core::DisplayRec& d = core::CurDisplay();
  // Flags keep their boxes in four parallel arrays, reset the same way.
  std::fill(d.FlagLabelLeft.begin(), d.FlagLabelLeft.end(), kNoBox[0]);
  std::fill(d.FlagLabelTop.begin(), d.FlagLabelTop.end(), kNoBox[1]);
  std::fill(d.FlagLabelRight.begin(), d.FlagLabelRight.end(), kNoBox[2]);
  std::fill(d.FlagLabelBottom.begin(), d.FlagLabelBottom.end(), kNoBox[3]);
  if (!core::ShowFlag) return;
  for (std::int32_t i = 1; i <= d.FlagCount && i < static_cast<std::int32_t>(d.FlagTime.size()); ++i)
    DrawEvent(horizontal, Kind::Flag, d.FlagTime[i], d.FlagShown[i], d.FlagRow[i], i);
}

}  // namespace

void subPictPrint(platform::Surface& picture, std::int32_t x, std::int32_t y, const QString& text,
                  const std::string& colour, std::int32_t size) {
  platform::Color oldColour = picture.ForeColor;
  double oldSize = picture.FontSize();
  picture.ForeColor = platform::ColorFromText(colour);
  // Colour and size are put back afterwards, so later prints on the same picture are unaffected.
  picture.SetFontSize(size);
  picture.CurrentX = x;
  picture.CurrentY = y;
  picture.Print(text);
  picture.ForeColor = oldColour;
  picture.SetFontSize(oldSize);
}

// The original showed " H " for action 1 and " L " for every other action;
// each action now shows its own text.
QString AlarmLabelText(std::int32_t index) {
  const core::AlarmRec& a = core::CurEvents().Alarms[index];
  // Actions 0..6 take their text from UiText 19017 onward; any other action shows its number.
  // Occurred 1 picks one text, any other value the other.
  QString action = a.Action >= 0 && a.Action <= 6 ? core::UiText(19017 + a.Action) : QString::number(a.Action);
  return QStringLiteral("CH%1-%2 %3 ").arg(a.ChNo).arg(a.AlarmNo).arg(action) +
         core::UiText(a.Occurred == 1 ? 19037 : 19038);
}

void AlarmLabelDraw(std::int32_t x, std::int32_t y, std::int32_t index) {
  core::AlarmRec& a = core::CurEvents().Alarms[index];
  QString text = AlarmLabelText(index);
  MoveOffLine(x, y);
  auto box = PrintLabel(x, y, text, text, "255");
  for (int k = 0; k < 4; ++k) a.LabelBox[k] = box[k];
  // The label is also kept as CP932 bytes.
  a.Label = platform::ToCp932(text);
}

void MessageLabelDraw(std::int32_t x, std::int32_t y, std::int32_t index) {
  core::MessageRec& m = core::CurEvents().Messages[index];
  QString text = platform::TrimBlanks(platform::FromCp932(m.MsgText));
  MoveOffLine(x, y);
  auto box = PrintLabel(x, y, text, text, "16711680");
  for (int k = 0; k < 4; ++k) m.LabelBox[k] = box[k];
  m.Label = platform::ToCp932(text);
}

void NineLabelDraw(std::int32_t x, std::int32_t y, std::int32_t index) {
  core::DisplayRec& d = core::CurDisplay();
  QString text = platform::FromCp932(d.FlagText[index]);
  MoveOffLine(x, y);
  // Flag text is printed as it stands but measured trimmed, so padding does not widen the box.
  auto box = PrintLabel(x, y, text, platform::TrimBlanks(text), "0");
  d.FlagLabelLeft[index] = box[0];
  d.FlagLabelTop[index] = box[1];
  d.FlagLabelRight[index] = box[2];
  d.FlagLabelBottom[index] = box[3];
}

void MarkDraw() {
  DrawAll(true);
  // Flags draw after alarms and messages, so their lines and marks lie on top.
  NineMarkDraw();
}

void MarkDraw_Ver() {
  DrawAll(false);
  NineMarkDraw_Ver();
}

void NineMarkDraw() { DrawFlags(true); }
void NineMarkDraw_Ver() { DrawFlags(false); }

}  // namespace trend
