/*
 * Draws onto a QPrinter sheet in twips: the drawing's extent (scaleW_ by scaleH_) is shrunk to fit
 * the sheet, never enlarged, and centred, and Map turns its twips into device pixels. Each Do
 * method first calls Begin, which begins the document on the first draw and opens the next page
 * when a break is pending. Once beginning or a new page fails, failed_ makes every later draw do
 * nothing. EndDoc and KillDoc end the painter, and a PDF file that is broken or abandoned is
 * removed. Text is drawn in the page face from PageFont.
 */
#include "platform/pagesurface.h"

#include <QFile>
#include <QPageLayout>
#include <algorithm>

#include "platform/pagefont.h"

namespace platform {

namespace {
// A point is 1/72 inch and a twip 1/1440 inch, so a point is 20 twips; the page layout gives sheet
// sizes in points.
constexpr double kTwipsPerPoint = 20.0;
constexpr double kPenStepTwips = 5.0;  // a quarter point per unit of DrawWidth

// True when the file ends in a PDF trailer whose cross-reference table
// stands where the trailer says. The engine counts every byte it means to
// write before that table, so a file that lost any of them, or its end,
// fails.
bool WholePdf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const qint64 size = f.size();
  // Only the last 64 bytes are read, so startxref, its offset and %%EOF must all fall within them.
  constexpr qint64 kTail = 64;
  if (!f.seek(std::max<qint64>(0, size - kTail))) return false;
  const QByteArray tail = f.read(kTail).trimmed();
  const qsizetype at = tail.lastIndexOf("startxref");
  if (at < 0 || !tail.endsWith("%%EOF")) return false;
  bool number = false;
  // The offset is what lies between "startxref" (9 characters) and "%%EOF" (5): a tail of
  // "startxref\n1234\n%%EOF" gives 1234.
  const qint64 xref = tail.mid(at + 9, tail.size() - 5 - (at + 9)).trimmed().toLongLong(&number);
  // The offset must lie inside the file and point at the word xref itself.
  if (!number || xref < 0 || xref >= size || !f.seek(xref)) return false;
  return f.read(4) == "xref";
}
}  // namespace

// Any size not listed here, a custom one included, maps to kPaperUser.
std::int16_t PaperCodeOf(const QPageSize& size) {
  switch (size.id()) {
    case QPageSize::Letter: return kPaperLetter;
    case QPageSize::Legal: return kPaperLegal;
    case QPageSize::A3: return kPaperA3;
    case QPageSize::A4: return kPaperA4;
    case QPageSize::A5: return kPaperA5;
    case QPageSize::JisB4: return kPaperB4;
    case QPageSize::JisB5: return kPaperB5;
    default: return kPaperUser;
  }
}

// kPaperUser and any unknown code give A4, so a custom size does not survive a round trip through
// PaperCodeOf.
QPageSize PageSizeOfCode(std::int16_t code) {
  switch (code) {
    case kPaperLetter: return QPageSize(QPageSize::Letter);
    case kPaperLegal: return QPageSize(QPageSize::Legal);
    case kPaperA3: return QPageSize(QPageSize::A3);
    case kPaperA5: return QPageSize(QPageSize::A5);
    case kPaperB4: return QPageSize(QPageSize::JisB4);
    case kPaperB5: return QPageSize(QPageSize::JisB5);
    default: return QPageSize(QPageSize::A4);
  }
}

// Full-page mode puts the origin at the paper's corner, so the drawing's extent starts as the
// whole sheet in twips.
PageSurface::PageSurface(QPrinter& printer) : printer_(printer) {
  printer_.setFullPage(true);
  SetScale(SheetWidth(), SheetHeight());
}

PageSurface::~PageSurface() {
  if (painter_) EndDoc();
}

double PageSurface::SheetWidth() const {
  return printer_.pageLayout().fullRectPoints().width() * kTwipsPerPoint;
}

double PageSurface::SheetHeight() const {
  return printer_.pageLayout().fullRectPoints().height() * kTwipsPerPoint;
}

std::int16_t PageSurface::PaperSize() const { return PaperCodeOf(printer_.pageLayout().pageSize()); }

// The new extent is remapped onto the sheet at once, so every later draw uses it.
void PageSurface::SetScale(double width, double height) {
  scaleW_ = width;
  scaleH_ = height;
  Resize(width, height);
  UpdateMapping();
}

// fit_ only shrinks. A drawing of 11900×8420 twips on a sheet of 11900×16840 keeps fit_ 1 and is
// moved down (16840−8420)/2 = 4210 twips; at 600 dpi that is 1754 pixels, since dpi/1440 converts
// twips to pixels.
void PageSurface::UpdateMapping() {
  const double sw = SheetWidth(), sh = SheetHeight();
  fit_ = 1.0;
  if (scaleW_ > 0 && scaleH_ > 0) fit_ = std::min({1.0, sw / scaleW_, sh / scaleH_});
  const double dpi = printer_.resolution();
  unit_ = fit_ * dpi / 1440.0;
  offX_ = (sw - scaleW_ * fit_) / 2 * dpi / 1440.0;
  offY_ = (sh - scaleH_ * fit_) / 2 * dpi / 1440.0;
}

QPointF PageSurface::Map(double x, double y) const { return QPointF(offX_ + x * unit_, offY_ + y * unit_); }

