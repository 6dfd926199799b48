/*
 * Draws the toolbar pictures in code instead of loading image files. ToolIcon paints the picture
 * for a key twice, at 24 and at 48 pixels, and puts both copies in one QIcon so that high-density
 * screens get the sharper one. Draw picks the picture by an exact, case-sensitive comparison of
 * the key and uses the shared helpers Text, Magnifier, Arrow and Grid. All coordinates are in a
 * 24-unit logical square.
 */
#include "shell/toolicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace shell {
namespace {
constexpr int kSize = 24;

// Leaves the chosen font and pen set on the painter, so any drawing after this call in the same
// icon uses them.
void Text(QPainter& p, const QRectF& r, const QString& s, int px, bool bold = true, QColor c = QColor(20, 20, 20)) {
  QFont f = p.font();
  f.setPixelSize(px);
  f.setBold(bold);
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, s);
}

void Magnifier(QPainter& p, bool plus) {
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.setBrush(QColor(210, 230, 250));
  // The lens spans 3..16 with its handle from (15,15) to (21,21). The horizontal bar is the minus
  // sign, and plus adds the vertical bar crossing it at (9.5, 9.5).
  p.drawEllipse(QRectF(3, 3, 13, 13));
  p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15, 15), QPointF(21, 21));
  p.setPen(QPen(QColor(20, 20, 20), 2));
  p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
  if (plus) p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
}

void Arrow(QPainter& p, bool left, QColor c) {
  QPainterPath path;
  // A triangle spanning y 6..18: its tip is at x 4 with the base at x 11 for left, or its tip is
  // at x 20 with the base at x 13 for right. It is filled with no outline.
  if (left) {
    path.moveTo(4, 12); path.lineTo(11, 6); path.lineTo(11, 18);
  } else {
    path.moveTo(20, 12); path.lineTo(13, 6); path.lineTo(13, 18);
  }
  path.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(path);
}

void Grid(QPainter& p, int rows, int cols, QColor head) {
  QRectF r(3, 4, 18, 16);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawRect(r);
  // The head row is inset by half a unit so that the fill stays inside the border. Its height is
  // 16/rows, so 4 rows give a 4-unit head with row lines at y 8, 12 and 16.
  p.fillRect(QRectF(3.5, 4.5, 17, 16.0 / rows), head);
  for (int i = 1; i < rows; ++i) p.drawLine(QPointF(3, 4 + i * 16.0 / rows), QPointF(21, 4 + i * 16.0 / rows));
  // Column lines sit at 3 + j*18/cols, so 3 columns put them at x 9 and 15.
  for (int j = 1; j < cols; ++j) p.drawLine(QPointF(3 + j * 18.0 / cols, 4), QPointF(3 + j * 18.0 / cols, 20));
}

