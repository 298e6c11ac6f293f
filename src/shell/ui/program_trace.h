#pragma once
// The program's trace: the core's lines go to one QLoggingCategory per subsystem ("mt6.link",
// "mt6.modem", "mt6.cell", "mt6.file", debug level, off by default) and the link and modem
// lines into a bounded buffer that the Link Log window shows. MT6_TRACE=link,modem,cell,file
// (or all) turns categories on; QT_LOGGING_RULES works as for any Qt category, and wins.

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <deque>

#include "database/trace.h"

namespace mt6 {

class ProgramTrace : public QObject, public TraceSink {
    Q_OBJECT
public:
    static constexpr int kKeptLines = 2000;

    // The program's one router, made on first use (on the user-interface thread).
    static ProgramTrace& instance();

    // The categories MT6_TRACE names become logging rules; unknown names are warned about.
    static void applyEnvironment(const QByteArray& value);
    // Installs the router as the core's sink with the categories logging has on, and link and
    // modem as well while a window watches.
    void install();
    // A window starts (true) or stops watching the link and modem lines.
    void watch(bool on);

    // The kept lines after `seq`, oldest first; `seq` becomes that of the last one.
    QStringList linesSince(quint64& seq) const;

    void traceLine(TraceCategory category, const std::string& line) override;

signals:
    // New link or modem lines are kept (sent from whichever thread traced them).
    void linesAdded();

private:
    ProgramTrace() = default;

    mutable QMutex mutex_;
    std::deque<QString> kept_;
    quint64 lastSeq_ = 0;  // of the newest kept line
    int watchers_ = 0;
};

// MT6_TRACE read and the router installed: the program calls it once at start.
void StartProgramTrace();

}  // namespace mt6
