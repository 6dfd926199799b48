#pragma once
// The printer page on a QPrinter: paper or a PDF file. The logical page set
// with SetScale is centred on the sheet at one twip a unit, made smaller only
// when it would not fit. Line widths count in steps of a quarter point, font
// sizes in points of that scale.
#include <QPainter>
#include <QPrinter>
#include <memory>

#include "platform/printerpage.h"

namespace platform {

class PageSurface : public Surface, public PrinterPage {
 public:
  // The printer is not owned and must outlive the page.
  explicit PageSurface(QPrinter& printer);
  ~PageSurface() override;

  Surface& g() override { return *this; }
  void SetScale(double width, double height) override;
  double ScaleWidth() const override { return scaleW_; }
  double ScaleHeight() const override { return scaleH_; }
  double SheetWidth() const override;
  double SheetHeight() const override;
  std::int16_t PaperSize() const override;
  void NewPage() override { breakPending_ = true; }
  bool EndDoc() override;
  void KillDoc() override;
  int PageCount() const override { return pages_; }
  bool Failed() const override { return failed_; }

 protected:
  void DoClear(Color back) override;
  void DoLines(const QLineF* segments, std::size_t n, Color c) override;
  void DoPolyline(const QPointF* points, std::size_t n, Color c) override;
  void DoBox(const QRectF& r, Color c, bool filled) override;
  void DoPoint(const QPointF& p, Color c) override;
  void DoText(const QPointF& topLeft, const QString& text, Color c) override;
  void DoPicture(const QImage& picture, const QRectF& r) override;

 private:
  QPainter* Begin();
  void Pen(Color c);
  QPointF Map(double x, double y) const;
  void UpdateMapping();
  bool IsPdfFile() const;

  QPrinter& printer_;
  std::unique_ptr<QPainter> painter_;
  double scaleW_ = 0, scaleH_ = 0;
  double unit_ = 1;              // device pixels a logical unit
  double offX_ = 0, offY_ = 0;   // device pixels
  double fit_ = 1;               // logical units to twips
  bool breakPending_ = false;
  int pages_ = 0;
  bool failed_ = false;
};

// The Windows paper size code of a page size, and back (A4 for codes not
// known; 256 for sizes without a code).
std::int16_t PaperCodeOf(const QPageSize& size);
QPageSize PageSizeOfCode(std::int16_t code);

}  // namespace platform
