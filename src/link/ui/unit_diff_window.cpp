/*
 * Builds and shows a window that lists the differing fields, or a lower one with a single line of
 * text when there are none.
 */
#include "link/ui/unit_diff_window.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "link/unit_check.h"
#include "widgets/ui/named.h"

namespace mt6 {

QWidget* ShowUnitDifferences(QWidget* parent, const std::vector<std::string>& differences,
                             const std::string& heading) {
    auto* w = new QDialog(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setObjectName("unitDifferences");
    w->setWindowTitle("Unit Differences");
    auto* layout = new QVBoxLayout(w);
    // An empty list overrides the caller's heading, which may speak of a difference.
    auto* label =
        new QLabel(QString::fromStdString(differences.empty() ? std::string(kUnitSame) : heading), w);
    label->setObjectName("heading");
    layout->addWidget(label);
    auto* list = Named(new QListWidget(w), "fields");
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (const auto& d : differences) list->addItem(QString::fromStdString(d));
    list->setVisible(!differences.empty());
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, w);
    // Close has the reject role, so the button box reports it as rejected; closing the window then
    // frees it through WA_DeleteOnClose.
    QObject::connect(buttons, &QDialogButtonBox::rejected, w, &QDialog::close);
    layout->addWidget(buttons);
    w->resize(640, differences.empty() ? 120 : 400);
    w->show();
    // The pointer is valid only until the window is closed.
    return w;
}

}  // namespace mt6
