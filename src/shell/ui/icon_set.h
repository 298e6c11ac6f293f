#pragma once
// The program's icons: drawn as SVG in resources/icons and rendered into PNGs of fixed sizes
// when the program is built (:/icons/NAME-SIZE.png), so that start-up loads plain images.

#include <QIcon>
#include <QString>

namespace mt6 {

// Every rendered size of icon `name` ("open", "dirA", "mt6" ...).
QIcon RenderedIcon(const QString& name);

}  // namespace mt6
