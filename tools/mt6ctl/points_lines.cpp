// mt6ctl lines points: the points window's lines as it paints them, the state column as
// " ON " or "OFF ".

#include "editors/points/points_editor.h"
#include "lines.h"

namespace mt6ctl {

namespace {

const LinesRegistrar points({"points", false, [](const mt6::Database& db, int, auto& lines, auto&) {
                                 for (const auto& l : mt6::PointsLines(db)) lines.push_back(l.text);
                                 return true;
                             }});

}  // namespace

}  // namespace mt6ctl
