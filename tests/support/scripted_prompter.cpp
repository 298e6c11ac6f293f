/*
 * Prints the prompter's enumerations by name, so that a failed comparison in a test reads as
 * words; the enumerator's value is the index into the table, so the names must stand in the order
 * of the enumeration.
 */
#include "support/scripted_prompter.h"

namespace mt6 {

std::ostream& operator<<(std::ostream& os, Buttons b) {
    static const char* names[] = {"Ok",
                                  "OkCancel",
                                  "YesNo",
                                  "YesNoCancel",
                                  "RetryCancel",
                                  "YesNoDefaultNo",
                                  "YesNoCancelDefaultCancel"};
    return os << "Buttons::" << names[int(b)];
}

std::ostream& operator<<(std::ostream& os, Icon i) {
    static const char* names[] = {"None", "Stop", "Exclamation", "Question", "Information"};
    return os << "Icon::" << names[int(i)];
}

std::ostream& operator<<(std::ostream& os, Answer a) {
    static const char* names[] = {"Ok", "Yes", "No", "Cancel", "Retry"};
    return os << "Answer::" << names[int(a)];
}

}  // namespace mt6
