/*
 * Builds the About box in its constructor, with the icon and the text lines side by side and the
 * OK button below them.
 */
#include "shell/ui/about_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ui/icon_set.h"
#include "version.h"
#include "widgets/ui/named.h"

namespace mt6 {

QString Mt6AboutDlg::versionLine(const QString& product, const QString& version) {
    // One missing part drops the other as well: "Mt6" with an empty version gives just "Version".
    if (product.isEmpty() || version.isEmpty()) return "Version";
    return product + " Version " + version;
}

Mt6AboutDlg::Mt6AboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About the Quorvel Mt6");
    setObjectName("Mt6AboutDlg");
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(RenderedIcon("mt6").pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* lines = new QVBoxLayout;
    auto add = [&](const QString& text, const char* name) {
        auto* l = Named(new QLabel(text, this), name);
        lines->addWidget(l);
    };
    add("Quorvel Mt6 Configuration Utility", "title");
    add(versionLine(MT6_PRODUCT_NAME, MT6_PRODUCT_VERSION), "version");
    add("Copyright (C) Quorvel. All rights reserved.", "legal1");
    add("Mt6 is a trademark of Quorvel.", "legal2");
    add("", "specialBuild");
    top->addLayout(lines);
    // Built with the dialog as its parent, this becomes the dialog's layout. Adding the two rows
    // to it hands them over, so they are deleted with the dialog.
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    auto* ok = new QPushButton("OK", this);
    // Enter presses the default button, and accept then closes the box.
    ok->setDefault(true);
    ok->setWhatsThis("Closes the About box.");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(ok);
    v->addLayout(h);
}

}  // namespace mt6
