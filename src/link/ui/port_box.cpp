/*
 * Copies the port map from the settings on disk into the session and shows it as tool tips, item 0
 * taking comPorts[0].
 */
#include "link/ui/port_box.h"

#include <QComboBox>

#include "database/session.h"
#include "database/settings.h"
#include "link/pgm_commands.h"
#include "link/ui/demo_simulator.h"

namespace mt6 {

void ReloadComPorts(Session& s, QComboBox& port) {
    Settings fresh = LoadSettings(s.programDir);
    // The demo device replaces the first entry before the map is copied, so the file cannot
    // displace it.
    if (!DemoDevice().empty()) fresh.comPorts[0] = DemoDevice();
    s.settings.comPorts = fresh.comPorts;
    for (int i = 0; i < port.count() && i < 8; ++i)
        port.setItemData(i, QString::fromStdString(s.settings.comPorts[size_t(i)]), Qt::ToolTipRole);
    port.setToolTip(QString::fromStdString(SelectedDevice(s)));
}

}  // namespace mt6
