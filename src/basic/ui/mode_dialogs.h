#pragma once
// The windows of the mode change: "INCOMPATIBLE ITEMS FOR BASIC MODE" (dialog 33) over its
// core, and the two rule dialogs that only show their texts.

#include <QDialog>
#include <QVector>
#include <memory>

#include "basic/basic_mode.h"
#include "widgets/ui/seams.h"

class QLabel;
class QListWidget;

namespace mt6 {

// The seams' prompter, or message boxes over `owner` that `own` keeps.
Prompter* PrompterOf(const Seams& seams, QWidget* owner, std::unique_ptr<Prompter>& own);

// Dialog 34 "BASIC CONFIGURATION DESCRIPTION" and dialog 37 "CHANGING TO ADVANCED
// CONFIGURATION": "&OK" accepts, "&Cancel" (and Escape) rejects.
class RulesDialog : public QDialog {
    Q_OBJECT
public:
    RulesDialog(const char* title, const std::vector<std::string>& lines, QWidget* parent);
};

class SimpleRulesDialog : public RulesDialog {
    Q_OBJECT
public:
    explicit SimpleRulesDialog(QWidget* parent);
};

class AdvancedRulesDialog : public RulesDialog {
    Q_OBJECT
public:
    explicit AdvancedRulesDialog(QWidget* parent);
};

class SimpleWarningDialog : public QDialog {
    Q_OBJECT
public:
    // `runDialog` runs the rule dialog of "&What is Basic Configuration" (empty: modally).
    SimpleWarningDialog(SimpleWarning& core, const Seams& seams, WizardHook wizard, QWidget* parent,
                        std::function<void(QDialog&)> runDialog = {});
    ~SimpleWarningDialog() override;

    SimpleWarning& core() { return core_; }
    QListWidget* list() const { return list_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void select(int row);
    void showDetail();
    void placeArrows();

    SimpleWarning& core_;
    WizardHook wizard_;
    std::function<void(QDialog&)> runDialog_;
    std::unique_ptr<Prompter> ownPrompter_;
    Prompter* prompter_ = nullptr;
    QListWidget* list_ = nullptr;
    QWidget* arrowColumn_ = nullptr;
    QVector<QLabel*> arrows_;
};

}  // namespace mt6
