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
void FormDialog<Form>::text(std::string field, QLineEdit* edit, Access<std::string> value) {
    bind(std::move(field), edit, [this, edit, value] { edit->setText(QString::fromLatin1(value(form).c_str())); },
         [this, edit, value] { value(form) = edit->text().toLatin1().toStdString(); });
}

template <typename Form>
void FormDialog<Form>::check(std::string field, QAbstractButton* box, bool Form::*member) {
    bind(std::move(field), box, [this, box, member] { box->setChecked(form.*member); },
         [this, box, member] { form.*member = box->isChecked(); });
}

template <typename Form>
void FormDialog<Form>::radios(std::string field, std::vector<QRadioButton*> list, Access<int> value) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->objectName().isEmpty()) list[i]->setObjectName(QString::fromStdString(field + std::to_string(i)));
    bind(
        std::move(field), list.empty() ? nullptr : list.front(),
        [this, list, value] {
            const int v = value(form);
            for (std::size_t i = 0; i < list.size(); ++i) list[i]->setChecked(int(i) == v);
        },
        [this, list, value] {
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i]->isChecked()) value(form) = int(i);
        });
    addMembers(std::vector<QWidget*>(list.begin(), list.end()));
}

template <typename Form>
void FormDialog<Form>::choice(std::string field, QComboBox* list, int Form::*member,
                              std::vector<std::string> Form::*items) {
    bind(
        std::move(field), list,
        [this, list, member, items] {
            const QSignalBlocker quiet(list);  // filling the list is not a choice
            // Without `items` the entries already in the box stay.
            if (items) {
                list->clear();
                for (const auto& s : form.*items) list->addItem(QString::fromLatin1(s.c_str()));
            }
            // Set after the fill, because clear() drops the selection; -1 selects nothing.
            list->setCurrentIndex(form.*member);
        },
        [this, list, member] { form.*member = list->currentIndex(); });
}

template <typename Form>
void FormDialog<Form>::label(std::string field, QLabel* l, Access<std::string> value) {
    bind(std::move(field), l, [this, l, value] { l->setText(QString::fromLatin1(value(form).c_str())); });
}

template <typename Form>
void FormDialog<Form>::enabled(QWidget* control, bool Form::*member) {
    bind({}, nullptr, [this, control, member] { control->setEnabled(form.*member); });
}

}  // namespace mt6
