#pragma once
// The cellular module receiver on a QThread, so that the serial port it opens lives on a
// thread Qt knows (a plain thread makes QSerialPort warn about its socket notifiers).

#include "cellphone/cell_thread.h"

namespace mt6 {

std::unique_ptr<CellThread> StartQtCellThread(std::function<void()> body);

}  // namespace mt6
