// Event marks and cursor lines of a page.
#include <QPainter>

#include "core/startup.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "print/pagedetail.h"
#include "print/state.h"
#include "trend/render.h"
#include "trend/trendwindow.h"

namespace print {

using detail::R32;

namespace {

constexpr platform::Color kRed = 0xFF;
constexpr platform::Color kBlue = 0xFF0000;
constexpr platform::Color kMagenta = 0xFF00FF;
constexpr platform::Color kCyan = 0xFFFF00;

// The printed lamp: a filled disc with a white highlight in a square frame
// that stands on a wider base line, 17 x 16 pixels on white.
QImage Lamp(QColor colour, const char* name) {
  // Draws on a white 17 x 16 canvas: a frame 10 x 11 from (3, 1), two full-width base lines on
  // rows 14 and 15, the filled disc, and a 2.5-pixel white highlight at its upper left.
  QImage img(17, 16, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing, true);
  g.setPen(QPen(colour, 1));
  g.drawRect(3, 1, 10, 11);
  g.drawLine(0, 14, 16, 14);
  g.drawLine(0, 15, 16, 15);
  g.setBrush(colour);
  g.drawEllipse(QRectF(4.5, 2.5, 8, 8));
  g.setBrush(Qt::white);
  g.setPen(Qt::NoPen);
  g.drawEllipse(QRectF(6, 4, 2.5, 2.5));
  g.end();
  // The image carries its name under the text key "name".
  img.setText(QStringLiteral("name"), QString::fromLatin1(name));
  return img;
}

enum class Kind { Alarm, Message, Flag };

QImage Picture(const Page& p, Kind kind) {
  const trend::TrendWindow* w = core::CurDisplay().TrendForm;
  switch (kind) {
    case Kind::Alarm:
      // Paper gets the printed lamps. The preview gets the trend window's pictures, or trend's
      // images when there is no window. Flags use those same pictures on paper too.
      if (!p.preview) return AlarmPrintMark();
      return w ? w->picAlmMark : trend::AlarmMarkImage();
    case Kind::Message:
      if (!p.preview) return MessagePrintMark();
      return w ? w->picMark : trend::MessageMarkImage();
    default: return w ? w->picNineMark : trend::FlagMarkImage();
  }
}

// Position along the time axis of time t, or false outside the window.
bool TimePosition(const Page& p, bool horizontal, std::int32_t t, float& at) {
  double r;
  if (!detail::WindowFraction(t, r)) return false;
  const core::DisplayRec& d = core::CurDisplay();
  const double k = p.k;
  // Both positions are shifted by ScaleAreaW*k. In the vertical layout, 1 - r puts later times
  // higher.
  if (horizontal)
    at = static_cast<float>(static_cast<float>((d.PlotWidth * r + L(15138)) * k) + ScaleAreaW * k);
  else
    at = static_cast<float>(static_cast<float>(((1 - r) * d.PlotWidth + PrnChartTop + L(15152)) * k) + ScaleAreaW * k);
  return true;
}

void EventLine(Page& p, bool horizontal, float at, platform::Color c) {
  const double k = p.k;
  if (horizontal) p.s.Line(at, PrnChartTop * k, at, p.H - L(15132) * k, c);
  else p.s.Line(L(15150) * k, at, p.W - L(15140) * k, at, c);
}

void EventLabel(Page& p, bool horizontal, float at, std::int16_t row, const QString& text, const char* colour) {
  const double k = p.k;
  std::int32_t x, y;
  if (horizontal) {
    const double t0 = PrnPlotTop * k;
    const double b = p.H - R32(L(15133) * k);
    // The plot height is split into ten bands, and the row counts up from the bottom. With a top
    // of 1000, a bottom of 6000 and row 3, y = 1000 + 500 * 7 = 4500; row 10 is the plot top. The
    // 50-unit x offset is not scaled by k.
    y = R32(t0 + (b - t0) / 10 * (10 - row));
    x = R32(at) + 50;
  } else {
    // In the vertical layout the row picks tenths of the width measured from the chart's left
    // edge, and the label stands 200*k above the line.
    x = R32(L(15150) * k + (p.W - (L(15146) + L(15155)) * k) / 10 * row);
    y = R32(R32(at) - 200 * k);
  }
  // The font size is 10*k rounded; subPagePrint gives the surface its colour and size back.
  subPagePrint(p, x, y, text, colour, R32(10 * k));
}

void EventPicture(Page& p, bool horizontal, float at, Kind kind) {
  const double k = p.k;
  struct Size { double side; std::int32_t lift; double back; };
  // Each picture is a square of side*k, raised by lift*k above the chart top (or moved left of the
  // left edge) and set back*k before the line. The alarm lamp (side and lift 150) ends exactly on
  // the edge; the flag picture (side 100, lift 120) ends 20 short of it.
  const Size sz = kind == Kind::Alarm ? Size{150, 150, 60} : kind == Kind::Message ? Size{125, 125, 45} : Size{100, 120, 15};
  const QImage img = Picture(p, kind);
  if (horizontal)
    p.s.PaintPicture(img, at - sz.back * k, (PrnChartTop - sz.lift) * k, sz.side * k, sz.side * k);
  else
    p.s.PaintPicture(img, (L(15150) - sz.lift) * k, at - sz.back * k, sz.side * k, sz.side * k);
}

void Event(Page& p, bool horizontal, Kind kind, std::int32_t t, bool shown, std::int16_t row, const QString& text) {
  float at;
  // An event outside the window draws nothing.
  if (!TimePosition(p, horizontal, t, at)) return;
  const platform::Color line = kind == Kind::Alarm ? kRed : kind == Kind::Message ? kBlue : kMagenta;
  // The label colours are the decimal texts of kRed (255) and kBlue (16711680), and "0" for flags.
  const char* colour = kind == Kind::Alarm ? "255" : kind == Kind::Message ? "16711680" : "0";
  // The picture is drawn last, so it lies over the line.
  EventLine(p, horizontal, at, line);
  if (shown) EventLabel(p, horizontal, at, row, text, colour);
  EventPicture(p, horizontal, at, kind);
}

void Marks(Page& p, bool horizontal) {
  const double k = p.k;
  const core::DisplayRec& d = core::CurDisplay();
  const core::EventListRec& ev = core::CurEvents();
  p.s.DrawWidth = core::PrnMasuLine + 1;
  // Labels are composed now, the way the trend window composes them, so a
  // page shows them whether or not the screen drew them.
  if (core::ShowAlarm) {
    const std::int32_t n = ev.AlarmCount;
    // Entries are 1-based and bounded by both the count and the vector, so index 0 is never read
    // and an oversized count stops at the vector's end.
    for (std::int32_t i = 1; i <= n && i < static_cast<std::int32_t>(ev.Alarms.size()); ++i) {
      const core::AlarmRec& a = ev.Alarms[i];
      Event(p, horizontal, Kind::Alarm, a.EvTime, a.Shown, a.Row, a.Shown ? trend::AlarmLabelText(i) : QString());
    }
  }
  if (core::ShowMessage) {
    const std::int32_t n = ev.MessageCount;
    for (std::int32_t i = 1; i <= n && i < static_cast<std::int32_t>(ev.Messages.size()); ++i) {
      const core::MessageRec& m = ev.Messages[i];
      Event(p, horizontal, Kind::Message, m.EvTime, m.Shown, m.Row, platform::TrimBlanks(platform::FromCp932(m.MsgText)));
    }
  }
  if (core::ShowFlag) {
    // In flag mode, cursor mode 1 numbers the first 4 flags inside the window (PaperOrient 1) or
    // the first 6 (otherwise) as F1, F2 and so on. Other non-zero modes draw no flags.
    const bool flagMode = core::PrnCursorMode != 0 && d.GroupNo != 9;
    int limit = 0, c = 0;
    if (core::PrnCursorMode == 1) limit = core::PaperOrient == 1 ? 4 : 6;
    for (std::int32_t i = 1; i <= d.FlagCount && i < static_cast<std::int32_t>(d.FlagTime.size()); ++i) {
      const std::int32_t t = d.FlagTime[i];
      // When a parallel vector is shorter than the flag list, the flag counts as not shown, takes
      // row 1 and has no text.
      const bool shown = i < static_cast<std::int32_t>(d.FlagShown.size()) && d.FlagShown[i];
      const std::int16_t row = i < static_cast<std::int32_t>(d.FlagRow.size()) ? d.FlagRow[i] : 1;
      const QString text = i < static_cast<std::int32_t>(d.FlagText.size()) ? platform::FromCp932(d.FlagText[i]) : QString();
      if (!flagMode) {
        Event(p, horizontal, Kind::Flag, t, shown, row, text);
        continue;
      }
      float at;
      // c counts only the flags inside the window, so the numbers run without gaps.
      if (core::PrnCursorMode != 1 || c >= limit || !TimePosition(p, horizontal, t, at)) continue;
      ++c;
      EventLine(p, horizontal, at, kMagenta);
      p.s.ForeColor = kMagenta;
      // Horizontal numbers stand at a fixed height of 4000*k; vertical ones stand left of the
      // chart's left edge.
      if (horizontal) detail::TextAt(p, at - 15 * k, 4000 * k, QStringLiteral("F%1").arg(c));
      else detail::TextAt(p, (L(15150) - 120) * k - 200 * k, at - 15 * k, QStringLiteral("F%1").arg(c));
      p.s.ForeColor = 0;
      if (shown) EventLabel(p, horizontal, at, row, text, "0");
      const QString stamp = QStringLiteral("F%1:").arg(c) + detail::PlainDateText(t);
      if (horizontal) {
        const double x0 = at - 15 * k;
        // Horizontal stamps stack under the chart, 160*k apart by number: F1's top is 160*k below
        // the chart bottom and F2's 320*k. Past half of PlotWidth a stamp moves 1200*k left
        // instead of 400*k.
        const double X = x0 > static_cast<float>(d.PlotWidth / 2.0) ? x0 - 1200 * k : x0 - 400 * k;
        detail::TextAt(p, X, p.H - (L(15132) - 200) * k + (160 * c - 200) * k, stamp);
      } else {
        const double y0 = at - 15 * k;
        const float T = static_cast<float>((L(15152) + PrnChartTop + 200) * k);
        // A vertical stamp stands 200*k above its line, or 50*k below it when the line lies within
        // the top band.
        detail::TextAt(p, p.W - (L(15140) + 2000) * k, T < y0 ? y0 - 200 * k : y0 + 50 * k, stamp);
      }
    }
  }
  p.s.DrawWidth = 1;
}

// ---- Cursors ----------------------------------------------------------------------

// The caption of cursor n, its name and time, in black at (x, y).
void CaptionAt(Page& p, double x, double y, int n) {
  const core::DisplayRec& d = core::CurDisplay();
  // The caller's colour is kept and restored, so the caption changes only the text.
  const platform::Color before = p.s.ForeColor;
  p.s.ForeColor = 0;
  detail::TextAt(p, x, y,
                 core::UiText(n == 1 ? 15148 : 15149) + detail::DateText(n == 1 ? d.Cursor1Time : d.Cursor2Time));
  p.s.ForeColor = before;
}

// The caption of cursor n on paper. Horizontal: x is the line's position
// before k and y its lower end, where the caption's top stands; a caption in
// the right half of the chart stands left of the line. Vertical: x is the
// page width and y the line's position without ScaleAreaW; the caption
// stands above the line, or below it near the chart's top.
void CursorDataPrint(Page& p, bool horizontal, std::int64_t x, double y, int n) {
  const double k = p.k;
  if (horizontal) {
    // Moves the caption's left edge 1600 units left in the right half and 750 otherwise, before x
    // is scaled by k.
    x -= x > core::CurDisplay().PlotWidth / 2.0 ? 1600 : 750;
    CaptionAt(p, x * k + ScaleAreaW * k, y, n);
  } else {
    const double top = (L(15152) + PrnChartTop + 200) * k;
    // The caption stands 3000*k further left than the right chart edge, above the line unless the
    // line is near the chart top.
    CaptionAt(p, x - (L(15140) + 3000) * k, top < y ? y - 200 * k + ScaleAreaW * k : y + 50 * k + ScaleAreaW * k, n);
  }
}

// The caption of cursor n on the preview: one in the right half of the
// horizontal chart stands further left than on paper.
void CursorDataDisp(Page& p, bool horizontal, std::int64_t x, double y, int n) {
  // On the preview, a right-half caption moves 2230 units left instead of 1600.
  if (horizontal && x > core::CurDisplay().PlotWidth / 2.0) CaptionAt(p, (x - 2230) * p.k + ScaleAreaW * p.k, y, n);
  else CursorDataPrint(p, horizontal, x, y, n);
}

void Cursors(Page& p, bool horizontal) {
  const core::DisplayRec& d = core::CurDisplay();
  // Mode 1 outside group 9 shows numbered flags in place of cursors, so no cursor is drawn.
  if (core::PrnCursorMode == 1 && d.GroupNo != 9) return;
  platform::Surface& s = p.s;
  const double k = p.k;
  s.DrawWidth = core::PrnMasuLine + 1;
  s.SetFontBold(true);
  const platform::Color kept = s.ForeColor;
  const auto caption = p.preview ? CursorDataDisp : CursorDataPrint;
  for (int n = 1; n <= 2; ++n) {
    const bool set = n == 1 ? d.Cursor1Set : d.Cursor2Set;
    const std::int32_t t = n == 1 ? d.Cursor1Time : d.Cursor2Time;
    double f;
    // A cursor that is not set, or whose time lies outside the window, is skipped.
    if (!set || !detail::WindowFraction(t, f)) continue;
    if (horizontal) {
      std::int64_t x = R32(d.PlotWidth * f) + L(15138);
      const double X = ScaleAreaW * k + x * k;
      const double T = R32(PrnChartTop * k);
      // Cursor 1 reaches 150*k and cursor 2 300*k below the chart bottom. Their captions stand at
      // the line's end, so they fall at different heights.
      const double B = R32(p.H - (L(15132) - (n == 1 ? 150 : 300)) * k);
      s.Line(X, B, X, T, kCyan);
      s.ForeColor = 0;
      // The cursor's number goes 150 units above the chart top, its left edge 25 units before the
      // line.
      detail::TextAt(p, (x - 25) * k + ScaleAreaW * k, (PrnChartTop - 150) * k, QString::number(n));
      s.ForeColor = kept;
      caption(p, true, x, B, n);
    } else {
      const double Lx = R32(L(15150) * k);
      const std::int64_t y = R32((1 - f) * d.PlotWidth) + PrnChartTop + L(15152);
      const double R = R32(p.W - L(15140) * k);
      const double Y = ScaleAreaW * k + y * k;
      s.Line(R, Y, Lx, Y, kCyan);
      s.ForeColor = 0;
      // A preview of a continuous range lifts the number 25 units above the line instead of 75.
      const int above = p.allRange ? 25 : 75;
      detail::TextAt(p, (L(15150) - 150) * k, (y - above) * k + ScaleAreaW * k, QString::number(n));
      s.ForeColor = kept;
      // The vertical caption receives the page width as x and the line's position times k,
      // rounded, as y.
      caption(p, false, R32(p.W), R32(R32(static_cast<double>(y)) * k), n);
    }
  }
  s.SetFontBold(false);
  s.DrawWidth = 1;
}

}  // namespace

QImage AlarmPrintMark() {
  // The lamp is built on the first call only; later calls return the same picture.
  static const QImage img = Lamp(QColor(255, 0, 0), "alarm-print");
  return img;
}

QImage MessagePrintMark() {
  static const QImage img = Lamp(QColor(0, 0, 255), "message-print");
  return img;
}

void subPagePrint(Page& p, std::int32_t x, std::int32_t y, const QString& text, const std::string& colour,
                  std::int32_t size) {
  platform::Surface& s = p.s;
  const platform::Color keptColour = s.ForeColor;
  // The size is kept as a whole number, so a fractional font size comes back rounded.
  const double keptSize = static_cast<double>(platform::RoundToInt(s.FontSize()));
  const double limit = (L(15152) + PrnChartTop) * p.k + ScaleAreaW * p.k;
  s.CurrentX = x;
  // The lowering applies in both layouts, because limit is computed from the vertical layout's
  // geometry alone.
  s.CurrentY = y > limit ? y : y + 250 * p.k;
  s.ForeColor = platform::ColorFromText(colour);
  s.SetFontSize(size);
  s.Print(text);
  s.ForeColor = keptColour;
  s.SetFontSize(keptSize);
}

void MarkPrint(Page& p) { Marks(p, true); }
void MarkPrint_Ver(Page& p) { Marks(p, false); }
void CursorLinePrint(Page& p) { Cursors(p, true); }
void CursorLinePrint_Ver(Page& p) { Cursors(p, false); }

}  // namespace print
