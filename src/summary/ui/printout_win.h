#pragma once
// The summary window: the configuration as pages of text, one category or all in a row, the
// Warnings page, and printing of the same pages.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "summary/summary_pager.h"
#include "summary/ui/summary_render.h"

class QAction;
class QPrinter;

namespace mt6 {

class Session;
class SummaryPageView;

class PrintoutWin : public QMainWindow {
    Q_OBJECT
public:
    // Menu ids.
    enum : int {
        CM_WINCLOSE = 5704,
        CM_FILEPRINT = 24337,
        CM_FILEPAGESETUP = 24336,
        CM_PRINTHARDWARE = 5708,
        CM_PRINTGENERAL = 5710,
        CM_PRINTGROUPS = 5709,
        CM_PRINTPOINTS = 5711,
        CM_PRINTDIRS = 5716,
        CM_PRINTALARMS = 51682,
        CM_PRINTSIMOUT = 51683,
        CM_PRINTSIMGEN = 51684,
        CM_PRINTALL = 5712,
        CM_PRINTWARNINGS = 5713,
        CM_LASTPAGE = 5715,
        CM_NEXTPAGE = 5714,
    };

    // A modeless top-level window that deletes itself when closed.
    explicit PrintoutWin(Session& session, QWidget* parent = nullptr);
    ~PrintoutWin() override;

    // Opens a summary window and waits until it is closed (the programming dialogs' check
    // before a transfer). `setup` sees the window before it shows, e.g. to connect its
    // signals. Returns 1.
    static int runModal(Session& session, QWidget* parent,
                        const std::function<void(PrintoutWin*)>& setup = {});

    Session& session() { return session_; }
    SummaryPager& pager() { return pager_; }
    const SummaryLayout& layout() const { return layout_; }
    // The menu item of an id, nullptr when the current mode's menu has none.
    QAction* action(int id) const;
    bool menuIsBasic() const { return menuBasic_; }

    void CmWinClose();
    void CmFilePrint();
    void CmFilePageSetup();
    void CmPrintHardware() { choose(SummaryCategory::Hardware); }
    void CmPrintGeneral() { choose(SummaryCategory::General); }
    void CmPrintGroups() { choose(SummaryCategory::Groups); }
    void CmPrintPoints() { choose(SummaryCategory::Points); }
    void CmPrintDirs() { choose(SummaryCategory::Directories); }
    void CmPrintAlarms() { choose(SummaryCategory::Alarms); }
    void CmPrintSimout() { choose(SummaryCategory::Outputs); }
    void CmPrintSimgen() { choose(SummaryCategory::BasicGeneral); }
    void CmPrintAll() { choose(SummaryCategory::All); }
    void CmPrintWarnings() { choose(SummaryCategory::Warnings); }
    void CmLastPage();
    void CmNextPage();

    // The PDF a print to file proposes: the data file's name with ".pdf", beside it; without a
    // data file "summary.pdf" in the program folder.
    QString proposedPdf() const;

    // Prints every page of the current category, as Print does after its dialog.
    bool printTo(QPrinter& printer, QString* error = nullptr);

    // Menus follow the pager after each draw.
    void syncActions();
    // The window's keys: scrolling, Page Up and Page Down.
    void handleKey(QKeyEvent* e);

signals:
    // After each printed sheet (0-based), so the main window can pause its own key and help
    // handling after printing.
    void pagePrinted(int sheet);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildMenus(bool basic);
    void choose(SummaryCategory c);
    void pageChanged();
    void sessionChanged();
    QPrinter& printer();

    Session& session_;
    int listener_ = 0;
    SummaryPager pager_;
    SummaryLayout layout_;
    SummaryPageView* view_ = nullptr;
    bool menuBasic_ = false;
    std::vector<QPointer<QObject>> menuObjects_;
    std::unique_ptr<QPrinter> printer_;
    QString proposed_;  // the output file last proposed, replaced while the user keeps it
};

}  // namespace mt6
