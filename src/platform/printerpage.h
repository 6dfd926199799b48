#pragma once
// The printer as the print job draws on it: a surface measured in the units
// of a logical page that the printer maps onto its paper, page breaks and the
// end of the document. The document begins with the first drawing; a page
// break only takes effect when something is drawn after it, so ending the
// document right after a break adds no empty sheet.
//
// Backends: PageSurface (a QPrinter: paper or a PDF file, pagesurface.h) and
// RecordingPage (the calls of every sheet, for tests).
#include <cstdint>
#include <vector>

#include "platform/surface.h"

namespace platform {

// Windows paper size codes the program knows by name.
enum PaperCode : std::int16_t {
  kPaperLetter = 1,
  kPaperLegal = 5,
  kPaperA3 = 8,
  kPaperA4 = 9,
  kPaperA5 = 11,
  kPaperB4 = 12,
  kPaperB5 = 13,
  kPaperUser = 256,
};

class PrinterPage {
 public:
  virtual ~PrinterPage() = default;
  virtual Surface& g() = 0;
  // The logical page (the printer's scale width and height).
  virtual void SetScale(double width, double height) = 0;
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;
  // The sheet in twips as the printer reports it for its paper and
  // orientation.
  virtual double SheetWidth() const = 0;
  virtual double SheetHeight() const = 0;
  virtual std::int16_t PaperSize() const = 0;
  virtual void NewPage() = 0;
  // Ends the document; false when it could not be written, and then nothing
  // of it is left behind.
  virtual bool EndDoc() = 0;
  // Abandons the document: nothing of it is printed or left behind.
  virtual void KillDoc() = 0;
  // Sheets begun so far.
  virtual int PageCount() const = 0;
  // True once the device failed (it could not start the document, a sheet or
  // a drawing); every later drawing call is ignored.
  virtual bool Failed() const = 0;
};

// Sheet size in twips of a paper code (portrait), A4 for codes not known.
void SheetOfPaper(std::int16_t code, double& width, double& height);

// Records every sheet's calls.
class RecordingPage : public RecordingSurface, public PrinterPage {
 public:
  explicit RecordingPage(std::int16_t paper = kPaperA4, bool landscape = false);
  Surface& g() override { return *this; }
  void SetScale(double width, double height) override;
  double ScaleWidth() const override { return scaleW_; }
  double ScaleHeight() const override { return scaleH_; }
  double SheetWidth() const override { return sheetW_; }
  double SheetHeight() const override { return sheetH_; }
  std::int16_t PaperSize() const override { return paper_; }
  void NewPage() override { breakPending_ = true; }
  bool EndDoc() override;
  void KillDoc() override;
  int PageCount() const override { return static_cast<int>(sheets.size()) + (begun_ ? 1 : 0); }
  bool Failed() const override { return failed_; }

  // The calls of the finished sheets (after EndDoc: all of them).
  std::vector<std::vector<DrawCall>> sheets;
  bool ended = false;
  bool killed = false;
  // Makes the next drawing call fail as a broken printer would.
  bool failNextDraw = false;

 protected:
  void DoClear(Color back) override;
  void DoLines(const QLineF* segments, std::size_t n, Color c) override;
  void DoPolyline(const QPointF* points, std::size_t n, Color c) override;
  void DoBox(const QRectF& r, Color c, bool filled) override;
  void DoPoint(const QPointF& p, Color c) override;
  void DoText(const QPointF& topLeft, const QString& text, Color c) override;
  void DoPicture(const QImage& picture, const QRectF& r) override;

 private:
  bool BeginDrawing();
  std::int16_t paper_;
  bool failed_ = false;
  double sheetW_ = 0, sheetH_ = 0, scaleW_ = 0, scaleH_ = 0;
  bool begun_ = false;
  bool breakPending_ = false;
};

}  // namespace platform
