#pragma once
// What every window gets from the main window instead of reaching for the system itself:
// the questions, the file dialogs, the time and the ports. Tests hand in scripted ones.

#include <functional>
#include <memory>

#include "database/prompter.h"

namespace mt6 {

class Channel;
class Clock;

struct Seams {
    Prompter* prompter = nullptr;
    FileChooser* files = nullptr;
    std::shared_ptr<Clock> clock;                        // empty: the system clock
    std::function<std::unique_ptr<Channel>()> channel;  // empty: a serial port
};

}  // namespace mt6