// Called before every draw. The first call begins the document, calling RetryPageFaces first so a
// face that failed in an earlier document is tried again.
QPainter* PageSurface::Begin() {
  if (failed_) return nullptr;
  if (!painter_) {
    RetryPageFaces();
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
      painter_.reset();
      failed_ = true;
      return nullptr;
    }
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    // A fresh document starts on its first page with no break pending.
    pages_ = 1;
    breakPending_ = false;
    UpdateMapping();
  } else if (breakPending_) {
    // A break takes effect only when the next drawing arrives, so a break after the last drawing
    // adds no blank page.
    if (!printer_.newPage()) {
      failed_ = true;
      return nullptr;
    }
    ++pages_;
    breakPending_ = false;
  }
  return painter_.get();
}

void PageSurface::Pen(Color c) {
  QPen pen(ToQColor(c));
  // The width is DrawWidth quarter points, at least one; DrawWidth 4 gives 20 twips, about 8.3
  // pixels at 600 dpi and fit 1.
  pen.setWidthF(std::max(1, DrawWidth) * kPenStepTwips * unit_);
  pen.setStyle(DrawStyle == kDrawDot ? Qt::DotLine : Qt::SolidLine);
  // Flat caps stop a segment from reaching past its ends by half the pen width.
  pen.setCapStyle(Qt::FlatCap);
  painter_->setPen(pen);
  painter_->setBrush(Qt::NoBrush);
}

// True only when the painter ended and nothing failed; with no painter it reports only whether an
// earlier step failed.
bool PageSurface::EndDoc() {
  if (!painter_) return !failed_;
  bool ok = painter_->end();
  painter_.reset();
  breakPending_ = false;
  // The PDF engine reports no write error (a full disk), so the file itself
  // tells; a broken one is no document and is not left behind.
  if (ok && !failed_ && IsPdfFile() && !WholePdf(printer_.outputFileName())) {
    QFile::remove(printer_.outputFileName());
    failed_ = true;
  }
  return ok && !failed_;
}

bool PageSurface::IsPdfFile() const {
  return printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty();
}

// Abandons the document, aborting a native print job first; failed_ is left alone, so a later draw
// begins a new document.
void PageSurface::KillDoc() {
  if (!painter_) return;
  if (printer_.outputFormat() == QPrinter::NativeFormat) printer_.abort();
  painter_->end();
  painter_.reset();
  // A half-written PDF is no document: nothing is left behind.
  if (IsPdfFile()) QFile::remove(printer_.outputFileName());
}

// Clearing a sheet that is printed paints it white.
void PageSurface::DoClear(Color back) {
  QPainter* pp = Begin();
  if (!pp) return;
  QPainter& p = *pp;
  // The whole extent is filled after mapping, so the margins left by centring stay unpainted.
  p.fillRect(QRectF(Map(0, 0), Map(scaleW_, scaleH_)), ToQColor(back));
}

void PageSurface::DoLines(const QLineF* segments, std::size_t n, Color c) {
  QPainter* pp = Begin();
  if (!pp) return;
  QPainter& p = *pp;
  Pen(c);
  std::vector<QLineF> mapped(n);
  for (std::size_t i = 0; i < n; ++i)
    mapped[i] = QLineF(Map(segments[i].x1(), segments[i].y1()), Map(segments[i].x2(), segments[i].y2()));
  p.drawLines(mapped.data(), static_cast<int>(n));
}

void PageSurface::DoPolyline(const QPointF* points, std::size_t n, Color c) {
  QPainter* pp = Begin();
  if (!pp) return;
  QPainter& p = *pp;
  Pen(c);
  std::vector<QPointF> mapped(n);
  for (std::size_t i = 0; i < n; ++i) mapped[i] = Map(points[i].x(), points[i].y());
  p.drawPolyline(mapped.data(), static_cast<int>(n));
}

void PageSurface::DoBox(const QRectF& r, Color c, bool filled) {
  QPainter* pp = Begin();
  if (!pp) return;
  QPainter& p = *pp;
  QRectF d(Map(r.left(), r.top()), Map(r.right(), r.bottom()));
  if (filled) {
    p.fillRect(d, ToQColor(c));
  } else {
    Pen(c);
    p.drawRect(d);
  }
}

void PageSurface::DoPoint(const QPointF& pt, Color c) {
  QPainter* pp = Begin();
  if (!pp) return;
  QPainter& p = *pp;
  Pen(c);
  p.drawPoint(Map(pt.x(), pt.y()));
}

void PageSurface::DoText(const QPointF& topLeft, const QString& text, Color c) {
  QPainter* pp = Begin();
  if (!pp) return;
  QPainter& p = *pp;
  // The point size shrinks with fit_, like every other size on the sheet.
  QFont f = PageFont(Font());
  f.setPointSizeF(FontSize() * fit_);
  p.setFont(f);
  p.setPen(ToQColor(c));
  // drawText puts the baseline at the point, so the top is moved down by TextAscent, in twips,
  // before mapping.
  p.drawText(Map(topLeft.x(), topLeft.y() + TextAscent()), text);
}

void PageSurface::DoPicture(const QImage& picture, const QRectF& r) {
  QPainter* pp = Begin();
  if (!pp) return;
  QPainter& p = *pp;
  // The hint stays on the painter for the rest of the document.
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(QRectF(Map(r.left(), r.top()), Map(r.right(), r.bottom())), picture);
}

}  // namespace platform
