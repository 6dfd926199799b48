// Reading the work files back for drawing, and deleting them.
#include <unistd.h>

#include <cmath>
#include <vector>

#include "core/oplfile.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/vbnum.h"

namespace core {

// Fills d.PlotData with one low/high envelope per plot column for the view window. It reads from
// the coarsest work-file level that still gives at least one point per column. c is the column
// count and n the window's points; the level exponent e is the whole part of log10(n/c), kept in
// 0..DecimLevels. Example: n = 25000, c = 1000 gives log10(25) = 1.39, so e = 1, S = 10 periods
// and about 2500 points.
void subOplRangeRead(std::int32_t plotLength) {
  using platform::Mod;
  FileRec& f = CurFile();
  DisplayRec& d = CurDisplay();
  const std::int64_t P = SamplePeriod[CurFileNo];
  const std::int64_t T0 = f.FirstTime;
  const int tc = f.TotalChannels;

  // Nothing to draw unless a read below succeeds.
  auto nothing = [&d]() {
    d.PlotPoints = 0;
    d.PlotData.Erase();
  };
  if (d.ColWidth <= 0 || P <= 0 || tc < 1) {
    nothing();
    return;
  }

  const std::int64_t c = plotLength / d.ColWidth;
  d.PlotWidth = static_cast<std::int32_t>((c - 1) * d.ColWidth);
  if (c < 1) {
    nothing();
    return;
  }

  // Snap the window down to record times.
  std::int64_t vs = d.ViewStart, ve = d.ViewEnd;
  // A start before FirstTime becomes FirstTime. The end is only snapped down here; the count
  // against LevelPoints below limits it.
  vs = vs > T0 ? vs - Mod(vs - T0, P) : T0;
  ve = ve - Mod(ve - T0, P);
  std::int64_t n = platform::RoundToInt(static_cast<double>(ve - vs) / P + 1);

  std::int64_t e = 0;
  if (n > c) {
    e = platform::IntPart(std::log(static_cast<double>(n) / c) / std::log(10.0));
    if (e > f.DecimLevels) e = f.DecimLevels;
    if (e < 0) e = 0;
  }
  std::int64_t S = P;
  if (e > 0) {
    S = platform::RoundToInt(std::pow(10.0, static_cast<double>(e)) * P);
    vs = vs - Mod(vs - T0, S);
    ve = ve - Mod(ve - T0, S);
    n = platform::RoundToInt(static_cast<double>(ve - vs) / S + 1);
  }
  d.ViewStart = static_cast<std::int32_t>(vs);
  d.ViewEnd = static_cast<std::int32_t>(ve);

  // s is the first point's index in the level-e work file (file e + 1), and m is the part of the
  // window that this file holds.
  const std::int64_t s = platform::RoundToInt(static_cast<double>(vs - T0) / S);
  const std::int64_t points =
      e + 1 < static_cast<std::int64_t>(f.LevelPoints.size()) ? f.LevelPoints[e + 1] : 0;
  std::int64_t m = n;
  if (m > points - s) m = points - s;

  if (n > c) {
    d.PlotCols = static_cast<std::int32_t>(c);
    // Each column takes n/c points, so m points fill c*m/n columns, rounded up: c = 1000, n =
    // 2500, m = 1000 gives 400.
    d.PlotPoints = m > 0 ? static_cast<std::int32_t>((c * m + n - 1) / n) : 0;
  } else {
    d.PlotCols = static_cast<std::int32_t>(n);
    d.PlotPoints = static_cast<std::int32_t>(m > 0 ? m : 0);
  }
  d.PlotLevel = static_cast<std::int32_t>(e);

  // A window outside the data (the callers keep it inside) draws nothing.
  if (m < 1 || s < 0 || n < 1) {
    nothing();
    return;
  }

  const std::size_t width = 2 * static_cast<std::size_t>(tc);
  std::vector<std::int16_t> buf(static_cast<std::size_t>(m) * width);
  {
    opl::Reader r(OplFileName(CurFileNo, static_cast<int>(e + 1), false));
    // Each point holds 2 x TotalChannels values. A failed or short read draws nothing.
    if (!r.ReadAt(s * kOplValueBytesPerChannel * tc, buf.data(), buf.size() * sizeof(std::int16_t))) {
      nothing();
      return;
    }
  }

  d.PlotData.Redim(d.PlotPoints, width);
  std::int64_t next = 0;  // window index of the next point to place
  for (std::int64_t col = 1; col <= d.PlotPoints; ++col) {
    // Column col takes points next..end-1, with end = col*n/c: for n = 2500, c = 1000, columns 1,
    // 2 and 3 end at 2, 5 and 7. Even elements keep the lowest low, odd elements the highest high.
    std::int64_t end = n > c ? (col * n) / c : col;  // one past the column's last point
    if (end > m) end = m;
    std::int16_t* out = d.PlotData.Row(col) + 1;  // elements 1..2 x TotalChannels
    const std::int16_t* first = buf.data() + next * width;
    std::copy(first, first + width, out);
    for (std::int64_t i = next + 1; i < end; ++i) {
      const std::int16_t* pt = buf.data() + i * width;
      for (std::size_t k = 0; k < width; k += 2) {
        if (pt[k] < out[k]) out[k] = pt[k];
        if (pt[k + 1] > out[k + 1]) out[k + 1] = pt[k + 1];
      }
    }
    next = end;
  }
}

// Reads count points of the given level, from point index from, into out. It returns false on bad
// arguments (out left empty) or on a failed read.
bool OplReadPoints(std::int32_t level, std::int64_t from, std::int64_t count, std::vector<std::int16_t>& out) {
  const int tc = CurFile().TotalChannels;
  out.clear();
  if (tc < 1 || level < 1 || from < 0 || count < 1) return false;
  out.resize(static_cast<std::size_t>(count) * 2 * tc);
  opl::Reader r(OplFileName(CurFileNo, level, false));
  return r.ok() && r.ReadAt(from * kOplValueBytesPerChannel * tc, out.data(), out.size() * sizeof(std::int16_t));
}

void subOplDelete() {
  const FileRec& f = CurFile();
  // Each level 1..DecimLevels+1 has two names; a name with no file is passed over.
  for (int k = 1; k <= f.DecimLevels + 1; ++k) {
    // Only names; unlink never removes a folder and never follows a link.
    ::unlink(OplFileName(CurFileNo, k, false).c_str());
    ::unlink(OplFileName(CurFileNo, k, true).c_str());
  }
}

}  // namespace core
