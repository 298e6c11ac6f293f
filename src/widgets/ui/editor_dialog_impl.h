#pragma once
// The typed binders of FormDialog (templates, so they live in a header).

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "database/ui/qt_prompter.h"

namespace mt6 {

template <typename Form>
void FormDialog<Form>::text(std::string field, QLineEdit* edit, std::string Form::*member) {
    bind(std::move(field), edit, [this, edit, member] { edit->setText(QString::fromLatin1((form.*member).c_str())); },
         [this, edit, member] { form.*member = edit->text().toLatin1().toStdString(); });
}

template <typename Form>
void FormDialog<Form>::check(std::string field, QAbstractButton* box, bool Form::*member) {
    bind(std::move(field), box, [this, box, member] { box->setChecked(form.*member); },
         [this, box, member] { form.*member = box->isChecked(); });
}

template <typename Form>
void FormDialog<Form>::radios(std::string field, std::initializer_list<QRadioButton*> buttons, int Form::*member) {
    std::vector<QRadioButton*> list(buttons);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->objectName().isEmpty()) list[i]->setObjectName(QString::fromStdString(field + std::to_string(i)));
    bind(
        std::move(field), list.empty() ? nullptr : list.front(),
        [this, list, member] {
            const int v = form.*member;
            for (std::size_t i = 0; i < list.size(); ++i) list[i]->setChecked(int(i) == v);
        },
        [this, list, member] {
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i]->isChecked()) form.*member = int(i);
        });
}

template <typename Form>
void FormDialog<Form>::choice(std::string field, QComboBox* list, int Form::*member,
                              std::vector<std::string> Form::*items) {
    bind(
        std::move(field), list,
        [this, list, member, items] {
            const QSignalBlocker quiet(list);  // filling the list is not a choice
            if (items) {
                list->clear();
                for (const auto& s : form.*items) list->addItem(QString::fromLatin1(s.c_str()));
            }
            list->setCurrentIndex(form.*member);
        },
        [this, list, member] { form.*member = list->currentIndex(); });
}

template <typename Form>
void FormDialog<Form>::label(std::string field, QLabel* l, std::string Form::*member) {
    bind(std::move(field), l, [this, l, member] { l->setText(QString::fromLatin1((form.*member).c_str())); });
}

template <typename Form>
void FormDialog<Form>::enabled(QWidget* control, bool Form::*member) {
    bind({}, nullptr, [this, control, member] { control->setEnabled(form.*member); });
}

}  // namespace mt6
