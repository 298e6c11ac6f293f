// mt6ctl lines groups: the group records 1 to 8, one line each, as field=value pairs in the
// record's order:
//   group N name="..." enabled=E ackCode="..." interrogateCode="..." shortTimer=M
//     shortCycles=C longTimer=M shifts=D,D,D,D autoAck=B ackRequest=B alarmOutput=O
//     newAlarmOutput=O ackOutput=O localAckInput=I
// Names lose their trailing blanks, codes show their digits (0-9 * # A-D), texts are quoted
// with \" \\ and \xHH for other bytes; a shift's directory is its letter A-F, or its stored
// number when it is out of range; outputs and inputs are 0 for none. Groups 7 and 8 are
// listed too, since the conflict checks read them.

#include "editors/groups/group_editor.h"
#include "lines.h"

namespace mt6ctl {

namespace {

const LinesRegistrar groups({"groups", false, [](const mt6::Database& db, int, auto& lines, auto&) {
                                 lines = mt6::GroupRecordLines(db);
                                 return true;
                             }});

}  // namespace

}  // namespace mt6ctl
