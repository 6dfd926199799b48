// Time magnification: the dialog that chooses a factor, and applying it to
// the trend window as the dialog closes.
#include <algorithm>
#include <cmath>

#include "core/state.h"
#include "core/uitext.h"
#include "core/workfiles.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"
#include "trend/render.h"
#include "trendview/dialogs.h"
#include "trendview/trendform.h"
#include "trendview/zoom.h"

namespace trendview {
namespace {

// Converts twips to whole pixels at 15 twips a pixel, rounding to the nearest: 240 twips gives 16
// pixels.
int Px(double twips) { return static_cast<int>(std::lround(twips / 15.0)); }

// Gives the current slot's sample period, raised to at least 1, so the span below still grows with
// the column count.
std::int64_t Period() { return std::max<std::int32_t>(1, core::SamplePeriod[core::CurFileNo]); }

}  // namespace

// ---- Display buffer ------------------------------------------------------------

void subOplDisplayReload(std::int16_t& level) {
  // Clamps the level into 0..DecimLevels and writes it back through the reference, so the caller's
  // value and the display's DecimLevel agree.
  level = static_cast<std::int16_t>(std::clamp<int>(level, 0, core::CurFile().DecimLevels));
  core::CurDisplay().DecimLevel = level;
}

// The window is sized to the factor: one record a column when magnifying,
// TimeFactor records a column when compressing; it keeps its start unless
// that would run it past the file's end.
void subOplDisplayLoad() {
  TrendForm* w = TrendFormOf(core::CurFileNo);
  if (!w) return;
  core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  // Measures the plot along its time axis: the width for a horizontal window, the height for a
  // vertical one.
  const std::int32_t length =
      static_cast<std::int32_t>(platform::RoundToInt(w->Horizontal() ? w->Picture1->ScaleWidth() : w->Picture1->ScaleHeight()));
  // Sets a floor of 2 columns even when the plot is narrower than one column. ColWidth is floored
  // at 1 so the division cannot be by zero. Example: length 3000 with ColWidth 15 gives 200
  // columns.
  const std::int64_t columns = std::max<std::int64_t>(2, length / std::max<std::int32_t>(1, d.ColWidth));
  // Magnifying (ZoomMode 0) puts one record in a column. Every compressing mode puts the rounded
  // TimeFactor there, at least 1.
  const std::int64_t perColumn = d.ZoomMode == 0 ? 1 : std::max<std::int64_t>(1, platform::RoundToInt(d.TimeFactor));
  // Measures the span in time from the first column's record to the last. Example: 200 columns of
  // 10 records at period 1 gives 1999.
  const std::int64_t span = (columns * perColumn - 1) * Period();
  const std::int64_t fileSpan = static_cast<std::int64_t>(f.LastTime) - f.FirstTime;
  if (span >= fileSpan) {
    d.ViewStart = f.FirstTime;
    d.ViewEnd = f.LastTime;
  } else {
    // Clamps the start into the file, then pulls it back so that the end lands on LastTime.
    // Example: a file 0..5000 with start 4000 and span 1999 becomes 3001..5000.
    std::int64_t start = std::clamp<std::int64_t>(d.ViewStart, f.FirstTime, f.LastTime);
    if (start + span > f.LastTime) start = f.LastTime - span;
    d.ViewStart = static_cast<std::int32_t>(start);
    d.ViewEnd = static_cast<std::int32_t>(start + span);
  }
  core::subOplRangeRead(length);
}

void subZoomApply() {
  // Kind 0 means the dialog changed nothing, so nothing is reloaded or redrawn.
  if (ZoomChangeKind == 0) return;
  TrendForm* w = TrendFormOf(core::CurFileNo);
  if (!w) {
    // Clears the kind even with no window, so a later apply cannot act on a stale change.
    ZoomChangeKind = 0;
    return;
  }
  core::DisplayRec& d = core::CurDisplay();
  // Magnifying widens each column to 15 × factor (factor 4 gives 60). Compressing keeps 15 and
  // packs more records into each column instead.
  d.ColWidth = d.ZoomMode == 0 ? static_cast<std::int32_t>(platform::RoundToInt(15 * d.TimeFactor)) : 15;
  // Only kind 2, a change of work-file level, records the new level before the buffer is read.
  if (ZoomChangeKind == 2) subOplDisplayReload(d.DecimLevel);
  // Every kind reads the buffer again: its columns follow the new width.
  subOplDisplayLoad();
  d.PlotOffset = 0;
  trend::TrendRedrawAll();
  // The kind is cleared only after the redraw, leaving nothing pending for the next dialog.
  ZoomChangeKind = 0;
}

// ---- Dialog --------------------------------------------------------------------

frmZoomsetting::frmZoomsetting() {
  Text1 = new QLineEdit(this);
  Option[0] = new QRadioButton(QStringLiteral("Zoom in"), this);
  Option[1] = new QRadioButton(QStringLiteral("Zoom out"), this);
  Label1 = new QLabel(QStringLiteral("fold"), this);
  Label2 = new QLabel(this);
  Command1 = new QPushButton(QStringLiteral("Apply"), this);
  Command2 = new QPushButton(this);
  setWindowTitle(QStringLiteral("Time-axis magnification"));
  Option[0]->setGeometry(Px(240), Px(240), Px(1800), Px(300));
  Option[1]->setGeometry(Px(240), Px(600), Px(1800), Px(300));
  Label2->setGeometry(Px(2160), Px(420), Px(360), Px(300));
  Text1->setGeometry(Px(2520), Px(400), Px(900), Px(340));
  Label1->setGeometry(Px(3480), Px(420), Px(600), Px(300));
  Command1->setGeometry(Px(960), Px(1440), Px(1335), Px(375));
  Command2->setGeometry(Px(2520), Px(1440), Px(1335), Px(375));
  Option[0]->setChecked(true);
  // toggled fires for both buttons on a change. Only the one turned on passes through, so
  // Option_Click runs once per choice.
  for (int i = 0; i < 2; ++i)
    connect(Option[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) Option_Click(i);
    });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void frmZoomsetting::Form_Load() {
  move(0, 0);
  resize(Px(4920 - 120), Px(2610 - 400));
  Command2->setText(core::UiText(11000));
  const core::DisplayRec& d = core::CurDisplay();
  // Any compressing mode (1, 2 or 3) opens on Zoom out. Checking it fires Option_Click(1), which
  // also shows the "1/" prefix.
  if (d.ZoomMode != 0) {
    Option[1]->setChecked(true);
    ZoomOutMode = 1;
  } else {
    ZoomOutMode = 0;
  }
  Text1->setText(QString::fromStdString(platform::DoubleText(d.TimeFactor)));
}

void frmZoomsetting::Option_Click(int index) {
  Label2->setText(index == 1 ? QStringLiteral("1/") : QString());
  ZoomOutMode = index == 1 ? 1 : 0;
}

void frmZoomsetting::Command1_Click() {
  core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  // Uses the zoom-out refusal text, which states the file's ZoomSteps in place of @MaxPress@.
  auto refuse = [this, &f] {
    if (ZoomOutMode == 1)
      platform::MsgBox(core::UiText(19101).replace(QStringLiteral("@MaxPress@"), QString::number(f.ZoomSteps)),
                       platform::vbOKOnly);
    else
      platform::MsgBox(core::UiText(19100), platform::vbOKOnly);
  };
  const std::string text = Text1->text().toStdString();
  // Allows at most four characters of numeric text, so n stays below 10000 before the range
  // checks.
  if (Text1->text().size() >= 5 || !platform::IsNumericText(text)) return refuse();
  const std::optional<std::int32_t> parsed = platform::TextToInt32(text);
  if (!parsed) return refuse();
  const std::int64_t n = *parsed;
  // Keeps the factor that was applied before this change. It lets a return from magnification
  // (factor 1) count as a change below.
  PrevZoomFactor = static_cast<std::int32_t>(platform::RoundToInt(d.AppliedFactor));
  if (ZoomOutMode == 0) {
    if (n < 1 || n > 100) return refuse();
    // Kind 2 when leaving compression, since the level drops back to 0. Kind 0 when the factor is
    // the same, kind 3 otherwise.
    ZoomChangeKind = d.ZoomMode != 0 ? 2 : d.TimeFactor == n ? 0 : 3;
    d.ZoomMode = 0;
    d.TimeFactor = static_cast<double>(n);
    d.DecimLevel = 0;
    d.DecimMult = 1;
    d.AppliedFactor = 1.0;
    accept();
    return;
  }
  if (n < 2) return refuse();
  // Up to DecimRatio, the factor is built from a decimation level and a multiplier of that level.
  if (n <= f.DecimRatio) {
    std::int16_t level, mult;
    std::int64_t factor;
    if (n == f.DecimRatio) {
      level = f.DecimLevels;
      mult = f.DecimMult;
      factor = n;
    } else {
      const std::int64_t b = std::max<std::int16_t>(2, core::DecimBase);
      int k = 0;
      std::int64_t bk = 1;
      // Finds bk, the smallest power of b that is at least n, with k its exponent. Example: b 10
      // and n 30 give bk 100 and k 2.
      while (bk < n) {
        bk *= b;
        ++k;
      }
      if (bk == n) {
        level = static_cast<std::int16_t>(k);
        mult = 1;
        factor = n;
      } else {
        // Otherwise it rounds n up to a multiple of b^(k-1). With b 10: n 25 or 30 gives level 1,
        // multiplier 3, factor 30. n 95 gives m 10 = b, so level 2, multiplier 1, factor 100.
        const std::int64_t below = bk / b;
        std::int64_t m = (n + below - 1) / below;
        if (m == b) {
          level = static_cast<std::int16_t>(k);
          mult = 1;
        } else {
          level = static_cast<std::int16_t>(k - 1);
          mult = static_cast<std::int16_t>(m);
        }
        factor = m * below;
      }
    }
    d.ZoomMode = 1;
    // Kind 2 when the level changes. Kind 1 when the factor changes or the previous factor was 1.
    // Otherwise kind 0.
    ZoomChangeKind = level != d.DecimLevel ? 2 : (d.TimeFactor != factor || PrevZoomFactor == 1) ? 1 : 0;
    d.TimeFactor = static_cast<double>(factor);
    d.DecimLevel = level;
    d.DecimMult = mult;
    d.AppliedFactor = static_cast<double>(factor);
    accept();
    return;
  }
  if (n > f.ZoomSteps) return refuse();
  const std::int16_t oldMode = d.ZoomMode;
  std::int64_t factor;
  // Above DecimRatio the factor becomes 2 or 3 times the ratio. With ratio 100: n 150 gives mode 2
  // and factor 200, while n 250 gives mode 3 and factor 300.
  if (n > 2 * static_cast<std::int64_t>(f.DecimRatio)) {
    d.ZoomMode = 3;
    factor = 3 * static_cast<std::int64_t>(f.DecimRatio);
  } else {
    d.ZoomMode = 2;
    factor = 2 * static_cast<std::int64_t>(f.DecimRatio);
  }
  const std::int16_t level = f.DecimLevels;
  ZoomChangeKind = level != d.DecimLevel ? 2 : (d.TimeFactor == factor && oldMode == d.ZoomMode) ? 0 : 1;
  d.TimeFactor = static_cast<double>(factor);
  d.DecimLevel = level;
  d.DecimMult = f.DecimMult;
  d.AppliedFactor = static_cast<double>(factor);
  accept();
}

void frmZoomsetting::Command2_Click() { reject(); }

// The change takes effect as the dialog closes.
void ShowZoomSetting() {
  // Form_Load runs before the dialog is shown, so it opens on the current mode and factor.
  frmZoomsetting dlg;
  dlg.Form_Load();
  platform::ShowModal(dlg);
  // Runs after either button. Apply has set ZoomChangeKind and Cancel leaves it as it was, so only
  // a pending change is applied.
  subZoomApply();
}

}  // namespace trendview