void Draw(QPainter& p, const QString& key) {
  const QColor blue(30, 90, 200), red(200, 40, 40), green(30, 140, 60), dark(40, 40, 40);
  if (key == "Open") {
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(QRectF(2.5, 6.5, 8, 3));
    p.drawRect(QRectF(2.5, 8.5, 18, 12));
    p.setBrush(QColor(250, 220, 120));
    QPolygonF flap({QPointF(5, 11), QPointF(22, 11), QPointF(19.5, 20.5), QPointF(2.5, 20.5)});
    p.drawPolygon(flap);
  } else if (key == "Addition") {
    Text(p, QRectF(0, 0, kSize, kSize), QString(QChar(0x03A3)), 20, true, blue);
  } else if (key == "Save") {
    p.setPen(QPen(dark, 1));
    p.setBrush(blue);
    p.drawRect(QRectF(3.5, 3.5, 17, 17));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 3.5, 11, 7));
  } else if (key == "Print") {
    p.setPen(QPen(dark, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 2.5, 11, 8));
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(QRectF(2.5, 9.5, 19, 8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 15.5, 11, 6));
  } else if (key == "Details") {
    p.setPen(QPen(dark, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 2.5, 15, 19));
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(7, 7 + i * 4), QPointF(17, 7 + i * 4));
  } else if (key == "Nine") {
    p.setPen(QPen(dark, 2));
    p.drawLine(QPointF(6, 3), QPointF(6, 21));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(19, 8), QPointF(7, 12)}));
  } else if (key == "DspAll") {
    p.setPen(QPen(dark, 1));
    p.drawRect(QRectF(2.5, 5.5, 19, 13));
    p.setPen(QPen(green, 1.5));
    p.drawPolyline(QPolygonF({QPointF(4, 15), QPointF(8, 9), QPointF(12, 13), QPointF(16, 7), QPointF(20, 11)}));
  } else if (key == "Zoom") {
    Magnifier(p, true);
  } else if (key == "Reduction") {
    Magnifier(p, false);
  } else if (key == "Enlarge") {
    p.setPen(QPen(red, 2));
    p.drawLine(QPointF(6, 3), QPointF(6, 21));
    p.setPen(QPen(blue, 2));
    p.drawLine(QPointF(18, 3), QPointF(18, 21));
    p.setPen(QPen(dark, 1.5));
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
    p.drawLine(QPointF(8, 12), QPointF(11, 9));
    p.drawLine(QPointF(8, 12), QPointF(11, 15));
    p.drawLine(QPointF(16, 12), QPointF(13, 9));
    p.drawLine(QPointF(16, 12), QPointF(13, 15));
  } else if (key == "Torenndo") {
    p.setPen(QPen(green, 2));
    p.drawPolyline(QPolygonF({QPointF(3, 18), QPointF(9, 8), QPointF(14, 14), QPointF(21, 5)}));
  } else if (key == "Moment") {
    Grid(p, 4, 3, QColor(200, 220, 250));
  } else if (key == "Table") {
    Grid(p, 4, 2, QColor(250, 210, 200));
  } else if (key == "cursor") {
    p.setPen(QPen(red, 2));
    p.drawLine(QPointF(7, 3), QPointF(7, 21));
    p.setPen(QPen(blue, 2));
    p.drawLine(QPointF(17, 3), QPointF(17, 21));
    Text(p, QRectF(7, 6, 10, 12), QStringLiteral("x"), 11, true, dark);
  } else if (key == "Chohyo") {
    p.setPen(QPen(dark, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(4.5, 2.5), QPointF(15.5, 2.5), QPointF(19.5, 6.5), QPointF(19.5, 21.5), QPointF(4.5, 21.5)}));
    p.drawLine(QPointF(7, 9), QPointF(17, 9));
    p.drawLine(QPointF(7, 13), QPointF(17, 13));
    p.drawLine(QPointF(7, 17), QPointF(14, 17));
  } else if (key == "UpDown") {
    p.setPen(QPen(dark, 1));
    p.setBrush(QColor(200, 220, 250));
    p.drawRect(QRectF(3.5, 3.5, 17, 7));
    p.drawRect(QRectF(3.5, 13.5, 17, 7));
  } else if (key == "Right and left") {
    p.setPen(QPen(dark, 1));
    p.setBrush(QColor(200, 220, 250));
    p.drawRect(QRectF(3.5, 3.5, 7, 17));
    p.drawRect(QRectF(13.5, 3.5, 7, 17));
  } else if (key == "Version") {
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawEllipse(QRectF(3, 3, 18, 18));
    Text(p, QRectF(3, 3, 18, 18), QStringLiteral("i"), 14, true, Qt::white);
  } else if (key == "Aleft" || key == "Aright" || key == "Bleft" || key == "Bright") {
    // "Aleft" gives a red left arrow with "1" on its right, and "Bright" gives a blue right arrow
    // with "2" on its left; the digit always sits on the side opposite the tip.
    bool left = key.endsWith(QStringLiteral("left"));
    QColor c = key.startsWith(u'A') ? red : blue;
    Arrow(p, left, c);
    Text(p, left ? QRectF(12, 4, 11, 16) : QRectF(1, 4, 11, 16), key.startsWith(u'A') ? "1" : "2", 12, true, dark);
  } else if (key == "Hago" || key == "Hlate" || key == "Dago" || key == "Dlate") {
    // Keys ending in "ago" point back (left). H keys are green and D keys brown, and the first
    // letter of the key is drawn beside the arrow's base.
    bool back = key.endsWith(QStringLiteral("ago"));
    Arrow(p, back, key.startsWith(u'H') ? green : QColor(150, 90, 20));
    Text(p, back ? QRectF(11, 4, 12, 16) : QRectF(1, 4, 12, 16), key.left(1), 12, true, dark);
  } else {
    // Buttons that never act: a plain box.
    p.setPen(QPen(QColor(140, 140, 140), 1));
    // Any key not matched above falls to this gray box.
    p.drawRect(QRectF(4.5, 4.5, 15, 15));
  }
}
}  // namespace

QIcon ToolIcon(const QString& key) {
  QIcon icon;
  for (int scale : {1, 2}) {
    // At scale 2 the pixmap has 48 pixels a side. The device pixel ratio keeps the painter's
    // coordinates in 24 units, so Draw runs unchanged at both sizes.
    QPixmap pm(kSize * scale, kSize * scale);
    pm.setDevicePixelRatio(scale);
    // Filled transparent so that whatever the picture leaves unpainted stays see-through on the
    // toolbar.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Draw(p, key);
    // Painting is ended before the pixmap goes into the icon, so the icon receives the finished
    // picture.
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace shell
