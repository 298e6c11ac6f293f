#pragma once
// The wiring the programming and modem dialogs share: the transfer buttons run the dialog's
// commands of the same names, and the runner's lines show in the dialog's two labels.

#include <QLabel>
#include <QPushButton>

#include "link/ui/link_runner.h"
#include "link/ui/transfer_panel.h"

namespace mt6 {

template <class Dialog>
void ConnectTransfers(Dialog* d, const TransferBoxes& unit, QPushButton* vocab, LinkRunner& runner,
                      QLabel* line, QLabel* product) {
    QObject::connect(unit.readVoices, &QPushButton::clicked, d, &Dialog::CmReceiveVoice);
    QObject::connect(unit.writeVoices, &QPushButton::clicked, d, &Dialog::CmSendVoice);
    QObject::connect(unit.readData, &QPushButton::clicked, d, &Dialog::CmReceiveData);
    QObject::connect(unit.writeData, &QPushButton::clicked, d, &Dialog::CmSendData);
    QObject::connect(vocab, &QPushButton::clicked, d, &Dialog::CmWriteVocab);
    QObject::connect(&runner, &LinkRunner::dialogLineChanged, line, &QLabel::setText);
    QObject::connect(&runner, &LinkRunner::productLineChanged, product, &QLabel::setText);
}

}  // namespace mt6
