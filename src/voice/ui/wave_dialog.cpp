#include "voice/ui/wave_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/ui/qt_prompter.h"

namespace mt6 {

WaveDialog::WaveDialog(Session& session, QWidget* parent, FileChooser* chooser, Prompter* prompter)
    : QDialog(parent), session_(session) {
    if (!chooser) {
        ownChooser_ = std::make_unique<QtFileChooser>(this);
        chooser = ownChooser_.get();
    }
    if (!prompter) {
        ownPrompter_ = std::make_unique<QtPrompter>(this);
        prompter = ownPrompter_.get();
    }
    chooser_ = chooser;
    prompter_ = prompter;

    setObjectName("WaveDialog");
    setWindowTitle("WAVE FILE CONVERTER");

    auto* sourceButton = new QPushButton("&Source", this);
    sourceButton->setObjectName("701");
    sourceEdit_ = new QLineEdit(this);
    sourceEdit_->setObjectName("501");
    auto* destinationButton = new QPushButton("&Destination", this);
    destinationButton->setObjectName("702");
    destinationEdit_ = new QLineEdit(this);
    destinationEdit_->setObjectName("502");
    convertButton_ = new QPushButton("&Convert", this);
    convertButton_->setObjectName("703");
    statusLine_ = new QLabel(this);
    statusLine_->setObjectName("751");
    auto* exitButton = new QPushButton("Exit", this);
    exitButton->setObjectName("1");

    for (QLineEdit* e : {sourceEdit_, destinationEdit_}) {
        e->setReadOnly(true);
        e->setMinimumWidth(360);
    }
    // Enter must not convert by accident.
    for (QPushButton* b : {sourceButton, destinationButton, convertButton_, exitButton})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(sourceButton, 0, 0);
    grid->addWidget(sourceEdit_, 0, 1);
    grid->addWidget(destinationButton, 1, 0);
    grid->addWidget(destinationEdit_, 1, 1);
    grid->addWidget(convertButton_, 2, 0);
    grid->addWidget(statusLine_, 2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(exitButton);
    bottom->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);

    connect(sourceButton, &QPushButton::clicked, this, &WaveDialog::CmSelectSource);
    connect(destinationButton, &QPushButton::clicked, this, &WaveDialog::CmSelectDestination);
    connect(convertButton_, &QPushButton::clicked, this, &WaveDialog::CmConvert);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);

    converter_.statusChanged = [this](const std::string& s) {
        statusLine_->setText(qs(s));
        statusLine_->repaint();  // the conversion runs before the event loop comes back
    };
    refresh();
}

WaveDialog::~WaveDialog() = default;

void WaveDialog::CmSelectSource() {
    converter_.CmSelectSource(*chooser_);
    refresh();
}

void WaveDialog::CmSelectDestination() {
    converter_.CmSelectDestination(*chooser_);
    refresh();
}

void WaveDialog::CmConvert() {
    converter_.CmConvert(*prompter_);
    refresh();
}

void WaveDialog::refresh() {
    sourceEdit_->setText(qs(converter_.source));
    destinationEdit_->setText(qs(converter_.destination));
    statusLine_->setText(qs(converter_.status));
    convertButton_->setEnabled(converter_.convertEnabled());
}

}  // namespace mt6
