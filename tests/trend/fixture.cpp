/*
 * Sets up the global file and display state, and the trend window, that rendering tests draw from,
 * without reading a file. MakeFile fills file slot 1 with channels, groups and a time span.
 * BuildGroups must follow it, because it turns those groups into display groups 1–8 plus the
 * all-channels group 9. MakeWindow lays the controls out in twips, and FillPlot writes min/max
 * pairs per column. Compose then pastes the pictures into one image for comparison, and SetPanels
 * points the three scale panels at members of the current group.
 */
#include "fixture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/startup.h"
#include "platform/codepage.h"
#include "trend/render.h"

namespace trendtest {

namespace {
// Pads on the right with spaces and never cuts a longer input. For example, "m3" at width 7
// becomes "m3" followed by five spaces.
std::string Pad(const std::string& bytes, std::size_t width) {
  std::string s = bytes;
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}
// Converts UTF-8 text to the CP932 bytes that the tag and unit fields hold.
std::string Cp(const std::string& utf8) { return platform::ToCp932(QString::fromStdString(utf8)); }
}  // namespace

void MakeFile(const std::vector<Channel>& analog, const std::vector<Digital>& digital,
              const std::vector<std::vector<int>>& groups, std::int32_t firstTime, std::int32_t lastTime,
              std::int32_t period) {
  core::CurFileNo = 1;
  core::FileRec& f = core::CurFile();
  f = core::FileRec{};
  f.AnalogCount = static_cast<std::int16_t>(analog.size());
  f.DiCount = static_cast<std::int16_t>(digital.size());
  f.TotalChannels = static_cast<std::int16_t>(analog.size() + digital.size());
  // The channel arrays are 1-based, so one extra element is allocated and index 0 stays unused.
  f.Channels.resize(analog.size() + 1);
  for (std::size_t i = 0; i < analog.size(); ++i) {
    const Channel& a = analog[i];
    core::ChannelRec& c = f.Channels[i + 1];
    c.ChNo = static_cast<std::int16_t>(a.chNo);
    c.Tag = Pad(Cp(a.tag), 16);
    c.Unit = Pad(Cp(a.unit), 7);
    c.ColorNo = static_cast<std::int16_t>(a.colorNo);
    c.ScaleLowRaw = static_cast<std::int16_t>(a.lo);
    c.ScaleHighRaw = static_cast<std::int16_t>(a.hi);
    c.Decimals = static_cast<std::int16_t>(a.decimals);
    c.ScaleKind = a.log ? 1 : 0;
    c.LogParam1 = a.logParam1;
    c.LogParam2 = a.logParam2;
    c.Exp1 = static_cast<std::int16_t>(a.exp1);
    c.Exp2 = static_cast<std::int16_t>(a.exp2);
  }
  f.DiChannels.resize(digital.size() + 1);
  for (std::size_t i = 0; i < digital.size(); ++i) {
    core::DiChannelRec& d = f.DiChannels[i + 1];
    // Digital numbers are stored offset by 128. Group 9 later reads them back from this field.
    d.DiNo = static_cast<std::int16_t>(digital[i].diNo + 128);
    d.Tag = Pad(Cp(digital[i].tag), 16);
    d.ColorNo = static_cast<std::int16_t>(digital[i].colorNo);
    d.DiLow = static_cast<std::int16_t>(digital[i].lo);
    d.DiHigh = static_cast<std::int16_t>(digital[i].hi);
  }
  // GroupCount is always 8. Groups beyond the eighth and members beyond the tenth are dropped.
  f.GroupCount = 8;
  for (std::size_t g = 0; g < groups.size() && g < 8; ++g)
    for (std::size_t k = 0; k < groups[g].size() && k < 10; ++k)
      f.Groups[g + 1].Members[k + 1] = static_cast<std::int16_t>(groups[g][k]);
  f.FirstTime = firstTime;
  f.LastTime = lastTime;
  core::SamplePeriod[1] = period;
  // With firstTime 0, lastTime 3600 and period 60, RecCount is 3600 / 60 + 1 = 61. A period of
  // zero or less gives 1.
  f.RecCount = period > 0 ? (lastTime - firstTime) / period + 1 : 1;
  f.InUse = true;
}

void BuildGroups(bool horizontal) {
  core::FileRec& f = core::CurFile();
  core::DisplayRec& d = core::CurDisplay();
  // subChPosGet leaves the position in ChPosResult. A position up to AnalogCount is analog; a
  // higher one indexes the digital list at pos − AnalogCount. subColorSet writes PenColorStr for
  // the current file, which is copied into the pen. The spans 3250 and 3200 and the base 516 match
  // Picture4's size and offset in MakeWindow.
  auto pen = [&](core::DispGroupRec& g, int i, int ch) {
    g.GrpCh[i] = static_cast<std::int16_t>(ch);
    trend::subChPosGet(static_cast<std::int16_t>(ch));
    g.GrpPos[i] = trend::ChPosResult;
    int pos = g.GrpPos[i];
    int colour = pos <= f.AnalogCount ? f.Channels[pos].ColorNo : f.DiChannels[pos - f.AnalogCount].ColorNo;
    trend::subColorSet(static_cast<std::int16_t>(colour));
    g.PenColor[i] = core::PenColorStr[core::CurFileNo];
    g.PenSpan[i] = horizontal ? 3250 : 3200;
    g.PenBase[i] = 516;
    g.PenShown[i] = true;
  };
  for (int g = 1; g <= 8; ++g) {
    core::DispGroupRec& grp = d.DispGroups[g];
    grp = core::DispGroupRec{};
    int count = 0;
    for (int i = 1; i <= 10; ++i) {
      int ch = f.Groups[g].Members[i];
      // Zero members are skipped, but the slot index i is kept, so a group can have gaps while
      // GrpCount counts only the filled slots.
      if (ch == 0) continue;
      pen(grp, i, ch);
      ++count;
    }
    grp.GrpCount = static_cast<std::int16_t>(count);
    grp.AllShown = true;
    grp.ScaleCount = static_cast<std::int16_t>(std::min<int>(count, core::ScalesSetting));
  }
  core::DispGroupRec& all = d.DispGroups[9];
  all = core::DispGroupRec{};
  // Group 9 lists analog channels by ChNo and then digital ones by their offset DiNo.
  for (int i = 1; i <= f.TotalChannels; ++i)
    pen(all, i, i <= f.AnalogCount ? f.Channels[i].ChNo : f.DiChannels[i - f.AnalogCount].DiNo);
  all.GrpCount = f.TotalChannels;
  all.AllShown = true;
  all.ScaleCount = static_cast<std::int16_t>(std::min<int>(f.TotalChannels, core::ScalesSetting));
  // Any GroupNo outside 1–9 falls back to 1.
  if (d.GroupNo < 1 || d.GroupNo > 9) d.GroupNo = 1;
  d.PenMode = 1;
  d.ColWidth = 15;
  d.GridColor = "5263440";  // &H505050
  d.BackColor = "16777215";
}

void FillDivTable() {
  const std::int32_t t[33] = {1,      2,      3,      5,       10,      20,      30,      60,      120,
                              180,    300,    600,    1200,    1800,    3600,    7200,    10800,   14400,
                              21600,  43200,  86400,  172800,  259200,  432000,  864000,  1728000, 2592000,
                              5184000, 7776000, 10368000, 15552000, 31536000, 63072000};
  // Copies 33 ascending values to the start of DivTable, which must have room for all of them.
  std::copy(std::begin(t), std::end(t), core::DivTable.begin());
}

// In the horizontal layout the three 1100-wide scale panels sit left of the plot. With plotTwips
// 6000, the plot starts at 3360 and the window is 9660 wide. In the vertical layout the plot
// starts at 3700 down, and the height is at least 9750. Panels and spinners are shown only for
// indexes below ScalesSetting, and every picture is cleared.
std::unique_ptr<trend::TrendWindow> MakeWindow(bool horizontal, platform::MemoryControls::Kind kind,
                                               double plotTwips) {
  platform::MemoryControls controls(kind);
  auto w = std::make_unique<trend::TrendWindow>(horizontal, controls);
  const double panel = 1100;
  if (horizontal) {
    const double left = 3 * panel + 60;
    w->Picture1->Move(left, 366, plotTwips, 3570);
    for (int i = 0; i < 3; ++i) {
      w->Picture3[i]->Move(i * panel + 30, 366, panel - 30, 3570);
      w->UpDown3[i]->Move(i * panel + 600, 30, 255, 255);
    }
    w->Picture4->Move(left + plotTwips + 30, 516, 200, 3250);
    w->HScroll1->Move(left, 4480, plotTwips, 255);
    w->TabStrip1->Move(0, 4800, 3000, 300);
    const double width = left + plotTwips + 300;
    w->Picture2->Move(0, 0, width, 4800);
    w->SetSize(width, 5500);
  } else {
    const double top = 3 * panel + 400;
    w->Picture1->Move(366, top, 3600, plotTwips);
    for (int i = 0; i < 3; ++i) {
      w->Picture3[i]->Move(366, 100 + i * panel, 3600, panel - 30);
      w->UpDown3[i]->Move(366 + 3600 + 250, 100 + i * panel + 450, 255, 255);
    }
    w->Picture4->Move(516, top + plotTwips + 30, 3200, 200);
    w->VScroll1->Move(366 + 3600 + 30, top, 255, plotTwips);
    w->TabStrip1->Move(0, top + plotTwips + 60, 3000, 300);
    w->Picture2->Move(0, 0, 4950, top + plotTwips + 400);
    w->SetSize(4950, std::max(9750.0, top + plotTwips + 700));
  }
  for (int i = 0; i < 3; ++i) {
    w->Picture3[i]->SetVisible(i < core::ScalesSetting);
    w->UpDown3[i]->SetVisible(i < core::ScalesSetting);
  }
  for (auto* p : {w->Picture1.get(), w->Picture2.get(), w->Picture3[0].get(), w->Picture3[1].get(),
                  w->Picture3[2].get()})
    p->Cls();
  return w;
}

void FillPlot(std::int32_t cols, std::int32_t colsAvail, std::int32_t plotWidth,
              const std::function<std::pair<int, int>(int col, int pos)>& value) {
  core::DisplayRec& d = core::CurDisplay();
  const int total = core::CurFile().TotalChannels;
  // A negative column count is treated as zero. Each channel position p owns two columns: 2p − 1
  // holds the minimum and 2p the maximum, so with three channels position 2 uses columns 3 and 4.
  d.PlotData.Redim(static_cast<std::size_t>(std::max(cols, 0)), 2 * static_cast<std::size_t>(total));
  for (int c = 1; c <= cols; ++c)
    for (int p = 1; p <= total; ++p) {
      // Both values are cut to 16 bits when stored.
      auto [mn, mx] = value(c, p);
      d.PlotData(c, 2 * p - 1) = static_cast<std::int16_t>(mn);
      d.PlotData(c, 2 * p) = static_cast<std::int16_t>(mx);
    }
  d.PlotPoints = cols;
  d.PlotCols = colsAvail;
  d.PlotWidth = plotWidth;
}

QImage Compose(trend::TrendWindow& w) {
  // Twips are turned into pixels by rounding. Each picture's surface is assumed to be a
  // RasterSurface.
  auto px = [](double t) { return static_cast<int>(std::lround(t / platform::kTwipsPerPixel)); };
  auto img = [](platform::Picture& p) { return static_cast<platform::RasterSurface&>(p.g()).Image(); };
  QImage out(px(w.Picture2->Width()), px(w.Picture2->Height()), QImage::Format_RGB32);
  out.fill(QColor(240, 240, 240));
  QPainter painter(&out);
  painter.drawImage(0, 0, img(*w.Picture2));
  // Hidden pictures are skipped. A visible one is filled grey, and its image is drawn inset by its
  // border width.
  auto place = [&](platform::Picture& p) {
    if (!p.Visible()) return;
    QRect r(px(p.Left()), px(p.Top()), px(p.Width()), px(p.Height()));
    painter.fillRect(r, QColor(128, 128, 128));
    int b = px(p.Border());
    painter.drawImage(r.left() + b, r.top() + b, img(p));
  };
  place(*w.Picture1);
  for (auto& p : w.Picture3) place(*p);
  // The spinners and the scroll bar as plain boxes.
  painter.setPen(QColor(100, 100, 100));
  for (auto& u : w.UpDown3)
    if (u->Visible()) painter.drawRect(QRect(px(u->Left()), px(u->Top()), px(u->Width()) - 1, px(u->Height()) - 1));
  // Only the scroll bar of the window's orientation is drawn.
  platform::ScrollBar& bar = w.Horizontal() ? *w.HScroll1 : *w.VScroll1;
  painter.fillRect(QRect(px(bar.Left()), px(bar.Top()), px(bar.Width()), px(bar.Height())), QColor(210, 210, 210));
  return out;
}

}  // namespace trendtest

namespace trendtest {
void SetPanels(trend::TrendWindow& w) {
  core::DisplayRec& d = core::CurDisplay();
  const core::DispGroupRec& g = d.DispGroups[d.GroupNo];
  for (int i = 0; i < 3; ++i) {
    // Panel i shows member i+1, capped at GrpCount and never below 1. With GrpCount 2 the panels
    // show 1, 2 and 2. An empty group still gets member 1 and a spinner range of 1 to 1.
    int n = std::max(1, std::min<int>(i + 1, g.GrpCount));
    w.UpDown3[i]->SetMin(1);
    w.UpDown3[i]->SetMax(std::max<std::int16_t>(1, g.GrpCount));
    w.UpDown3[i]->SetValue(static_cast<std::int16_t>(n));
    // GetGroupSlot maps the member number to a group slot. subChLabelSet leaves that channel's
    // label in ChLabelStr, which is copied into ScaleCh, and ScaleNo gets the number as two
    // digits.
    int slot = trend::GetGroupSlot(static_cast<std::int16_t>(n));
    trend::subChLabelSet(g.GrpCh[slot]);
    d.ScaleCh[i] = trend::ChLabelStr;
    d.ScaleNo[i] = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')).toStdString();
  }
}
}  // namespace trendtest
