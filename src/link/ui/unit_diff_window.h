#pragma once
// The fields where the unit differs from the database it was compared with, in a list window.

#include <QWidget>
#include <string>
#include <vector>

namespace mt6 {

// Non-modal; deletes itself on close. An empty list says the two are the same.
QWidget* ShowUnitDifferences(QWidget* parent, const std::vector<std::string>& differences,
                             const std::string& heading);

}  // namespace mt6
