#pragma once
// Controls carry the numbers of the old dialogs' controls as object names: the tests and the
// help find them by those.

#include <QString>

namespace mt6 {

// `widget`, named `name`.
template <typename W>
W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace mt6
