#pragma once
// The toolbar's images, drawn here: simple shapes, one per button key.
#include <QIcon>
#include <QString>

namespace shell {
QIcon ToolIcon(const QString& key);
}
