/*
 * Implements the recording printer page used by tests. SheetOfPaper turns a paper code into sheet
 * twips, and RecordingPage keeps each sheet's drawing calls. Every drawing override first runs
 * BeginDrawing, which starts the document on the first drawing, closes the current sheet when a
 * break is pending, and turns failNextDraw into a failure that drops this and every later call.
 * EndDoc stores the open sheet only if something was drawn on it; KillDoc throws everything away.
 */
#include "platform/printerpage.h"

namespace platform {

void SheetOfPaper(std::int16_t code, double& width, double& height) {
  // Millimetres to twips: x 1440 / 25.4.
  auto mm = [](double v) { return v * 1440.0 / 25.4; };
  switch (code) {
    // Letter is 8.5 by 11 inches and Legal 8.5 by 14, at 1440 twips an inch: 12240 by 15840 and
    // 12240 by 20160.
    case kPaperLetter: width = 12240; height = 15840; return;
    case kPaperLegal: width = 12240; height = 20160; return;
    case kPaperA3: width = mm(297); height = mm(420); return;
    case kPaperA5: width = mm(148); height = mm(210); return;
    case kPaperB4: width = mm(257); height = mm(364); return;
    case kPaperB5: width = mm(182); height = mm(257); return;
    // A4 and every unknown code land here: 210 mm becomes 210 x 1440 / 25.4, about 11905.5 twips.
    default: width = mm(210); height = mm(297); return;
  }
}

RecordingPage::RecordingPage(std::int16_t paper, bool landscape) : paper_(paper) {
  SheetOfPaper(paper, sheetW_, sheetH_);
  if (landscape) std::swap(sheetW_, sheetH_);
  scaleW_ = sheetW_;
  scaleH_ = sheetH_;
  // The logical page starts as the whole sheet until SetScale changes it.
  Resize(scaleW_, scaleH_);
}

void RecordingPage::SetScale(double width, double height) {
  scaleW_ = width;
  scaleH_ = height;
  Resize(width, height);
}

bool RecordingPage::BeginDrawing() {
  // failNextDraw works only once, but the failure it causes stays, because nothing shown resets
  // failed_.
  if (failNextDraw) {
    failNextDraw = false;
    failed_ = true;
  }
  if (failed_) return false;
  // A break asked for before the first drawing is dropped, so the first sheet is never an empty
  // one.
  if (!begun_) {
    begun_ = true;
    breakPending_ = false;
    return true;
  }
  // A pending break closes the sheet only now that something is drawn after it.
  if (breakPending_) {
    sheets.push_back(std::move(calls));
    calls.clear();
    breakPending_ = false;
  }
  return true;
}

bool RecordingPage::EndDoc() {
  // With nothing drawn, no sheet is stored. After a trailing NewPage the open sheet is still
  // stored, because calls were not moved out.
  if (begun_) sheets.push_back(std::move(calls));
  calls.clear();
  begun_ = false;
  ended = true;
  // Sheets recorded before a failure stay in sheets; only the result reports it.
  return !failed_;
}

void RecordingPage::KillDoc() {
  calls.clear();
  sheets.clear();
  begun_ = false;
  killed = true;
}

void RecordingPage::DoClear(Color back) { if (BeginDrawing()) RecordingSurface::DoClear(back); }
void RecordingPage::DoLines(const QLineF* s, std::size_t n, Color c) { if (BeginDrawing()) RecordingSurface::DoLines(s, n, c); }
void RecordingPage::DoPolyline(const QPointF* p, std::size_t n, Color c) { if (BeginDrawing()) RecordingSurface::DoPolyline(p, n, c); }
void RecordingPage::DoBox(const QRectF& r, Color c, bool f) { if (BeginDrawing()) RecordingSurface::DoBox(r, c, f); }
void RecordingPage::DoPoint(const QPointF& p, Color c) { if (BeginDrawing()) RecordingSurface::DoPoint(p, c); }
void RecordingPage::DoText(const QPointF& t, const QString& s, Color c) { if (BeginDrawing()) RecordingSurface::DoText(t, s, c); }
void RecordingPage::DoPicture(const QImage& p, const QRectF& r) { if (BeginDrawing()) RecordingSurface::DoPicture(p, r); }

}  // namespace platform
