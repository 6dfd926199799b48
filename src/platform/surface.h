#pragma once
// A drawing surface measured in twips, the way a picture box or the printer is
// drawn on: lines, boxes, points, pictures, and text printed at the current
// position. Colours are 24-bit values with red in the low byte.
//
// Backends: RasterSurface keeps what was drawn in an image (a PictureBox shows
// it); RecordingSurface keeps the list of calls, for tests. Text metrics come
// from the real font, so a QGuiApplication must exist before text is measured.
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace platform {

using Color = std::uint32_t;  // &HBBGGRR

constexpr double kTwipsPerPixel = 15.0;
constexpr int kDrawSolid = 0;
constexpr int kDrawDot = 2;

// A colour as its red, green, blue parts.
QColor ToQColor(Color c);
// The decimal text of a colour value to the value; 0 for a text that is not a
// number, the low 24 bits otherwise.
Color ColorFromText(const std::string& text);

// The default font of the trend windows and picture boxes.
QString DefaultFontName();
constexpr double kDefaultFontSize = 9.0;

class Surface {
 public:
  Surface();
  virtual ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // The position where the next text starts (top left corner of the text).
  double CurrentX = 0;
  double CurrentY = 0;
  Color ForeColor = 0;
  Color BackColor = 0xFFFFFF;
  int DrawWidth = 1;           // pixels
  int DrawStyle = kDrawSolid;  // kDrawSolid or kDrawDot

  // Font.
  const QFont& Font() const { return font_; }
  QString FontName() const { return font_.family(); }
  double FontSize() const { return fontSize_; }
  bool FontBold() const { return font_.bold(); }
  void SetFontName(const QString& name);
  void SetFontSize(double points);
  void SetFontBold(bool bold);

  // Size of the text in the current font, twips.
  double TextWidth(const QString& text) const;
  double TextHeight(const QString& text = QStringLiteral("X")) const;
  // Distance from the top of a text to its baseline, twips.
  double TextAscent() const { return ascent_; }

  // Inner size in twips.
  double Width() const { return width_; }
  double Height() const { return height_; }
  virtual void Resize(double widthTwips, double heightTwips);

  // Fills with BackColor; the current position returns to (0, 0).
  void Cls();
  // A line; the current position moves to its end.
  void Line(double x1, double y1, double x2, double y2, Color c);
  void Line(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, ForeColor); }
  // Many separate lines (pairs of points) or one joined line, in one call.
  void Lines(const std::vector<QLineF>& segments, Color c);
  void Polyline(const std::vector<QPointF>& points, Color c);
  void Box(double x1, double y1, double x2, double y2, Color c);
  void FilledBox(double x1, double y1, double x2, double y2, Color c);
  void Point(double x, double y, Color c);
  // Prints text at the current position in ForeColor. With newline the
  // position then goes to the start of the next line (x 0, y + text height);
  // without, it moves to the end of the text.
  void Print(const QString& text, bool newline = true);
  // Paints an image into the rectangle (twips).
  void PaintPicture(const QImage& picture, double x, double y, double w, double h);

 protected:
  virtual void DoClear(Color back) = 0;
  virtual void DoLines(const QLineF* segments, std::size_t n, Color c) = 0;
  virtual void DoPolyline(const QPointF* points, std::size_t n, Color c) = 0;
  virtual void DoBox(const QRectF& r, Color c, bool filled) = 0;
  virtual void DoPoint(const QPointF& p, Color c) = 0;
  virtual void DoText(const QPointF& topLeft, const QString& text, Color c) = 0;
  virtual void DoPicture(const QImage& picture, const QRectF& r) = 0;
  // Called after every drawing call (the picture box schedules a repaint).
  virtual void Changed() {}

  double width_ = 0, height_ = 0;

 private:
  void FontChanged();
  QFont font_;
  double fontSize_ = kDefaultFontSize;
  double ascent_ = 0;
  double lineHeight_ = 0;
  friend class RasterSurface;
};

// Keeps what was drawn in an image of 1 pixel per 15 twips; resizing keeps the
// part of the image that still fits.
class RasterSurface : public Surface {
 public:
  RasterSurface(double widthTwips = 0, double heightTwips = 0);
  ~RasterSurface() override;
  void Resize(double widthTwips, double heightTwips) override;
  // The picture as drawn so far.
  const QImage& Image() const;
  // Called after each drawing call; a widget repaints from it.
  std::function<void()> OnChange;

 protected:
  void DoClear(Color back) override;
  void DoLines(const QLineF* segments, std::size_t n, Color c) override;
  void DoPolyline(const QPointF* points, std::size_t n, Color c) override;
  void DoBox(const QRectF& r, Color c, bool filled) override;
  void DoPoint(const QPointF& p, Color c) override;
  void DoText(const QPointF& topLeft, const QString& text, Color c) override;
  void DoPicture(const QImage& picture, const QRectF& r) override;
  void Changed() override;

 private:
  QPainter& Painter(Color c);
  void EndPainting() const;
  bool Thin() const;
  // Thin solid lines: the lines of a call in Pending::segs, painted now or
  // kept as pixel runs until Flush paints them.
  struct Pending;
  void PaintThin(Color c, std::int64_t pixels, std::int64_t cols);
  void AddRuns(QRgb rgb);
  void Flush() const;
  std::unique_ptr<Pending> pending_;
  mutable QImage image_;
  mutable QPainter* painter_ = nullptr;
  std::vector<QLineF> lineBuf_;
  std::vector<QPointF> pointBuf_;
};

// One recorded call; coordinates in twips as the caller gave them.
struct DrawCall {
  enum Kind { Clear, Line, Lines, Polyline, Box, FilledBox, Point, Text, Picture };
  Kind kind = Clear;
  std::vector<QPointF> points;  // Line: 2; Lines: pairs; Polyline; Box: 2 corners; Text: top left
  Color color = 0;
  QString text;       // Text; Picture: the picture's "name" text
  QString fontName;
  double fontSize = 0;
  bool fontBold = false;
  int drawWidth = 1;
  int drawStyle = kDrawSolid;
  QRectF rect;  // Picture
  // Order of the call among the calls of every recording surface.
  std::uint64_t seq = 0;
};

class RecordingSurface : public Surface {
 public:
  RecordingSurface(double widthTwips = 0, double heightTwips = 0);
  std::vector<DrawCall> calls;
  // The calls of one kind, in order.
  std::vector<DrawCall> Of(DrawCall::Kind kind) const;
  // The printed texts, in order.
  std::vector<QString> Texts() const;
  void ClearCalls() { calls.clear(); }

 protected:
  void DoClear(Color back) override;
  void DoLines(const QLineF* segments, std::size_t n, Color c) override;
  void DoPolyline(const QPointF* points, std::size_t n, Color c) override;
  void DoBox(const QRectF& r, Color c, bool filled) override;
  void DoPoint(const QPointF& p, Color c) override;
  void DoText(const QPointF& topLeft, const QString& text, Color c) override;
  void DoPicture(const QImage& picture, const QRectF& r) override;

 private:
  DrawCall& Add(DrawCall::Kind kind, Color c);
};

}  // namespace platform
