/*
 * Builds a trend window's controls through a ControlFactory and paints its three mark images in
 * code. Each mark starts from NewMark's blank 20 by 20 image, tagged with a name, and is drawn
 * with antialiased QPainter paths.
 */
#include "trend/trendwindow.h"

#include <QPainter>
#include <QPainterPath>

namespace trend {
namespace {

constexpr double kFrameBorder = 0;
constexpr double kPictureBorder = 15;  // one pixel

QImage NewMark(const char* name) {
  // Premultiplied ARGB filled with transparency, so only the painted shape shows wherever the mark
  // is drawn.
  QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  // The name is stored as image text under the key "name".
  img.setText(QStringLiteral("name"), QString::fromLatin1(name));
  return img;
}

}  // namespace

QImage AlarmMarkImage() {
  // A red warning triangle with an exclamation mark.
  QImage img = NewMark("alarm");
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath tri;
  tri.moveTo(10, 1.5);
  tri.lineTo(18.5, 18);
  tri.lineTo(1.5, 18);
  tri.closeSubpath();
  p.fillPath(tri, QColor(230, 0, 0));
  p.setPen(QPen(QColor(140, 0, 0), 1));
  p.drawPath(tri);
  p.fillRect(QRectF(9, 6.5, 2, 6.5), Qt::white);
  p.fillRect(QRectF(9, 14.5, 2, 2), Qt::white);
  return img;
}

QImage MessageMarkImage() {
  // A blue speech balloon.
  QImage img = NewMark("message");
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath b;
  b.addRoundedRect(QRectF(1.5, 2.5, 17, 11), 3, 3);
  QPainterPath tail;
  tail.moveTo(5, 13);
  tail.lineTo(5, 18.5);
  tail.lineTo(10, 13);
  tail.closeSubpath();
  b = b.united(tail);
  p.fillPath(b, QColor(0, 0, 230));
  p.setPen(QPen(Qt::white, 1.4));
  for (double y : {6.0, 9.5}) p.drawLine(QPointF(5, y), QPointF(15, y));
  return img;
}

QImage FlagMarkImage() {
  // A magenta pennant on a pole.
  QImage img = NewMark("flag");
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(3, 1, 2, 18), QColor(80, 0, 80));
  QPainterPath f;
  f.moveTo(5, 1.5);
  f.lineTo(18.5, 6.5);
  f.lineTo(5, 11.5);
  f.closeSubpath();
  p.fillPath(f, QColor(255, 0, 255));
  return img;
}

TrendWindow::TrendWindow(bool horizontal, platform::ControlFactory& controls)
    : horizontal_(horizontal), width_(horizontal ? 10000 : 4950), height_(horizontal ? 5500 : 9750) {
  Picture2 = controls.NewPicture(nullptr, kFrameBorder);
  // Picture2 must exist before this point because every other picture and each up-down is made
  // inside it.
  Picture1 = controls.NewPicture(Picture2.get(), kPictureBorder);
  for (auto& p : Picture3) p = controls.NewPicture(Picture2.get(), kPictureBorder);
  Picture4 = controls.NewPicture(Picture2.get(), 0);
  // Picture4 has no border and stays hidden; the renderers only read its position and size to
  // place the value strip.
  Picture4->SetVisible(false);
  for (auto& u : UpDown3) u = controls.NewUpDown(Picture2.get());
  HScroll1 = controls.NewScrollBar(nullptr, true);
  VScroll1 = controls.NewScrollBar(nullptr, false);
  (horizontal ? VScroll1 : HScroll1)->SetVisible(false);
  TabStrip1 = controls.NewTabStrip(nullptr);
  picAlmMark = AlarmMarkImage();
  picMark = MessageMarkImage();
  picNineMark = FlagMarkImage();
}

TrendWindow::~TrendWindow() = default;

}  // namespace trend
